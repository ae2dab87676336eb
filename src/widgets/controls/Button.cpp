/*
 * A push control that turns touch, key and focus events into a named state and shows the skin,
 * icon and label for it. The handlers keep the active press in touchPointID and change the state.
 * Appearance setters store a value and mark what became invalid; draw() later works through label,
 * skin, icon, styles, size and layout in that order. Three selectors hold the skins, icons and
 * label properties by state, and an optional function can take the place of each. A press released
 * over the button triggers it unless a long press was reported.
 */
#include "widgets/controls/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/KeyboardEvent.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "host/errors/IllegalOperationError.h"
#include "host/utils/TimerFunctions.h"
#include "widgets/core/ChildFactory.h"
#include "widgets/core/IValidating.h"
#include "widgets/core/StateSkin.h"
#include "widgets/events/WidgetEventType.h"

namespace widgets::controls {

using engine::display::DisplayObject;
using engine::events::Event;
using engine::events::TouchPhase;
using host::Ref;
using host::Value;

host::Ref<skins::IStyleProvider> Button::globalStyleProvider;

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Applied to centring offsets and half shifts, so that these steps move a child by whole units;
// paddings, gaps and user offsets are added unrounded.
double nearest(double v) { return host::Math::round(v); }
}  // namespace

// The original skin sizes start as NaN, meaning unknown, and autoSizeIfNeeded leaves a NaN size
// out of its comparison.
Button::Button()
    : _skinSelector(host::make<skins::StateWithToggleValueSelector>()),
      _iconSelector(host::make<skins::StateWithToggleValueSelector>()),
      _labelPropertiesSelector(host::make<skins::StateWithToggleValueSelector>()),
      _originalSkinWidth(host::kNaN),
      _originalSkinHeight(host::kNaN) {
  setIsQuickHitAreaEnabled(true);
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &Button::button_touchHandler));
  addEventListener(Event::REMOVED_FROM_STAGE,
                   host::Function(this, &Button::button_removedFromStageHandler));
}

Button::~Button() = default;

const host::ClassInfo& Button::staticClassInfo() {
  // Maps property names to accessors, so a value written by name passes through the same setter as
  // a direct call and marks the same parts invalid.
  static const host::ClassInfo info(
      "widgets.controls::Button", &WidgetControl::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using B = Button;
        // A null label is stored as the empty label.
        t.add(host::Property{
            "label", host::PropertyType::String,
            [](const host::Object& o) -> Value { return Value(dynamic_cast<const B&>(o).label()); },
            [](host::Object& o, const Value& v) {
              dynamic_cast<B&>(o).setLabel(v.isNullish() ? "" : v.toString());
            }});
        t.add("hasLabelTextRenderer", &B::hasLabelTextRenderer, &B::setHasLabelTextRenderer);
        t.add("labelFactory", &B::labelFactory, &B::setLabelFactory);
        t.add("iconPosition", &B::iconPosition, &B::setIconPosition);
        t.add("gap", &B::gap, &B::setGap);
        t.add("minGap", &B::minGap, &B::setMinGap);
        t.add("horizontalAlign", &B::horizontalAlign, &B::setHorizontalAlign);
        t.add("verticalAlign", &B::verticalAlign, &B::setVerticalAlign);
        t.add("padding", &B::padding, &B::setPadding);
        t.add("paddingTop", &B::paddingTop, &B::setPaddingTop);
        t.add("paddingRight", &B::paddingRight, &B::setPaddingRight);
        t.add("paddingBottom", &B::paddingBottom, &B::setPaddingBottom);
        t.add("paddingLeft", &B::paddingLeft, &B::setPaddingLeft);
        t.add("labelOffsetX", &B::labelOffsetX, &B::setLabelOffsetX);
        t.add("labelOffsetY", &B::labelOffsetY, &B::setLabelOffsetY);
        t.add("iconOffsetX", &B::iconOffsetX, &B::setIconOffsetX);
        t.add("iconOffsetY", &B::iconOffsetY, &B::setIconOffsetY);
        t.add("stateToSkinFunction", &B::stateToSkinFunction, &B::setStateToSkinFunction);
        t.add("stateToIconFunction", &B::stateToIconFunction, &B::setStateToIconFunction);
        t.add("stateToLabelPropertiesFunction", &B::stateToLabelPropertiesFunction,
              &B::setStateToLabelPropertiesFunction);
        t.add("defaultSkin", &B::defaultSkin, &B::setDefaultSkin);
        t.add("upSkin", &B::upSkin, &B::setUpSkin);
        t.add("downSkin", &B::downSkin, &B::setDownSkin);
        t.add("hoverSkin", &B::hoverSkin, &B::setHoverSkin);
        t.add("disabledSkin", &B::disabledSkin, &B::setDisabledSkin);
        t.add("defaultIcon", &B::defaultIcon, &B::setDefaultIcon);
        t.add("upIcon", &B::upIcon, &B::setUpIcon);
        t.add("downIcon", &B::downIcon, &B::setDownIcon);
        t.add("hoverIcon", &B::hoverIcon, &B::setHoverIcon);
        t.add("disabledIcon", &B::disabledIcon, &B::setDisabledIcon);
        t.add("defaultLabelProperties", &B::defaultLabelProperties, &B::setDefaultLabelProperties);
        t.add("upLabelProperties", &B::upLabelProperties, &B::setUpLabelProperties);
        t.add("downLabelProperties", &B::downLabelProperties, &B::setDownLabelProperties);
        t.add("hoverLabelProperties", &B::hoverLabelProperties, &B::setHoverLabelProperties);
        t.add("disabledLabelProperties", &B::disabledLabelProperties,
              &B::setDisabledLabelProperties);
        t.add("longPressDuration", &B::longPressDuration, &B::setLongPressDuration);
        t.add("isLongPressEnabled", &B::isLongPressEnabled, &B::setIsLongPressEnabled);
        // A plain field without accessor methods, hence the handwritten pair. It affects only the
        // next touch move, so writing it asks for no redraw.
        t.add(host::Property{"keepDownStateOnRollOut", host::PropertyType::Boolean,
                             [](const host::Object& o) -> Value {
                               return Value(dynamic_cast<const B&>(o).keepDownStateOnRollOut);
                             },
                             [](host::Object& o, const Value& v) {
                               dynamic_cast<B&>(o).keepDownStateOnRollOut = v.toBoolean();
                             }});
      },
      &host::makeInstance<Button>);
  return info;
}
const host::ClassInfo& Button::classInfo() const { return staticClassInfo(); }

