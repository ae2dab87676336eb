// The base of every control. Property setters never do visual work: they store the value and
// raise named invalidation flags; the first invalidation of an initialised control hands it to
// its engine's validation queue, which validates it once per frame, parents first. Validating
// runs `draw`, which asks `isInvalid` what to redo; subclasses create their children in
// `initialize` and commit their measured size with `setSizeInternal` from `draw`.
//
// The size has three layers: the explicit size set by the user, the actual size committed by
// setSizeInternal (the explicit size, or the measured size kept within the minimum and
// maximum) and the scaled actual size (times the absolute scale), which width and height
// report. The hit area follows the actual size, widened to the minimum touch size about the
// centre.
//
// A control's style provider comes from the subclass's defaultStyleProvider, read on first use
// (a base constructor cannot ask the subclass) and applied once, after "initialize".
//
// An error raised by `draw` ends the validation with every flag still set (those raised during
// the draw included) and the control queued again for the next frame; the error goes on.
//
// Ownership: the control owns its style-name list and hit area; skins and data given to it
// stay their owners'. It knows its validation queue weakly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/display/Sprite.h"
#include "host/core/Function.h"
#include "host/geom/Rectangle.h"
#include "widgets/core/FlagSet.h"
#include "widgets/core/IFocusDisplayObject.h"
#include "widgets/core/IWidgetControl.h"
#include "widgets/core/TokenList.h"
#include "widgets/layout/ILayoutData.h"
#include "widgets/layout/ILayoutDisplayObject.h"
#include "widgets/skins/IStyleProvider.h"

namespace engine::events {
class Event;
}

