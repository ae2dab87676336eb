// The push button: a control that shows a skin, an optional icon and an optional text label,
// each chosen for its state ("up", "down", "hover", "disabled") and, for toggles, its selected
// flag, and that reports a completed press as "triggered".
//
// States and touch: the button follows one touch; a finger that slides off shows "up" (or
// keeps "down" with keepDownStateOnRollOut) and a release inside triggers. A followed touch is
// hit-tested on the stage, so an object covering the button counts as outside. With long press
// enabled, a press held for longPressDuration seconds dispatches "longPress" instead. With
// keyboard focus, Space presses and Escape cancels.
//
// Appearance: skins, icons and label properties come from three state-and-selection selectors
// (or the state-to functions that replace them); the label is a text renderer made by
// labelFactory or WidgetControl::defaultTextRendererFactory. Without an explicit size the
// button measures label, icon, gap and padding, never below the first skin's size.
//
// Ownership: skins and icons stay their setter's (removed when another is shown, never
// disposed); the label renderer is the button's, made anew at each "textRenderer"
// invalidation and disposed with the button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Function.h"
#include "widgets/core/IFocusDisplayObject.h"
#include "widgets/core/ITextRenderer.h"
#include "widgets/core/PropertyProxy.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/skins/StateWithToggleValueSelector.h"

namespace engine::events {
class KeyboardEvent;
class Touch;
class TouchEvent;
}  // namespace engine::events

namespace widgets::controls {

class Button : public core::WidgetControl, public virtual core::IFocusDisplayObject {
 public:
  static constexpr const char* STATE_UP = "up";
  static constexpr const char* STATE_DOWN = "down";
  static constexpr const char* STATE_HOVER = "hover";
  static constexpr const char* STATE_DISABLED = "disabled";
  static constexpr const char* DEFAULT_CHILD_NAME_LABEL = "widgets-button-label";
  static constexpr const char* ALTERNATE_NAME_CALL_TO_ACTION_BUTTON =
      "widgets-call-to-action-button";
  static constexpr const char* ALTERNATE_NAME_QUIET_BUTTON = "widgets-quiet-button";
  static constexpr const char* ALTERNATE_NAME_DANGER_BUTTON = "widgets-danger-button";
  static constexpr const char* ALTERNATE_NAME_BACK_BUTTON = "widgets-back-button";
  static constexpr const char* ALTERNATE_NAME_FORWARD_BUTTON = "widgets-forward-button";
  static constexpr const char* ICON_POSITION_TOP = "top";
  static constexpr const char* ICON_POSITION_RIGHT = "right";
  static constexpr const char* ICON_POSITION_BOTTOM = "bottom";
  static constexpr const char* ICON_POSITION_LEFT = "left";
  static constexpr const char* ICON_POSITION_MANUAL = "manual";
  static constexpr const char* ICON_POSITION_LEFT_BASELINE = "leftBaseline";
  static constexpr const char* ICON_POSITION_RIGHT_BASELINE = "rightBaseline";
  static constexpr const char* HORIZONTAL_ALIGN_LEFT = "left";
  static constexpr const char* HORIZONTAL_ALIGN_CENTER = "center";
  static constexpr const char* HORIZONTAL_ALIGN_RIGHT = "right";
  static constexpr const char* VERTICAL_ALIGN_TOP = "top";
  static constexpr const char* VERTICAL_ALIGN_MIDDLE = "middle";
  static constexpr const char* VERTICAL_ALIGN_BOTTOM = "bottom";
  // The touch ID that marks a press made with the keyboard.
  static constexpr int32_t KEYBOARD_TOUCH_ID = 2147483647;

  // The class-wide style provider of buttons (null at first).
  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  Button();
  ~Button() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Enabling returns "disabled" to "up"; disabling shows "disabled" and forgets the press.
  void setIsEnabled(bool value) override;