void Button::resetForTests() { globalStyleProvider = nullptr; }

// ---- states

void Button::setCurrentState(const std::string& value) {
  if (_currentState == value) return;
  // An unknown name throws before anything changes, so the button keeps its former state and is
  // not marked for drawing.
  if (std::find(_stateNames.begin(), _stateNames.end(), value) == _stateNames.end())
    throw host::ArgumentError("Invalid state: " + value + ".");
  _currentState = value;
  invalidate(INVALIDATION_FLAG_STATE);
}

// Enabling leaves a state other than disabled alone. Disabling clears touchPointID, so that a
// later release of the same finger is not taken as the end of a press.
void Button::setIsEnabled(bool value) {
  if (isEnabled() == value) return;
  WidgetControl::setIsEnabled(value);
  if (value) {
    if (_currentState == STATE_DISABLED) setCurrentState(STATE_UP);
    setTouchable(true);
  } else {
    setTouchable(false);
    setCurrentState(STATE_DISABLED);
    touchPointID = -1;
  }
}

void Button::setIsLongPressEnabled(bool value) {
  _isLongPressEnabled = value;
  // Turning the feature off during a press stops the frame listener, so that press can no longer
  // become a long one.
  if (!value) stopLongPressTiming();
}

void Button::stopLongPressTiming() {
  // The host::Function is built anew here, so removal depends on it comparing equal to the one
  // added at the press, which names the same object and method.
  removeEventListener(Event::ENTER_FRAME,
                      host::Function(this, &Button::longPress_enterFrameHandler));
}

// Ends a press without triggering; callers that want the trigger call it afterwards. The state
// follows isEnabled, because a disabled button must not fall back to up.
void Button::resetTouchState(engine::events::Touch*) {
  touchPointID = -1;
  stopLongPressTiming();
  setCurrentState(isEnabled() ? STATE_UP : STATE_DISABLED);
}

void Button::trigger() { dispatchEventWith(Event::TRIGGERED); }

// Leaving the stage cancels a running press and its long-press timing, so the button is not still
// down when it is added again.
void Button::button_removedFromStageHandler(Event*) { resetTouchState(); }

void Button::button_touchHandler(engine::events::TouchEvent* event) {
  if (!isEnabled()) {
    touchPointID = -1;
    return;
  }
  // While a press is active only its own touch counts. An event without that touch is ignored, so
  // a second finger cannot change the state or trigger the button.
  if (touchPointID >= 0) {
    Ref<engine::events::Touch> touch = event->getTouch(this, {}, touchPointID);
    if (!touch) return;
    // The stage decides what is under the finger: a covering object counts as outside.
    bool isInBounds = false;
    if (engine::display::Stage* s = stage()) {
      const host::geom::Point location = touch->getLocation(s);
      Ref<DisplayObject> hit = s->hitTest(location, true);
      // The hit is often the label, icon or skin inside the button, so descendants count as well
      // as the button itself. Without a stage the touch counts as outside.
      isInBounds = hit && (hit.get() == this || contains(hit));
    }
    if (touch->phase() == TouchPhase::MOVED) {
      // Sliding off shows the up state and sliding back shows down again, since the press stays
      // active until the touch ends. With keepDownStateOnRollOut the state stays down outside, but
      // a release there still does not trigger.
      setCurrentState(isInBounds || keepDownStateOnRollOut ? STATE_DOWN : STATE_UP);
    } else if (touch->phase() == TouchPhase::ENDED) {
      // Holds a reference, because a listener called from here may let go of the last other one
      // while this method is still running.
      const Ref<Button> keep(this);
      // Reset before the trigger, so listeners find the button released and may change its state
      // without having it overwritten afterwards.
      resetTouchState(touch.get());
      if (!_hasLongPressed && isInBounds) trigger();
    }
    return;
  }
  if (Ref<engine::events::Touch> touch = event->getTouch(this, TouchPhase::BEGAN)) {
    setCurrentState(STATE_DOWN);
    // From here on the branch above handles this touch until touchPointID is cleared.
    touchPointID = touch->id();
    // Cleared at every press, so a long press made before long press was turned off does not
    // block the triggers of later presses.
    _hasLongPressed = false;
    if (_isLongPressEnabled) {
      _touchBeginTime = host::utils::getTimer();
      addEventListener(Event::ENTER_FRAME,
                       host::Function(this, &Button::longPress_enterFrameHandler));
    }
    return;
  }
  // Reached only without an active press, so hovering cannot replace the down state.
  if (event->getTouch(this, TouchPhase::HOVER)) {
    setCurrentState(STATE_HOVER);
    return;
  }
  // Neither a new press nor a hover is left on the button, which is how the hover state ends.
  setCurrentState(STATE_UP);
}

