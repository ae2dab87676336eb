/*
 * Keeps the selected flags of its members in step with one index. Adding, removing, moving and
 * user changes all lead to setSelectedIndex when the selection has to change; it writes the flag
 * of each member and then dispatches "change" if the index differs. Members report their own
 * changes to item_changeHandler, and _ignoreChanges stops the group's own writes from coming back
 * through it as choices of the user.
 */
#include "widgets/core/ToggleGroup.h"

#include <algorithm>
#include <string>

#include "engine/events/Event.h"
#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"

namespace widgets::core {

using host::Ref;

const host::ClassInfo& ToggleGroup::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.core::ToggleGroup", &EventDispatcher::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("isSelectionRequired", &ToggleGroup::isSelectionRequired,
              &ToggleGroup::setIsSelectionRequired);
        t.add("selectedItem", &ToggleGroup::selectedItem, &ToggleGroup::setSelectedItem);
        t.add("selectedIndex", &ToggleGroup::selectedIndex, &ToggleGroup::setSelectedIndex);
      },
      &host::makeInstance<ToggleGroup>);
  return info;
}
const host::ClassInfo& ToggleGroup::classInfo() const { return staticClassInfo(); }

void ToggleGroup::setIsSelectionRequired(bool value) {
  if (_isSelectionRequired == value) return;
  _isSelectionRequired = value;
  if (value && _selectedIndex < 0 && !_items.empty()) setSelectedIndex(0);
}

IToggle* ToggleGroup::selectedItem() const {
  return _selectedIndex < 0 ? nullptr : _items[static_cast<size_t>(_selectedIndex)].get();
}

void ToggleGroup::setSelectedItem(const Ref<IToggle>& value) {
  setSelectedIndex(getItemIndex(value.get()));
}

void ToggleGroup::setSelectedIndex(int32_t value) {
  const int32_t count = numItems();
  if (value < -1 || value >= count) {
    throw host::RangeError("Index " + std::to_string(value) + " is out of range " +
                           std::to_string(count) + " for ToggleGroup.");
  }
  // An unchanged index does not return early: the flags are written again, and item_changeHandler
  // relies on this to reselect a required member.
  const bool changed = _selectedIndex != value;
  _selectedIndex = value;
  {
    // The earlier value is restored rather than false, so a nested call does not switch the outer
    // call's guard off. The destructor also restores it when a setter throws.
    const bool saved = _ignoreChanges;
    _ignoreChanges = true;
    struct Restore {
      bool& flag;
      bool value;
      ~Restore() { flag = value; }
    } restore{_ignoreChanges, saved};
    // Setting a flag can run listeners that add or remove members; the copy keeps the loop and its
    // items valid.
    const std::vector<Ref<IToggle>> items = _items;
    for (size_t i = 0; i < items.size(); ++i)
      items[i]->setIsSelected(static_cast<int32_t>(i) == value);
  }
  // Dispatched after the guard has ended, so listeners find the flags written and may change the
  // selection themselves.
  if (changed) dispatchEventWith(engine::events::Event::CHANGE);
}

void ToggleGroup::listen(IToggle& item, bool on) {
  auto* dispatcher = dynamic_cast<engine::events::EventDispatcher*>(&item);
  if (!dispatcher) return;
  // Removal passes a newly built function, so it depends on functions of the same object and
  // method comparing equal.
  const host::Function listener(this, &ToggleGroup::item_changeHandler);
  if (on)
    dispatcher->addEventListener(engine::events::Event::CHANGE, listener);
  else
    dispatcher->removeEventListener(engine::events::Event::CHANGE, listener);
}

void ToggleGroup::leave(IToggle& item) {
  listen(item, false);
  if (auto* grouped = dynamic_cast<IGroupedToggle*>(&item)) grouped->setToggleGroup(nullptr);
}

void ToggleGroup::addItem(const Ref<IToggle>& item) {
  if (!item) throw host::ArgumentError("IToggle passed to ToggleGroup addItem() must not be null.");
  if (hasItem(item.get())) {
    throw host::errors::IllegalOperationError(
        "Cannot add an item to a ToggleGroup more than once.");
  }
  _items.push_back(item);
  if (_selectedIndex < 0 && _isSelectionRequired)
    setSelectedItem(item);
  else
    item->setIsSelected(false);
  // Listening starts after the flag is set. An item that arrives selected is switched off above,
  // and if that were heard, item_changeHandler would clear the group's selection.
  listen(*item, true);
  if (auto* grouped = dynamic_cast<IGroupedToggle*>(item.get()))
    grouped->setToggleGroup(Ref<ToggleGroup>(this));
}

void ToggleGroup::removeItem(const Ref<IToggle>& item) {
  const int32_t index = getItemIndex(item.get());
  if (index < 0) return;
  _items.erase(_items.begin() + index);
  // The item has already left _items, so if setToggleGroup(nullptr) leads back to removeItem, that
  // call finds no member and returns.
  leave(*item);
  // With A, B, C and C selected at 2, removing A moves the index to 1, still C. Removing a
  // selected C instead gives min(2, 1) = 1, so B takes over; removing the last member gives -1.
  if (index < _selectedIndex) {
    setSelectedIndex(_selectedIndex - 1);
  } else if (index == _selectedIndex) {
    if (_isSelectionRequired)
      setSelectedIndex(std::min(index, numItems() - 1));
    else
      setSelectedIndex(-1);
  }
}

void ToggleGroup::removeAllItems() {
  // The members are moved out first, so the group is already empty while they leave. The final
  // setSelectedIndex then has no flags to write, and the items keep theirs.
  const std::vector<Ref<IToggle>> items = std::move(_items);
  _items.clear();
  for (const Ref<IToggle>& item : items) leave(*item);
  setSelectedIndex(-1);
}

int32_t ToggleGroup::getItemIndex(const IToggle* item) const {
  for (size_t i = 0; i < _items.size(); ++i) {
    if (_items[i].get() == item) return static_cast<int32_t>(i);
  }
  return -1;
}

void ToggleGroup::setItemIndex(const Ref<IToggle>& item, int32_t index) {
  const int32_t old = getItemIndex(item.get());
  if (old < 0) {
    throw host::ArgumentError(
        "Attempting to set index of an item that has not been added to this ToggleGroup.");
  }
  if (old == index) return;
  _items.erase(_items.begin() + old);
  // Clamped after the removal, when the count equals the last valid position: with three members,
  // 5 becomes 2.
  index = std::clamp(index, 0, numItems());
  _items.insert(_items.begin() + index, item);
  const int32_t s = _selectedIndex;
  if (s < 0) return;
  // The index follows the selected member. In A, B, C, D with C selected at 2, moving A to 3 gives
  // B, C, D, A and index 1; moving D to 0 gives D, A, B, C and index 3.
  if (old == s)
    setSelectedIndex(index);
  else if (old < s && s <= index)
    setSelectedIndex(s - 1);
  else if (index <= s && s < old)
    setSelectedIndex(s + 1);
}

void ToggleGroup::item_changeHandler(engine::events::Event* event) {
  if (_ignoreChanges) return;
  auto* item = dynamic_cast<IToggle*>(event->currentTarget());
  const int32_t index = getItemIndex(item);
  // A null `item` ends here too, since addItem keeps null out of the list, so it can be
  // dereferenced below.
  if (index < 0) return;
  // When a required member was just deselected, this sets the same index again: its flag comes
  // back on and the group dispatches no "change".
  if (item->isSelected() || (_isSelectionRequired && _selectedIndex == index))
    setSelectedIndex(index);
  else
    setSelectedIndex(-1);
}

}  // namespace widgets::core