  virtual const std::string& label() const { return _label; }
  // An empty label (or null, by name) hides the renderer.
  virtual void setLabel(const std::string& value);
  virtual bool hasLabelTextRenderer() const { return _hasLabelTextRenderer; }
  virtual void setHasLabelTextRenderer(bool value);
  virtual const host::Function& labelFactory() const { return _labelFactory; }
  virtual void setLabelFactory(const host::Function& value);
  virtual const std::string& iconPosition() const { return _iconPosition; }
  virtual void setIconPosition(const std::string& value);
  virtual double gap() const { return _gap; }
  virtual void setGap(double value);
  virtual double minGap() const { return _minGap; }
  virtual void setMinGap(double value);
  virtual const std::string& horizontalAlign() const { return _horizontalAlign; }
  virtual void setHorizontalAlign(const std::string& value);
  virtual const std::string& verticalAlign() const { return _verticalAlign; }
  virtual void setVerticalAlign(const std::string& value);
  virtual double padding() const { return _paddingTop; }
  virtual void setPadding(double value);
  virtual double paddingTop() const { return _paddingTop; }
  virtual void setPaddingTop(double value);
  virtual double paddingRight() const { return _paddingRight; }
  virtual void setPaddingRight(double value);
  virtual double paddingBottom() const { return _paddingBottom; }
  virtual void setPaddingBottom(double value);
  virtual double paddingLeft() const { return _paddingLeft; }
  virtual void setPaddingLeft(double value);
  virtual double labelOffsetX() const { return _labelOffsetX; }
  virtual void setLabelOffsetX(double value);
  virtual double labelOffsetY() const { return _labelOffsetY; }
  virtual void setLabelOffsetY(double value);
  virtual double iconOffsetX() const { return _iconOffsetX; }
  virtual void setIconOffsetX(double value);
  virtual double iconOffsetY() const { return _iconOffsetY; }
  virtual void setIconOffsetY(double value);
  // (button, state, old skin) -> skin; replaces the skin selector when set.
  virtual const host::Function& stateToSkinFunction() const { return _stateToSkinFunction; }
  virtual void setStateToSkinFunction(const host::Function& value);
  virtual const host::Function& stateToIconFunction() const { return _stateToIconFunction; }
  virtual void setStateToIconFunction(const host::Function& value);
  // (button, state) -> property map.
  virtual const host::Function& stateToLabelPropertiesFunction() const {
    return _stateToLabelPropertiesFunction;
  }
  virtual void setStateToLabelPropertiesFunction(const host::Function& value);

  // Skins and icons per state; the getters give what was stored for that state, no fallback.
  virtual engine::display::DisplayObject* defaultSkin() const;
  virtual void setDefaultSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* upSkin() const;
  virtual void setUpSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* downSkin() const;
  virtual void setDownSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* hoverSkin() const;
  virtual void setHoverSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* disabledSkin() const;
  virtual void setDisabledSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* defaultIcon() const;
  virtual void setDefaultIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* upIcon() const;
  virtual void setUpIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* downIcon() const;
  virtual void setDownIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* hoverIcon() const;
  virtual void setHoverIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* disabledIcon() const;
  virtual void setDisabledIcon(const host::Ref<engine::display::DisplayObject>& value);

  // Label properties per state: made empty on first read; a plain object given is copied
  // into a new proxy; writing always invalidates.
  virtual core::PropertyProxy* defaultLabelProperties() const;
  virtual void setDefaultLabelProperties(const host::Value& value);
  virtual core::PropertyProxy* upLabelProperties() const;
  virtual void setUpLabelProperties(const host::Value& value);
  virtual core::PropertyProxy* downLabelProperties() const;
  virtual void setDownLabelProperties(const host::Value& value);
  virtual core::PropertyProxy* hoverLabelProperties() const;
  virtual void setHoverLabelProperties(const host::Value& value);
  virtual core::PropertyProxy* disabledLabelProperties() const;
  virtual void setDisabledLabelProperties(const host::Value& value);

  virtual double longPressDuration() const { return _longPressDuration; }
  virtual void setLongPressDuration(double value) { _longPressDuration = value; }
  virtual bool isLongPressEnabled() const { return _isLongPressEnabled; }
  // Turning it off also stops the timing of a press in progress.
  virtual void setIsLongPressEnabled(bool value);

  // Keyboard focus (IFocusDisplayObject), kept by the control base.
  core::IFocusManager* focusManager() const override { return WidgetControl::focusManager(); }
  void setFocusManager(const host::Ref<core::IFocusManager>& value) override {
    WidgetControl::setFocusManager(value);
  }
  bool isFocusEnabled() const override { return WidgetControl::isFocusEnabled(); }
  void setIsFocusEnabled(bool value) override { WidgetControl::setIsFocusEnabled(value); }
  core::IFocusDisplayObject* nextTabFocus() const override { return WidgetControl::nextTabFocus(); }
  void setNextTabFocus(const host::Ref<core::IFocusDisplayObject>& value) override {
    WidgetControl::setNextTabFocus(value);
  }
  core::IFocusDisplayObject* previousTabFocus() const override {
    return WidgetControl::previousTabFocus();
  }
  void setPreviousTabFocus(const host::Ref<core::IFocusDisplayObject>& value) override {
    WidgetControl::setPreviousTabFocus(value);
  }
  core::IFocusDisplayObject* focusOwner() const override { return WidgetControl::focusOwner(); }
  void setFocusOwner(const host::Ref<core::IFocusDisplayObject>& value) override {
    WidgetControl::setFocusOwner(value);
  }
  void showFocus() override { WidgetControl::showFocus(); }
  void hideFocus() override { WidgetControl::hideFocus(); }