void Button::longPress_enterFrameHandler(Event*) {
  // getTimer counts milliseconds and the duration is in seconds: a press at 2000 seen at 2500 has
  // lasted 0.5.
  const double elapsed = (host::utils::getTimer() - _touchBeginTime) / 1000.0;
  if (elapsed >= _longPressDuration) {
    // Stopped before dispatching, otherwise each further frame of the same press would report it
    // again. The flag is set first as well, so that the release that follows does not trigger.
    stopLongPressTiming();
    _hasLongPressed = true;
    dispatchEventWith(events::WidgetEventType::LONG_PRESS);
  }
}

void Button::stage_keyDownHandler(engine::events::KeyboardEvent* event) {
  // Key code 27 abandons whatever press is active. touchPointID is then -1, so a later release of
  // key 32 no longer matches and triggers nothing.
  if (event->keyCode() == 27) {
    touchPointID = -1;
    setCurrentState(STATE_UP);
  }
  // An active press, by finger or by key, is not started again; this also absorbs repeated
  // key-down events while key 32 is held.
  if (touchPointID >= 0 || event->keyCode() != 32) return;
  // The key press borrows the touch field under an id of its own, by which the key-up handler
  // tells it from a finger press.
  touchPointID = KEYBOARD_TOUCH_ID;
  setCurrentState(STATE_DOWN);
}

void Button::stage_keyUpHandler(engine::events::KeyboardEvent* event) {
  // Only the release of a press begun by key 32 on this button counts, so a key already down when
  // the focus arrived does nothing on release.
  if (touchPointID != KEYBOARD_TOUCH_ID || event->keyCode() != 32) return;
  // Keeps the button alive through the trigger, as in the touch handler.
  const Ref<Button> keep(this);
  resetTouchState();
  trigger();
}

void Button::focusInHandler(Event* event) {
  WidgetControl::focusInHandler(event);
  // Key events are heard on the stage, and only between focus in and focus out; the two handlers
  // must therefore add and remove the same pair.
  if (engine::display::Stage* s = stage()) {
    s->addEventListener(engine::events::KeyboardEvent::KEY_DOWN,
                        host::Function(this, &Button::stage_keyDownHandler));
    s->addEventListener(engine::events::KeyboardEvent::KEY_UP,
                        host::Function(this, &Button::stage_keyUpHandler));
  }
}

void Button::focusOutHandler(Event* event) {
  WidgetControl::focusOutHandler(event);
  if (engine::display::Stage* s = stage()) {
    s->removeEventListener(engine::events::KeyboardEvent::KEY_DOWN,
                           host::Function(this, &Button::stage_keyDownHandler));
    s->removeEventListener(engine::events::KeyboardEvent::KEY_UP,
                           host::Function(this, &Button::stage_keyUpHandler));
  }
  // Losing the focus cancels the press without a trigger, since the key-up would no longer be
  // heard.
  if (touchPointID >= 0) {
    touchPointID = -1;
    setCurrentState(isEnabled() ? STATE_UP : STATE_DISABLED);
  }
}

// ---- appearance properties

void Button::setLabel(const std::string& value) {
  if (_label == value) return;
  _label = value;
  // The data flag makes draw() refresh the text and lay out again, while skin and icon are left as
  // they are.
  invalidate(INVALIDATION_FLAG_DATA);
}

void Button::setHasLabelTextRenderer(bool value) {
  if (_hasLabelTextRenderer == value) return;
  _hasLabelTextRenderer = value;
  // This flag makes draw() discard the present renderer and, if one is still wanted, build a new
  // one; text and styles are then applied again.
  invalidate(INVALIDATION_FLAG_TEXT_RENDERER);
}

void Button::setLabelFactory(const host::Function& value) {
  if (_labelFactory == value) return;
  _labelFactory = value;
  invalidate(INVALIDATION_FLAG_TEXT_RENDERER);
}

void Button::setIconPosition(const std::string& v) { setStyleString(_iconPosition, v); }
void Button::setGap(double v) { setStyleNumber(_gap, v); }
void Button::setMinGap(double v) { setStyleNumber(_minGap, v); }
void Button::setHorizontalAlign(const std::string& v) { setStyleString(_horizontalAlign, v); }
void Button::setVerticalAlign(const std::string& v) { setStyleString(_verticalAlign, v); }
void Button::setPadding(double value) {
  // Goes through the four single setters, so each side is compared and invalidated by itself.
  // There is no stored common padding.
  setPaddingTop(value);
  setPaddingRight(value);
  setPaddingBottom(value);
  setPaddingLeft(value);
}
void Button::setPaddingTop(double v) { setStyleNumber(_paddingTop, v); }
void Button::setPaddingRight(double v) { setStyleNumber(_paddingRight, v); }
void Button::setPaddingBottom(double v) { setStyleNumber(_paddingBottom, v); }
void Button::setPaddingLeft(double v) { setStyleNumber(_paddingLeft, v); }
void Button::setLabelOffsetX(double v) { setStyleNumber(_labelOffsetX, v); }
void Button::setLabelOffsetY(double v) { setStyleNumber(_labelOffsetY, v); }
void Button::setIconOffsetX(double v) { setStyleNumber(_iconOffsetX, v); }
void Button::setIconOffsetY(double v) { setStyleNumber(_iconOffsetY, v); }
void Button::setStateToSkinFunction(const host::Function& v) {
  setStyleFunction(_stateToSkinFunction, v);
}
void Button::setStateToIconFunction(const host::Function& v) {
  setStyleFunction(_stateToIconFunction, v);
}
void Button::setStateToLabelPropertiesFunction(const host::Function& v) {
  setStyleFunction(_stateToLabelPropertiesFunction, v);
}