namespace widgets::core {

class ValidationQueue;

class WidgetControl : public engine::display::Sprite,
                      public virtual IWidgetControl,
                      public virtual layout::ILayoutDisplayObject {
 public:
  static constexpr const char* INVALIDATION_FLAG_ALL = "all";
  static constexpr const char* INVALIDATION_FLAG_STATE = "state";
  static constexpr const char* INVALIDATION_FLAG_SIZE = "size";
  static constexpr const char* INVALIDATION_FLAG_STYLES = "styles";
  static constexpr const char* INVALIDATION_FLAG_SKIN = "skin";
  static constexpr const char* INVALIDATION_FLAG_LAYOUT = "layout";
  static constexpr const char* INVALIDATION_FLAG_DATA = "data";
  static constexpr const char* INVALIDATION_FLAG_SCROLL = "scroll";
  static constexpr const char* INVALIDATION_FLAG_SELECTED = "selected";
  static constexpr const char* INVALIDATION_FLAG_FOCUS = "focus";
  static constexpr const char* INVALIDATION_FLAG_TEXT_RENDERER = "textRenderer";
  static constexpr const char* INVALIDATION_FLAG_TEXT_EDITOR = "textEditor";

  static constexpr const char* ILLEGAL_WIDTH_ERROR = "A component's width cannot be NaN.";
  static constexpr const char* ILLEGAL_HEIGHT_ERROR = "A component's height cannot be NaN.";
  static constexpr const char* ABSTRACT_CLASS_ERROR =
      "WidgetControl is an abstract class. For a lightweight Widget wrapper, use "
      "widgets.controls.LayoutGroup.";

  // Makes a new text renderer (ITextRenderer) without arguments: a TextFieldTextRenderer
  // unless replaced. Emptied, controls that need one fail with a clear error.
  static host::Function defaultTextRendererFactory;
  // Makes a new text editor (ITextEditor) without arguments: a StageTextTextEditor unless
  // replaced.
  static host::Function defaultTextEditorFactory;

  ~WidgetControl() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The style names joined by spaces; writing replaces them (no invalidation).
  std::string styleName() const override;
  void setStyleName(const std::string& value) override;
  TokenList* styleNameList() const override { return _styleNameList.get(); }
  TokenList* nameList() const override { return _styleNameList.get(); }
  skins::IStyleProvider* styleProvider() const override;
  // IllegalOperationError once the control is initialised.
  void setStyleProvider(const host::Ref<skins::IStyleProvider>& value) override;
  virtual bool isQuickHitAreaEnabled() const { return _isQuickHitAreaEnabled; }
  virtual void setIsQuickHitAreaEnabled(bool value) { _isQuickHitAreaEnabled = value; }
  bool isInitialized() const override { return _isInitialized; }
  bool isEnabled() const override { return _isEnabled; }
  void setIsEnabled(bool value) override;
  virtual double minTouchWidth() const { return _minTouchWidth; }
  virtual void setMinTouchWidth(double value);
  virtual double minTouchHeight() const { return _minTouchHeight; }
  virtual void setMinTouchHeight(double value);
  double minWidth() const override { return _minWidth; }
  // NaN throws ArgumentError "minWidth cannot be NaN" (likewise for the other three).
  void setMinWidth(double value) override;
  double minHeight() const override { return _minHeight; }
  void setMinHeight(double value) override;
  double maxWidth() const override { return _maxWidth; }
  void setMaxWidth(double value) override;
  double maxHeight() const override { return _maxHeight; }
  void setMaxHeight(double value) override;
  bool includeInLayout() const override { return _includeInLayout; }
  void setIncludeInLayout(bool value) override;
  layout::ILayoutData* layoutData() const override { return _layoutData.get(); }
  void setLayoutData(const host::Ref<layout::ILayoutData>& value) override;

  // Focus: the setters throw IllegalOperationError unless the control is an
  // IFocusDisplayObject.
  // The focus manager and the tab neighbours are held weakly: they usually refer back to the
  // control, and the application keeps them.
  virtual IFocusManager* focusManager() const { return _focusManager.get(); }
  virtual void setFocusManager(const host::Ref<IFocusManager>& value);
  virtual IFocusDisplayObject* focusOwner() const { return _focusOwner.get(); }
  virtual void setFocusOwner(const host::Ref<IFocusDisplayObject>& value) { _focusOwner = value; }
  virtual bool isFocusEnabled() const { return _isEnabled && _isFocusEnabled; }
  virtual void setIsFocusEnabled(bool value);
  virtual IFocusDisplayObject* nextTabFocus() const { return _nextTabFocus.get(); }
  virtual void setNextTabFocus(const host::Ref<IFocusDisplayObject>& value);
  virtual IFocusDisplayObject* previousTabFocus() const { return _previousTabFocus.get(); }
  virtual void setPreviousTabFocus(const host::Ref<IFocusDisplayObject>& value);
  virtual engine::display::DisplayObject* focusIndicatorSkin() const {
    return _focusIndicatorSkin.get();
  }
  virtual void setFocusIndicatorSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual double focusPadding() const { return _focusPaddingTop; }
  virtual void setFocusPadding(double value);
  virtual double focusPaddingTop() const { return _focusPaddingTop; }
  virtual void setFocusPaddingTop(double value);
  virtual double focusPaddingRight() const { return _focusPaddingRight; }
  virtual void setFocusPaddingRight(double value);
  virtual double focusPaddingBottom() const { return _focusPaddingBottom; }
  virtual void setFocusPaddingBottom(double value);
  virtual double focusPaddingLeft() const { return _focusPaddingLeft; }
  virtual void setFocusPaddingLeft(double value);
  // Only while the control has focus and a focus indicator skin.
  virtual void showFocus();
  virtual void hideFocus();

  bool isCreated() const override { return _hasValidated; }
  int32_t depth() const override { return _depth; }

  // Records the flag (empty or "all": every flag) and queues the control when it becomes
  // invalid.
  virtual void invalidate(std::string_view flag = INVALIDATION_FLAG_ALL);
  // With "all" set: true for any flag; an empty flag asks whether any flag is set.
  virtual bool isInvalid(std::string_view flag = {}) const;
  void validate() override;
  void setSize(double width, double height) override;

  // The scaled actual size; writing NaN clears the explicit size and measures again.
  double width() const override { return scaledActualWidth; }
  void setWidth(double value) override;
  double height() const override { return scaledActualHeight; }
  void setHeight(double value) override;
  void setScaleX(double value) override;
  void setScaleY(double value) override;

  void dispose() override;
  // The box (0, 0, actualWidth, actualHeight) in targetSpace; children do not count.
  host::geom::Rectangle getBounds(const engine::display::DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;
  host::Ref<engine::display::DisplayObject> hitTest(const host::geom::Point& localPoint,
                                                    bool forTouch = false) override;

  // internal:
  const host::geom::Rectangle& hitArea() const { return _hitArea; }
  bool hasFocus() const { return _hasFocus; }
  // Whether draw is running now.
  bool isValidating() const { return _isValidating; }
  // Puts back the class-wide factories.
  static void resetForTests();

 protected:
  WidgetControl();

  // Null here; a control class with its own globalStyleProvider returns it.
  virtual skins::IStyleProvider* defaultStyleProvider() const { return nullptr; }
  // Commits a size; returns whether the actual or scaled size changed.
  virtual bool setSizeInternal(double width, double height, bool canInvalidate);
  virtual void initialize() {}
  virtual void draw() {}
  // Adds a flag without queueing (used within draw).
  virtual void setInvalidationFlag(std::string_view flag);
  virtual void clearInvalidationFlag(std::string_view flag);
  virtual void refreshFocusIndicator();
  virtual void refreshHitAreaX();
  virtual void refreshHitAreaY();
  virtual void initializeInternal();
  virtual void focusInHandler(engine::events::Event* event);
  virtual void focusOutHandler(engine::events::Event* event);
  virtual void widgetsControl_flattenHandler(engine::events::Event* event);
  virtual void widgetsControl_addedToStageHandler(engine::events::Event* event);
  virtual void widgetsControl_removedFromStageHandler(engine::events::Event* event);
  virtual void layoutData_changeHandler(engine::events::Event* event);

  // The style setters of the controls: each stores the value and raises
  // INVALIDATION_FLAG_STYLES when it changed.
  template <class T>
  void setStyleValue(T& field, const T& value) {
    if (field == value) return;
    field = value;
    invalidate(INVALIDATION_FLAG_STYLES);
  }
  void setStyleNumber(double& field, double value) { setStyleValue(field, value); }
  void setStyleString(std::string& field, const std::string& value) { setStyleValue(field, value); }
  void setStyleFlag(bool& field, bool value) { setStyleValue(field, value); }
  void setStyleColor(uint32_t& field, uint32_t value) { setStyleValue(field, value); }
  void setStyleFunction(host::Function& field, const host::Function& value) {
    setStyleValue(field, value);
  }

  double explicitWidth;
  double actualWidth = 0;
  double scaledActualWidth = 0;
  double explicitHeight;
  double actualHeight = 0;
  double scaledActualHeight = 0;

 private:
  bool implementsFocus() const;
  void setFocusPaddingField(double& field, double value);
  void setBound(double& field, double value, const char* nanError);
  void requireFocus(const char* message) const;

  host::Weak<ValidationQueue> _validationQueue;
  host::Ref<TokenList> _styleNameList;
  mutable host::Ref<skins::IStyleProvider> _styleProvider;
  mutable bool _styleProviderResolved = false;
  bool _isQuickHitAreaEnabled = false;
  host::geom::Rectangle _hitArea;
  bool _isInitialized = false;
  bool _isAllInvalid = false;
  FlagSet _invalidationFlags;
  FlagSet _delayedInvalidationFlags;
  bool _isEnabled = true;
  double _minTouchWidth = 0;
  double _minTouchHeight = 0;
  double _minWidth = 0;
  double _minHeight = 0;
  double _maxWidth;
  double _maxHeight;
  bool _includeInLayout = true;
  host::Ref<layout::ILayoutData> _layoutData;
  host::Weak<IFocusManager> _focusManager;
  host::Weak<IFocusDisplayObject> _focusOwner;
  bool _isFocusEnabled = true;
  host::Weak<IFocusDisplayObject> _nextTabFocus;
  host::Weak<IFocusDisplayObject> _previousTabFocus;
  host::Ref<engine::display::DisplayObject> _focusIndicatorSkin;
  double _focusPaddingTop = 0;
  double _focusPaddingRight = 0;
  double _focusPaddingBottom = 0;
  double _focusPaddingLeft = 0;
  bool _hasFocus = false;
  bool _showFocus = false;
  bool _isValidating = false;
  bool _hasValidated = false;
  int32_t _depth = -1;
  int32_t _invalidateCount = 0;
  bool _isDisposed = false;
};

}  // namespace widgets::core
