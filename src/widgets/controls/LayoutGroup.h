// The plain container control. Its children are ordinary children, kept in the same order in
// `items`, the list handed to an optional layout object that positions them; without one the
// children keep their positions and the group measures the space they occupy from its origin.
// The group sizes itself to the result, never below the first background skin's own size, can
// draw that skin beneath the children and can clip the children to its bounds.
//
// The background skin is no child: it has no parent, and the group sizes, validates, draws and
// hit-tests it itself, beneath every child. Declared content (`markupContent`) becomes
// children at initialisation or at the next validation after it is replaced; replacing it
// removes and disposes the objects of the list added before.
//
// Ownership: the group holds its children, its layout object and its skins by Ref; skins and
// layout objects stay usable elsewhere (the group disposes neither). While the group validates
// or lays out its children it ignores their "resize" notifications.
#pragma once

#include <optional>

#include "widgets/controls/supportClasses/MarkupContent.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/layout/ILayout.h"
#include "widgets/layout/ViewPortBounds.h"

namespace widgets::controls {

class LayoutGroup : public core::WidgetControl {
 public:
  static constexpr const char* INVALIDATION_FLAG_MARKUP_CONTENT = "markupContent";
  static constexpr const char* INVALIDATION_FLAG_CLIPPING = "clipping";

  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  LayoutGroup();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual layout::ILayout* layout() const { return _layout.get(); }
  // A virtual layout object has its virtual mode switched off: the group holds every item.
  virtual void setLayout(const host::Ref<layout::ILayout>& value);
  // Null when no content is declared.
  virtual const layout::ItemList* markupContent() const { return _markupContent.list(); }
  virtual void setMarkupContent(const std::optional<layout::ItemList>& value);
  virtual bool clipContent() const { return _clipContent; }
  virtual void setClipContent(bool value);
  virtual engine::display::DisplayObject* backgroundSkin() const { return _backgroundSkin.get(); }
  virtual void setBackgroundSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* backgroundDisabledSkin() const {
    return _backgroundDisabledSkin.get();
  }
  virtual void setBackgroundDisabledSkin(const host::Ref<engine::display::DisplayObject>& value);
  // Asks for a new layout pass after a change the group cannot observe.
  virtual void readjustLayout();

  // The child operations keep `items` equal to the child list.
  host::Ref<engine::display::DisplayObject> addChildAt(
      const host::Ref<engine::display::DisplayObject>& child, int index) override;
  host::Ref<engine::display::DisplayObject> removeChildAt(int index, bool dispose = false) override;
  void setChildIndex(const host::Ref<engine::display::DisplayObject>& child, int index) override;
  void swapChildrenAt(int index1, int index2) override;
  void sortChildren(
      const std::function<double(engine::display::DisplayObject* a,
                                 engine::display::DisplayObject* b)>& compareFunction) override;

  void dispose() override;
  // A disabled group answers for its children; an empty area is hit only over a background
  // skin.
  host::Ref<engine::display::DisplayObject> hitTest(const host::geom::Point& localPoint,
                                                    bool forTouch = false) override;
  // The current background skin first, then the children.
  void render(engine::core::RenderSupport& support, double parentAlpha) override;

  // internal:
  const layout::ItemList& items() const { return _items; }
  engine::display::DisplayObject* currentBackgroundSkin() const {
    return _currentBackgroundSkin.get();
  }
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
  void initialize() override;
  void draw() override;
  virtual void refreshBackgroundSkin();
  virtual void refreshViewPortBounds();
  virtual void handleManualLayout();
  virtual void validateChildren();
  virtual void refreshMarkupContent();
  virtual void refreshClipRect();
  virtual void layout_changeHandler(engine::events::Event* event);
  virtual void child_resizeHandler(engine::events::Event* event);
  virtual void child_layoutDataChangeHandler(engine::events::Event* event);

  // Sets _ignoreChildChanges for its lifetime; cleared also when a child's validation throws.
  struct IgnoringChildChanges {
    explicit IgnoringChildChanges(LayoutGroup& group) : flag(group._ignoreChildChanges) {
      flag = true;
    }
    ~IgnoringChildChanges() { flag = false; }
    bool& flag;
  };
  // Validates an object that takes part in validation; anything else as it is.
  static void validateIfValidating(engine::display::DisplayObject* object);

  layout::ItemList _items;
  host::Ref<layout::ViewPortBounds> viewPortBounds;
  host::Ref<layout::LayoutBoundsResult> _layoutResult;
  host::Ref<layout::ILayout> _layout;
  supportClasses::MarkupContent _markupContent;
  bool _clipContent = false;
  host::Ref<engine::display::DisplayObject> _backgroundSkin;
  host::Ref<engine::display::DisplayObject> _backgroundDisabledSkin;
  host::Ref<engine::display::DisplayObject> _currentBackgroundSkin;
  double originalBackgroundWidth;
  double originalBackgroundHeight;
  bool _ignoreChildChanges = false;

 private:
  void listenToChild(engine::display::DisplayObject* child);
  void stopListeningToChild(engine::display::DisplayObject* child);
  void setSkin(host::Ref<engine::display::DisplayObject>& field,
               const host::Ref<engine::display::DisplayObject>& value);
};

}  // namespace widgets::controls