// "default" stands for the selector's default value (selected or not).
DisplayObject* Button::storedObject(const skins::StateWithToggleValueSelector& selector,
                                    const char* state, bool selected) {
  const std::string_view name(state);
  const Value value = name == "default"
                          ? (selected ? selector.defaultSelectedValue : selector.defaultValue)
                          : selector.getValueForState(std::string(name), selected);
  // Gives null both for an empty slot and for a stored value that is not a display object.
  return dynamic_cast<DisplayObject*>(value.objectPointer());
}

void Button::storeObject(skins::StateWithToggleValueSelector& selector, const char* state,
                         bool selected, const Ref<DisplayObject>& value) {
  // Storing the object that is already there costs no redraw. Storing null over an object is a
  // change and empties the slot.
  if (storedObject(selector, state, selected) == value.get()) return;
  if (std::string_view(state) == "default")
    (selected ? selector.defaultSelectedValue : selector.defaultValue) = Value(value);
  else
    selector.setValueForState(Value(value), state, selected);
  invalidate(INVALIDATION_FLAG_STYLES);
}

// The skin and icon accessors from here on differ only in the selector and the state name; all
// pass false for `selected`, so they reach the values of the unselected button.
DisplayObject* Button::defaultSkin() const {
  return storedObject(*_skinSelector, "default", false);
}
void Button::setDefaultSkin(const Ref<DisplayObject>& v) {
  storeObject(*_skinSelector, "default", false, v);
}
DisplayObject* Button::upSkin() const { return storedObject(*_skinSelector, STATE_UP, false); }
void Button::setUpSkin(const Ref<DisplayObject>& v) {
  storeObject(*_skinSelector, STATE_UP, false, v);
}
DisplayObject* Button::downSkin() const { return storedObject(*_skinSelector, STATE_DOWN, false); }
void Button::setDownSkin(const Ref<DisplayObject>& v) {
  storeObject(*_skinSelector, STATE_DOWN, false, v);
}
DisplayObject* Button::hoverSkin() const {
  return storedObject(*_skinSelector, STATE_HOVER, false);
}
void Button::setHoverSkin(const Ref<DisplayObject>& v) {
  storeObject(*_skinSelector, STATE_HOVER, false, v);
}
DisplayObject* Button::disabledSkin() const {
  return storedObject(*_skinSelector, STATE_DISABLED, false);
}
void Button::setDisabledSkin(const Ref<DisplayObject>& v) {
  storeObject(*_skinSelector, STATE_DISABLED, false, v);
}
DisplayObject* Button::defaultIcon() const {
  return storedObject(*_iconSelector, "default", false);
}
void Button::setDefaultIcon(const Ref<DisplayObject>& v) {
  storeObject(*_iconSelector, "default", false, v);
}
DisplayObject* Button::upIcon() const { return storedObject(*_iconSelector, STATE_UP, false); }
void Button::setUpIcon(const Ref<DisplayObject>& v) {
  storeObject(*_iconSelector, STATE_UP, false, v);
}
DisplayObject* Button::downIcon() const { return storedObject(*_iconSelector, STATE_DOWN, false); }
void Button::setDownIcon(const Ref<DisplayObject>& v) {
  storeObject(*_iconSelector, STATE_DOWN, false, v);
}
DisplayObject* Button::hoverIcon() const {
  return storedObject(*_iconSelector, STATE_HOVER, false);
}
void Button::setHoverIcon(const Ref<DisplayObject>& v) {
  storeObject(*_iconSelector, STATE_HOVER, false, v);
}
DisplayObject* Button::disabledIcon() const {
  return storedObject(*_iconSelector, STATE_DISABLED, false);
}
void Button::setDisabledIcon(const Ref<DisplayObject>& v) {
  storeObject(*_iconSelector, STATE_DISABLED, false, v);
}

// Reading creates what is missing: the first call for a state makes a proxy, stores it and returns
// it, so a caller can write label properties without assigning an object first. The selector keeps
// the reference, and the returned pointer is valid only while the proxy stays stored there.
core::PropertyProxy* Button::labelProperties(const char* state, bool selected) const {
  auto& selector = *_labelPropertiesSelector;
  const bool isDefault = std::string_view(state) == "default";
  Value stored = isDefault ? (selected ? selector.defaultSelectedValue : selector.defaultValue)
                           : selector.getValueForState(state, selected);
  if (Ref<core::PropertyProxy> proxy = stored.as<core::PropertyProxy>()) return proxy.get();
  // The getter is const but the proxy's callback needs a mutable button, because later writes to
  // the proxy mark the styles invalid. Creating the empty proxy marks nothing.
  auto self = const_cast<Button*>(this);
  Ref<core::PropertyProxy> proxy =
      host::make<core::PropertyProxy>(host::Function(self, &Button::childProperties_onChange));
  if (isDefault)
    (selected ? selector.defaultSelectedValue : selector.defaultValue) = Value(proxy);
  else
    selector.setValueForState(Value(proxy), state, selected);
  return proxy.get();
}