  // A finger sliding off keeps "down" when true.
  bool keepDownStateOnRollOut = false;

  // internal:
  const std::string& currentStateName() const { return _currentState; }
  engine::display::DisplayObject* currentSkin() const { return _currentSkin.get(); }
  engine::display::DisplayObject* currentIcon() const { return _currentIcon.get(); }
  core::ITextRenderer* labelTextRenderer() const { return _labelTextRenderer.get(); }
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
  virtual const std::string& currentState() const { return _currentState; }
  // "Invalid state: " + value + "." for a state not in stateNames.
  virtual void setCurrentState(const std::string& value);
  virtual const std::vector<std::string>& stateNames() const { return _stateNames; }

  void draw() override;
  virtual bool autoSizeIfNeeded();
  virtual void createLabel();
  virtual void refreshLabel();
  virtual void refreshSkin();
  virtual void refreshIcon();
  virtual void refreshLabelStyles();
  virtual void scaleSkin();
  virtual void layoutContent();
  virtual void refreshMaxLabelWidth(bool forMeasurement);
  virtual void positionSingleChild(engine::display::DisplayObject& child);
  virtual void positionLabelAndIcon();
  virtual void resetTouchState(engine::events::Touch* touch = nullptr);
  virtual void trigger();
  virtual void childProperties_onChange(core::PropertyProxy* proxy, const std::string& name);
  virtual void button_removedFromStageHandler(engine::events::Event* event);
  virtual void button_touchHandler(engine::events::TouchEvent* event);
  virtual void longPress_enterFrameHandler(engine::events::Event* event);
  virtual void stage_keyDownHandler(engine::events::KeyboardEvent* event);
  virtual void stage_keyUpHandler(engine::events::KeyboardEvent* event);
  void focusInHandler(engine::events::Event* event) override;
  void focusOutHandler(engine::events::Event* event) override;

  // The selectors, for subclasses with more per-state values.
  skins::StateWithToggleValueSelector& skinSelector() const { return *_skinSelector; }
  skins::StateWithToggleValueSelector& iconSelector() const { return *_iconSelector; }
  // The stored display object of a state (no fallback) and its replacement.
  static engine::display::DisplayObject* storedObject(
      const skins::StateWithToggleValueSelector& selector, const char* state, bool selected);
  void storeObject(skins::StateWithToggleValueSelector& selector, const char* state, bool selected,
                   const host::Ref<engine::display::DisplayObject>& value);
  // The label proxy of a state, made on first read; and its replacement.
  core::PropertyProxy* labelProperties(const char* state, bool selected) const;
  void setLabelProperties(const char* state, bool selected, const host::Value& value);

  std::string labelName = DEFAULT_CHILD_NAME_LABEL;
  int32_t touchPointID = -1;

 private:
  void stopLongPressTiming();
  host::Ref<engine::display::DisplayObject> callForDisplayObject(const host::Function& f,
                                                                 const host::Value& old);
  // The label renderer as a display object.
  engine::display::DisplayObject* labelObject() const;
  double effectiveGap() const;

  std::string _currentState = STATE_UP;
  std::vector<std::string> _stateNames = {STATE_UP, STATE_DOWN, STATE_HOVER, STATE_DISABLED};
  bool _isLongPressEnabled = false;
  double _longPressDuration = 0.5;
  int32_t _touchBeginTime = 0;
  bool _hasLongPressed = false;
  host::Ref<core::ITextRenderer> _labelTextRenderer;
  host::Ref<engine::display::DisplayObject> _currentSkin;
  host::Ref<engine::display::DisplayObject> _currentIcon;
  host::Ref<skins::StateWithToggleValueSelector> _skinSelector;
  host::Ref<skins::StateWithToggleValueSelector> _iconSelector;
  host::Ref<skins::StateWithToggleValueSelector> _labelPropertiesSelector;
  double _originalSkinWidth;
  double _originalSkinHeight;
  std::string _label;
  bool _hasLabelTextRenderer = true;
  host::Function _labelFactory;
  std::string _iconPosition = ICON_POSITION_LEFT;
  double _gap = 0;
  double _minGap = 0;
  std::string _horizontalAlign = HORIZONTAL_ALIGN_CENTER;
  std::string _verticalAlign = VERTICAL_ALIGN_MIDDLE;
  double _paddingTop = 0;
  double _paddingRight = 0;
  double _paddingBottom = 0;
  double _paddingLeft = 0;
  double _labelOffsetX = 0;
  double _labelOffsetY = 0;
  double _iconOffsetX = 0;
  double _iconOffsetY = 0;
  host::Function _stateToSkinFunction;
  host::Function _stateToIconFunction;
  host::Function _stateToLabelPropertiesFunction;
};

}  // namespace widgets::controls
