// A scroller used as a plain container: the ordinary child operations (numChildren, addChild,
// removeChild, getChildAt, ...) reach the scrolled content, a layout view port, so callers add
// their children as to any display container and the container scrolls them by touch. The
// scroller's own parts (the view port itself, scroll bars, background skin, touch blocker) live
// in the container's real display list and are reached through the raw child operations.
//
// `displayListBypassEnabled` is true except while a raw operation runs; each raw operation
// puts back the value it found, also when the display list refuses it. A layout object set on
// the container is handed to the view port at the next validation, with its virtual mode
// switched off. Declared content (`markupContent`) is added to the view port at
// initialisation or at the next validation after it is replaced; replacing it removes and
// disposes the objects added before.
//
// Ownership: the container owns its view port; children belong to the view port.
#pragma once

#include <optional>
#include <string_view>

#include "widgets/controls/IScrollContainer.h"
#include "widgets/controls/Scroller.h"
#include "widgets/controls/supportClasses/LayoutViewPort.h"
#include "widgets/controls/supportClasses/MarkupContent.h"
#include "widgets/layout/ILayout.h"

namespace widgets::controls {

class ScrollContainer : public Scroller, public virtual IScrollContainer {
 public:
  static constexpr const char* INVALIDATION_FLAG_MARKUP_CONTENT = "markupContent";
  // A style name offered for toolbar-like containers; nothing here applies it.
  static constexpr const char* ALTERNATE_NAME_TOOLBAR = "widgets-toolbar-scroll-container";

  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  ScrollContainer();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual layout::ILayout* layout() const { return _layout.get(); }
  virtual void setLayout(const host::Ref<layout::ILayout>& value);
  // Null when no content is declared.
  virtual const layout::ItemList* markupContent() const { return _markupContent.list(); }
  virtual void setMarkupContent(const std::optional<layout::ItemList>& value);
  // Lays the content out again and measures the container anew.
  virtual void readjustLayout();

  // The container's own display list.
  int numRawChildren() const override;
  DisplayObjectRef getRawChildByName(std::string_view name) const override;
  virtual DisplayObjectRef getRawChildAt(int index) const;
  int getRawChildIndex(const DisplayObjectRef& child) const override;
  void setRawChildIndex(const DisplayObjectRef& child, int index) override;
  // A raw child already there moves to the front.
  DisplayObjectRef addRawChild(const DisplayObjectRef& child) override;
  DisplayObjectRef addRawChildAt(const DisplayObjectRef& child, int index) override;
  // An object that is not a raw child is returned unchanged.
  DisplayObjectRef removeRawChild(const DisplayObjectRef& child, bool dispose = false) override;
  DisplayObjectRef removeRawChildAt(int index, bool dispose = false) override;
  // ArgumentError "Not a child of this container" unless both are raw children.
  void swapRawChildren(const DisplayObjectRef& child1, const DisplayObjectRef& child2) override;
  void swapRawChildrenAt(int index1, int index2) override;
  void sortRawChildren(const CompareFunction& compareFunction) override;

  // While the bypass is on these act on the view port.
  int numChildren() const override;
  DisplayObjectRef addChildAt(const DisplayObjectRef& child, int index) override;
  DisplayObjectRef removeChildAt(int index, bool dispose = false) override;
  DisplayObjectRef getChildAt(int index) const override;
  DisplayObjectRef getChildByName(std::string_view name) const override;
  int getChildIndex(const DisplayObjectRef& child) const override;
  void setChildIndex(const DisplayObjectRef& child, int index) override;
  void swapChildrenAt(int index1, int index2) override;
  void sortChildren(const CompareFunction& compareFunction) override;

  bool displayListBypassEnabled = true;

  // internal:
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
  void initialize() override;
  void draw() override;
  virtual void refreshMarkupContent();

  host::Ref<supportClasses::LayoutViewPort> layoutViewPort;
  host::Ref<layout::ILayout> _layout;
  supportClasses::MarkupContent _markupContent;

 private:
  // The container the ordinary operations reach while the bypass is on: the view port.
  engine::display::DisplayObjectContainer& content() const;
  // Turns the bypass off for its lifetime and puts back the value it found.
  struct Raw {
    explicit Raw(const ScrollContainer& c)
        : flag(const_cast<ScrollContainer&>(c).displayListBypassEnabled), saved(flag) {
      flag = false;
    }
    ~Raw() { flag = saved; }
    bool& flag;
    bool saved;
  };
};

}  // namespace widgets::controls