void Button::setLabelProperties(const char* state, bool selected, const Value& value) {
  const host::Function callback(this, &Button::childProperties_onChange);
  Ref<core::PropertyProxy> proxy = value.as<core::PropertyProxy>();
  // A value that is not a proxy is converted to one, so the slot holds a proxy whose changes can
  // be followed.
  if (!proxy) proxy = core::PropertyProxy::fromObject(value);
  auto& selector = *_labelPropertiesSelector;
  const bool isDefault = std::string_view(state) == "default";
  Value& defaultSlot = selected ? selector.defaultSelectedValue : selector.defaultValue;
  // Copied out before the slot is overwritten, because the old proxy is still needed for removing
  // the callback.
  const Value old = isDefault ? defaultSlot : selector.getValueForState(state, selected);
  // A replaced proxy may live on elsewhere and must no longer redraw this button. Removing before
  // adding also leaves a single callback when the same proxy is assigned again.
  if (Ref<core::PropertyProxy> oldProxy = old.as<core::PropertyProxy>())
    oldProxy->removeOnChangeCallback(callback);
  if (isDefault)
    defaultSlot = Value(proxy);
  else
    selector.setValueForState(Value(proxy), state, selected);
  proxy->addOnChangeCallback(callback);
  invalidate(INVALIDATION_FLAG_STYLES);
}

core::PropertyProxy* Button::defaultLabelProperties() const {
  return labelProperties("default", false);
}
void Button::setDefaultLabelProperties(const Value& v) { setLabelProperties("default", false, v); }
core::PropertyProxy* Button::upLabelProperties() const { return labelProperties(STATE_UP, false); }
void Button::setUpLabelProperties(const Value& v) { setLabelProperties(STATE_UP, false, v); }
core::PropertyProxy* Button::downLabelProperties() const {
  return labelProperties(STATE_DOWN, false);
}
void Button::setDownLabelProperties(const Value& v) { setLabelProperties(STATE_DOWN, false, v); }
core::PropertyProxy* Button::hoverLabelProperties() const {
  return labelProperties(STATE_HOVER, false);
}
void Button::setHoverLabelProperties(const Value& v) { setLabelProperties(STATE_HOVER, false, v); }
core::PropertyProxy* Button::disabledLabelProperties() const {
  return labelProperties(STATE_DISABLED, false);
}
void Button::setDisabledLabelProperties(const Value& v) {
  setLabelProperties(STATE_DISABLED, false, v);
}

void Button::childProperties_onChange(core::PropertyProxy*, const std::string&) {
  // Any change in any state's proxy leads here, also for a state not shown at present; draw() then
  // applies the properties of the current state again.
  invalidate(INVALIDATION_FLAG_STYLES);
}

// ---- drawing

void Button::draw() {
  // The flags are read once at the start, so every step below decides on the same picture. The
  // order matters: the renderer must exist before it gets text and styles, icon and label must be
  // current before they are measured, and skin scaling and layout need the final size.
  const bool dataInvalid = isInvalid(INVALIDATION_FLAG_DATA);
  const bool stylesInvalid = isInvalid(INVALIDATION_FLAG_STYLES);
  bool sizeInvalid = isInvalid(INVALIDATION_FLAG_SIZE);
  const bool stateInvalid = isInvalid(INVALIDATION_FLAG_STATE);
  const bool textRendererInvalid = isInvalid(INVALIDATION_FLAG_TEXT_RENDERER);
  const bool focusInvalid = isInvalid(INVALIDATION_FLAG_FOCUS);
  if (textRendererInvalid) createLabel();
  if (textRendererInvalid || stateInvalid || dataInvalid) refreshLabel();
  if (stylesInvalid || stateInvalid) {
    refreshSkin();
    refreshIcon();
  }
  // A newly made renderer has no styles yet, so it needs them even when the styles themselves did
  // not change.
  if (textRendererInvalid || stylesInvalid || stateInvalid) refreshLabelStyles();
  // The call stands on the left of the || on purpose: with sizeInvalid first, a true flag would
  // skip the measuring.
  sizeInvalid = autoSizeIfNeeded() || sizeInvalid;
  if (stylesInvalid || stateInvalid || sizeInvalid) scaleSkin();
  if (textRendererInvalid || stylesInvalid || stateInvalid || dataInvalid || sizeInvalid)
    layoutContent();
  if (sizeInvalid || focusInvalid) refreshFocusIndicator();
}

DisplayObject* Button::labelObject() const {
  // The renderer interface and the display object are separate bases of one object, hence the cast
  // across; without a renderer the result is null.
  return dynamic_cast<DisplayObject*>(_labelTextRenderer.get());
}

