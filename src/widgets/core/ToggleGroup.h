// Makes a set of toggles one exclusive choice: at most one member is selected, the group knows
// its index and reports every change of that index with "change". By default a selection is
// required: the first member added is selected, and a member the user deselects is selected
// again.
//
// Ownership: the group holds its members and listens to their "change" until they leave it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "widgets/core/IToggle.h"

namespace widgets::core {

class ToggleGroup : public engine::events::EventDispatcher {
 public:
  ToggleGroup() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual bool isSelectionRequired() const { return _isSelectionRequired; }
  // Turning it on selects the first member when nothing is selected.
  virtual void setIsSelectionRequired(bool value);
  virtual IToggle* selectedItem() const;
  // A null or foreign item selects nothing (-1).
  virtual void setSelectedItem(const host::Ref<IToggle>& value);
  virtual int32_t selectedIndex() const { return _selectedIndex; }
  // -1 .. members - 1, else RangeError "Index " + value + " is out of range " + count +
  // " for ToggleGroup.".
  virtual void setSelectedIndex(int32_t value);
  // ArgumentError for null, IllegalOperationError for a member.
  virtual void addItem(const host::Ref<IToggle>& item);
  // A non-member is ignored; the removed item keeps its isSelected.
  virtual void removeItem(const host::Ref<IToggle>& item);
  virtual void removeAllItems();
  virtual bool hasItem(const IToggle* item) const { return getItemIndex(item) >= 0; }
  virtual int32_t getItemIndex(const IToggle* item) const;
  // ArgumentError for a non-member; the selection follows the selected member.
  virtual void setItemIndex(const host::Ref<IToggle>& item, int32_t index);
  int32_t numItems() const { return static_cast<int32_t>(_items.size()); }

 protected:
  virtual void item_changeHandler(engine::events::Event* event);

 private:
  void listen(IToggle& item, bool on);
  void leave(IToggle& item);

  std::vector<host::Ref<IToggle>> _items;
  int32_t _selectedIndex = -1;
  bool _isSelectionRequired = true;
  bool _ignoreChanges = false;
};

}  // namespace widgets::core