void Button::createLabel() {
  if (_labelTextRenderer) {
    // Moved out first, so the member is already null while the child is removed, and `old` keeps
    // the renderer alive until the removal is finished.
    Ref<core::ITextRenderer> old = std::move(_labelTextRenderer);
    if (auto* object = dynamic_cast<DisplayObject*>(old.get()))
      removeChild(Ref<DisplayObject>(object), true);
  }
  // After this return the button has no renderer; the label text is kept and the steps that need a
  // renderer skip themselves.
  if (!_hasLabelTextRenderer) return;
  Ref<core::ITextRenderer> renderer = core::makeChild<core::ITextRenderer>(
      _labelFactory, defaultTextRendererFactory,
      {"Button", "labelFactory", "label", "text renderer", "defaultTextRendererFactory"});
  // The style name is put on before addChild, so it is in place for anything that reacts to the
  // renderer being added.
  renderer->styleNameList()->add(labelName);
  addChild(Ref<DisplayObject>(dynamic_cast<DisplayObject*>(renderer.get())));
  _labelTextRenderer = renderer;
}

void Button::refreshLabel() {
  if (!_labelTextRenderer) return;
  _labelTextRenderer->setText(_label);
  // An empty label hides the renderer but keeps it, so a later text needs no new one.
  labelObject()->setVisible(!_label.empty());
  _labelTextRenderer->setIsEnabled(isEnabled());
}

Ref<DisplayObject> Button::callForDisplayObject(const host::Function& f, const Value& old) {
  // The function gets the button, the state name and the object shown so far, which it may return
  // again instead of making a new one.
  return core::stateDisplayObject(f(Value(this), Value(_currentState), old));
}

void Button::refreshSkin() {
  // Taken before the call that updates _currentSkin. A set state function replaces the selector
  // entirely: the stored skins are then not consulted, not even as a fallback.
  const Value old(_currentSkin);
  core::showStateSkin(*this, _currentSkin,
                      _stateToSkinFunction ? callForDisplayObject(_stateToSkinFunction, old)
                                           : core::stateDisplayObject(_skinSelector->updateValue(
                                                 this, _currentState, old)),
                      _originalSkinWidth, _originalSkinHeight);
}

void Button::refreshIcon() {
  // Follows the same choice as refreshSkin, with the label object passed along as well;
  // createLabel has to run first, or the label passed would be the old one.
  const Value old(_currentIcon);
  core::showStateIcon(*this, _currentIcon,
                      _stateToIconFunction ? callForDisplayObject(_stateToIconFunction, old)
                                           : core::stateDisplayObject(_iconSelector->updateValue(
                                                 this, _currentState, old)),
                      isEnabled(), labelObject());
}

void Button::refreshLabelStyles() {
  // The values are written onto the renderer by name. Nothing is reset between states: a property
  // set for down and absent from up keeps its down value.
  if (!_labelTextRenderer) return;
  const Value properties = _stateToLabelPropertiesFunction
                               ? _stateToLabelPropertiesFunction(Value(this), Value(_currentState))
                               : _labelPropertiesSelector->updateValue(this, _currentState);
  DisplayObject* label = labelObject();
  if (Ref<core::PropertyProxy> proxy = properties.as<core::PropertyProxy>()) {
    // Works on a copy of the names, so the loop stays valid if writing to the label leads to a
    // change of the proxy's own list.
    for (const std::string& name : std::vector<std::string>(proxy->names()))
      label->setProperty(name, proxy->getProperty(name));
  } else if (Ref<host::Object> object = properties.toObject()) {
    // A plain object is accepted too, and then only its dynamic properties are applied.
    for (const std::string& name : object->dynamicKeys())
      label->setProperty(name, *object->findDynamic(name));
  }
}

void Button::scaleSkin() {
  if (!_currentSkin) return;
  _currentSkin->setX(0);
  _currentSkin->setY(0);
  // Written only when different, which spares the skin needless resizing. The validation below
  // makes a skin that is itself a validating control take the new size at once.
  if (_currentSkin->width() != actualWidth) _currentSkin->setWidth(actualWidth);
  if (_currentSkin->height() != actualHeight) _currentSkin->setHeight(actualHeight);
  if (auto* validating = dynamic_cast<core::IValidating*>(_currentSkin.get()))
    validating->validate();
}

// An infinite gap means that icon and label are pushed to opposite edges. It cannot be part of a
// sum, so measuring uses _minGap as the least distance between them.
double Button::effectiveGap() const { return _gap == kInfinity ? _minGap : _gap; }

bool Button::autoSizeIfNeeded() {
  // NaN in an explicit size means that this side is measured; a side with a number is kept as
  // given.
  const bool needsWidth = std::isnan(explicitWidth);
  const bool needsHeight = std::isnan(explicitHeight);
  if (!needsWidth && !needsHeight) return false;
  // The width limit must be set before measureText, because a limited label may wrap and grow
  // taller.
  refreshMaxLabelWidth(true);
  double labelWidth = 0, labelHeight = 0;
  if (_labelTextRenderer) {
    const host::geom::Point size = _labelTextRenderer->measureText();
    labelWidth = size.x;
    labelHeight = size.y;
  }
  const bool hasLabel = !_label.empty();
  const bool stacked = _iconPosition == ICON_POSITION_TOP || _iconPosition == ICON_POSITION_BOTTOM;
  double newWidth = explicitWidth;
  if (needsWidth) {
    if (_currentIcon && hasLabel) {
      // An icon beside the label adds up, a stacked or manual one shares the width. With icon 20,
      // gap 10, label 50 and paddings 5 and 5, beside gives 80 + 10 = 90 and stacked gives 50 + 10
      // = 60.
      newWidth = stacked || _iconPosition == ICON_POSITION_MANUAL
                     ? std::max(_currentIcon->width(), labelWidth)
                     : _currentIcon->width() + effectiveGap() + labelWidth;
    } else if (_currentIcon) {
      newWidth = _currentIcon->width();
    } else if (hasLabel) {
      newWidth = labelWidth;
    } else {
      // NaN survives adding the paddings, so a button without content takes the plain skin width
      // below, with no padding on top, or 0 without a known skin width.
      newWidth = host::kNaN;
    }
    newWidth += _paddingLeft + _paddingRight;
    // The skin's original width is a lower bound: content of 90 on a skin of 120 gives 120, on a
    // skin of 60 it stays 90.
    if (std::isnan(newWidth))
      newWidth = std::isnan(_originalSkinWidth) ? 0 : _originalSkinWidth;
    else if (!std::isnan(_originalSkinWidth) && _originalSkinWidth > newWidth)
      newWidth = _originalSkinWidth;
  }
  double newHeight = explicitHeight;
  if (needsHeight) {
    if (_currentIcon && hasLabel) {
      // The roles of the axes swap here: icon 20, gap 10 and label 15 stacked give 45, side by
      // side or manual they give 20.
      newHeight = stacked ? _currentIcon->height() + effectiveGap() + labelHeight
                          : std::max(_currentIcon->height(), labelHeight);
    } else if (_currentIcon) {
      newHeight = _currentIcon->height();
    } else if (hasLabel) {
      newHeight = labelHeight;
    } else {
      newHeight = host::kNaN;
    }
    newHeight += _paddingTop + _paddingBottom;
    if (std::isnan(newHeight))
      newHeight = std::isnan(_originalSkinHeight) ? 0 : _originalSkinHeight;
    else if (!std::isnan(_originalSkinHeight) && _originalSkinHeight > newHeight)
      newHeight = _originalSkinHeight;
  }
  return setSizeInternal(newWidth, newHeight, false);
}

void Button::refreshMaxLabelWidth(bool forMeasurement) {
  // Stands before the early return below, because the callers use the icon's size even when there
  // is no label.
  if (auto* validating = dynamic_cast<core::IValidating*>(_currentIcon.get()))
    validating->validate();
  double available = actualWidth;
  // While measuring, actualWidth may still be that of an earlier layout, so the limit comes from
  // the explicit width or, without one, from the largest width allowed.
  if (forMeasurement) available = std::isnan(explicitWidth) ? maxWidth() : explicitWidth;
  if (_label.empty() || !_labelTextRenderer) return;
  const bool beside = _iconPosition == ICON_POSITION_LEFT || _iconPosition == ICON_POSITION_RIGHT ||
                      _iconPosition == ICON_POSITION_LEFT_BASELINE ||
                      _iconPosition == ICON_POSITION_RIGHT_BASELINE;
  double maxLabelWidth = available - _paddingLeft - _paddingRight;
  // Only an icon beside the label takes room from it. From 200 with paddings 5 and 5, an icon of
  // 20 and a gap of 10 leave 160; with the icon on top the label gets 190.
  if (_currentIcon && beside) maxLabelWidth -= _currentIcon->width() + effectiveGap();
  _labelTextRenderer->setMaxWidth(maxLabelWidth);
}

void Button::layoutContent() {
  // Runs again because the final width is now known and may differ from the one used for
  // measuring; the label is then validated so that its size is right for placing.
  refreshMaxLabelWidth(false);
  DisplayObject* label = !_label.empty() ? labelObject() : nullptr;
  if (label) {
    _labelTextRenderer->validate();
    // The label is first placed as if it were alone, and positionLabelAndIcon then shifts it from
    // there to make room.
    positionSingleChild(*label);
    if (_currentIcon && _iconPosition != ICON_POSITION_MANUAL) positionLabelAndIcon();
  } else if (_currentIcon && _iconPosition != ICON_POSITION_MANUAL) {
    positionSingleChild(*_currentIcon);
  }
  if (_currentIcon) {
    if (_iconPosition == ICON_POSITION_MANUAL) {
      // A manual icon starts from the padding corner at each layout; without this the offsets
      // below would pile up from one layout to the next.
      _currentIcon->setX(_paddingLeft);
      _currentIcon->setY(_paddingTop);
    }
    // Offsets come after all alignment, so moving the icon does not move the label, and the other
    // way round. They are not part of the measured size either.
    _currentIcon->setX(_currentIcon->x() + _iconOffsetX);
    _currentIcon->setY(_currentIcon->y() + _iconOffsetY);
  }
  if (label) {
    label->setX(label->x() + _labelOffsetX);
    label->setY(label->y() + _labelOffsetY);
  }
}

void Button::positionSingleChild(DisplayObject& child) {
  // Any value other than left and right centres the child between the paddings. Width 100,
  // paddings 10 and 10 and a child of 40 leave 40, half of it is 20, so x = 30.
  if (_horizontalAlign == HORIZONTAL_ALIGN_LEFT)
    child.setX(_paddingLeft);
  else if (_horizontalAlign == HORIZONTAL_ALIGN_RIGHT)
    child.setX(actualWidth - _paddingRight - child.width());
  else
    child.setX(_paddingLeft +
               nearest((actualWidth - _paddingLeft - _paddingRight - child.width()) * 0.5));
  if (_verticalAlign == VERTICAL_ALIGN_TOP)
    child.setY(_paddingTop);
  else if (_verticalAlign == VERTICAL_ALIGN_BOTTOM)
    child.setY(actualHeight - _paddingBottom - child.height());
  else
    child.setY(_paddingTop +
               nearest((actualHeight - _paddingTop - _paddingBottom - child.height()) * 0.5));
}

void Button::positionLabelAndIcon() {
  // Needs a renderer and an icon, which layoutContent has checked, and a label already placed by
  // positionSingleChild. The first chain sets the pair along the axis on which they follow each
  // other, the second sets the icon on the other axis.
  DisplayObject& L = *labelObject();
  DisplayObject& I = *_currentIcon;
  // The raw gap is enough here, since the infinite case has its own branch in each direction and
  // never enters a sum.
  const double g = _gap;
  const bool infinite = g == kInfinity;
  const std::string& p = _iconPosition;
  if (p == ICON_POSITION_TOP) {
    if (infinite) {
      I.setY(_paddingTop);
      L.setY(actualHeight - _paddingBottom - L.height());
    } else {
      // Makes room above the label: all of it for top alignment, half for middle, none for bottom.
      // With height 100, no padding, label 20 at y = 40, icon 30 and gap 10, the label moves to 60
      // and the icon to 20, so the pair fills 20 to 80.
      if (_verticalAlign == VERTICAL_ALIGN_TOP)
        L.setY(L.y() + I.height() + g);
      else if (_verticalAlign == VERTICAL_ALIGN_MIDDLE)
        L.setY(L.y() + nearest((I.height() + g) * 0.5));
      I.setY(L.y() - I.height() - g);
    }
  } else if (p == ICON_POSITION_RIGHT || p == ICON_POSITION_RIGHT_BASELINE) {
    if (infinite) {
      L.setX(_paddingLeft);
      I.setX(actualWidth - _paddingRight - I.width());
    } else {
      // Here the label gives way to the left. With width 200, label 60 at x = 70, icon 20 and gap
      // 10, the centred label moves by 15 to 55 and the icon lands at 125; the pair spans 55 to
      // 145.
      if (_horizontalAlign == HORIZONTAL_ALIGN_RIGHT)
        L.setX(L.x() - (I.width() + g));
      else if (_horizontalAlign == HORIZONTAL_ALIGN_CENTER)
        L.setX(L.x() - nearest((I.width() + g) * 0.5));
      I.setX(L.x() + L.width() + g);
    }
  } else if (p == ICON_POSITION_BOTTOM) {
    if (infinite) {
      L.setY(_paddingTop);
      I.setY(actualHeight - _paddingBottom - I.height());
    } else {
      // The mirror of the top case: the label moves up, by all of icon and gap for bottom
      // alignment and by half for middle, and the icon goes below it.
      if (_verticalAlign == VERTICAL_ALIGN_BOTTOM)
        L.setY(L.y() - (I.height() + g));
      else if (_verticalAlign == VERTICAL_ALIGN_MIDDLE)
        L.setY(L.y() - nearest((I.height() + g) * 0.5));
      I.setY(L.y() + L.height() + g);
    }
  } else if (p == ICON_POSITION_LEFT || p == ICON_POSITION_LEFT_BASELINE) {
    if (infinite) {
      I.setX(_paddingLeft);
      L.setX(actualWidth - _paddingRight - L.width());
    } else {
      // With left alignment the label moves right by icon and gap, so the icon ends exactly at the
      // left padding. With right alignment the label stays and the icon is set before it.
      if (_horizontalAlign == HORIZONTAL_ALIGN_LEFT)
        L.setX(L.x() + g + I.width());
      else if (_horizontalAlign == HORIZONTAL_ALIGN_CENTER)
        L.setX(L.x() + nearest((g + I.width()) * 0.5));
      I.setX(L.x() - g - I.width());
    }
  }
  // The icon is aligned by its own height, not by the label's, so both are centred separately when
  // their heights differ.
  if (p == ICON_POSITION_LEFT || p == ICON_POSITION_RIGHT) {
    if (_verticalAlign == VERTICAL_ALIGN_TOP)
      I.setY(_paddingTop);
    else if (_verticalAlign == VERTICAL_ALIGN_BOTTOM)
      I.setY(actualHeight - _paddingBottom - I.height());
    else
      I.setY(_paddingTop +
             nearest((actualHeight - _paddingTop - _paddingBottom - I.height()) * 0.5));
  } else if (p == ICON_POSITION_LEFT_BASELINE || p == ICON_POSITION_RIGHT_BASELINE) {
    // Puts the icon's lower edge on the text baseline: label y 40, baseline 15 and icon height 20
    // give y = 35, and 35 + 20 = 55 = 40 + 15. The vertical alignment acts only through the
    // label's position.
    I.setY(L.y() + _labelTextRenderer->baseline() - I.height());
  } else {
    // For an icon above or below, x is aligned by the icon's own width; the label already has its
    // x from positionSingleChild.
    if (_horizontalAlign == HORIZONTAL_ALIGN_LEFT)
      I.setX(_paddingLeft);
    else if (_horizontalAlign == HORIZONTAL_ALIGN_RIGHT)
      I.setX(actualWidth - _paddingRight - I.width());
    else
      I.setX(_paddingLeft +
             nearest((actualWidth - _paddingLeft - _paddingRight - I.width()) * 0.5));
  }
}

}  // namespace widgets::controls
