/*
 * Draws and drives an editable text field: a text editor child does the typing, while the control
 * keeps the text, the state name, the skins, the icon and an optional prompt around it. Setters
 * only store a value and raise an invalidation flag; draw later reads the flags, rebuilds or
 * updates the children, measures, lays out and then carries out focus and selection requests that
 * had to wait. Text flows both ways, from _text into the editor during draw and from the editor's
 * change event back through setText, with _ignoreTextChanges muting the control's own writes.
 * Focus also runs both ways between the editor's events and the focus manager, and
 * _textEditorHasFocus stops the two from calling each other in circles.
 */
#include "widgets/controls/TextInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/core/Utf16.h"
#include "host/errors/IllegalOperationError.h"
#include "host/ui/Mouse.h"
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
using host::geom::Point;

// Shared by all instances and null until someone assigns it; resetForTests makes it null again.
host::Ref<skins::IStyleProvider> TextInput::globalStyleProvider;

namespace {
// The larger of two numbers where NaN wins, as the measurement asks.
double maxOrNaN(double a, double b) {
  // std::max alone would not do: it returns its first argument when a comparison with NaN is
  // false, so max(80, NaN) gives 80 while max(NaN, 80) gives NaN. The explicit test makes the
  // result independent of the order.
  if (std::isnan(a) || std::isnan(b)) return host::kNaN;
  return std::max(a, b);
}
}  // namespace

// The original skin sizes start as NaN, meaning that no size is known yet; autoSizeIfNeeded turns
// a NaN result into 0.
TextInput::TextInput()
    : _skinSelector(host::make<skins::StateValueSelector>()),
      _iconSelector(host::make<skins::StateValueSelector>()),
      _originalSkinWidth(host::kNaN),
      _originalSkinHeight(host::kNaN) {
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &TextInput::textInput_touchHandler));
  // Leaving the stage can cut off a touch or a hover midway, so the focus, touch and cursor state
  // is reset there.
  addEventListener(Event::REMOVED_FROM_STAGE,
                   host::Function(this, &TextInput::textInput_removedFromStageHandler));
}

TextInput::~TextInput() = default;

// The table is built once, on the first call, and maps property names to the accessors below, so
// writing by name runs the same equality checks and invalidation as calling the setter.
const host::ClassInfo& TextInput::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls::TextInput", &WidgetControl::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using T = TextInput;
        // Null is stored as the empty text.
        t.add(host::Property{
            "text", host::PropertyType::String,
            [](const host::Object& o) -> Value { return Value(dynamic_cast<const T&>(o).text()); },
            [](host::Object& o, const Value& v) {
              dynamic_cast<T&>(o).setText(v.isNullish() ? "" : v.toString());
            }});
        // Null means no prompt.
        t.add(host::Property{"prompt", host::PropertyType::String,
                             [](const host::Object& o) -> Value {
                               auto& self = dynamic_cast<const T&>(o);
                               // An absent prompt reads as null and an empty one as "", so the two
                               // stay distinguishable to a caller using names.
                               return self.hasPrompt() ? Value(self.prompt()) : Value(nullptr);
                             },
                             [](host::Object& o, const Value& v) {
                               auto& self = dynamic_cast<T&>(o);
                               if (v.isNullish())
                                 self.clearPrompt();
                               else
                                 self.setPrompt(v.toString());
                             }});
        // Null becomes the empty text, which switches off the typical text measurement in
        // autoSizeIfNeeded.
        t.add(host::Property{"typicalText", host::PropertyType::String,
                             [](const host::Object& o) -> Value {
                               return Value(dynamic_cast<const T&>(o).typicalText());
                             },
                             [](host::Object& o, const Value& v) {
                               dynamic_cast<T&>(o).setTypicalText(v.isNullish() ? ""
                                                                                : v.toString());
                             }});
        t.add(host::Property{"restrict", host::PropertyType::String,
                             [](const host::Object& o) -> Value {
                               return Value(dynamic_cast<const T&>(o).restrict());
                             },
                             [](host::Object& o, const Value& v) {
                               dynamic_cast<T&>(o).setRestrict(v.isNullish() ? "" : v.toString());
                             }});
        t.add("maxChars", &T::maxChars, &T::setMaxChars);
        t.add("displayAsPassword", &T::displayAsPassword, &T::setDisplayAsPassword);
        t.add("isEditable", &T::isEditable, &T::setIsEditable);
        t.add("textEditorFactory", &T::textEditorFactory, &T::setTextEditorFactory);
        t.add("promptFactory", &T::promptFactory, &T::setPromptFactory);
        t.add("textEditorProperties", &T::textEditorProperties, &T::setTextEditorProperties);
        t.add("promptProperties", &T::promptProperties, &T::setPromptProperties);
        t.add("backgroundSkin", &T::backgroundSkin, &T::setBackgroundSkin);
        t.add("backgroundEnabledSkin", &T::backgroundEnabledSkin, &T::setBackgroundEnabledSkin);
        t.add("backgroundFocusedSkin", &T::backgroundFocusedSkin, &T::setBackgroundFocusedSkin);
        t.add("backgroundDisabledSkin", &T::backgroundDisabledSkin, &T::setBackgroundDisabledSkin);
        t.add("stateToSkinFunction", &T::stateToSkinFunction, &T::setStateToSkinFunction);
        t.add("defaultIcon", &T::defaultIcon, &T::setDefaultIcon);
        t.add("enabledIcon", &T::enabledIcon, &T::setEnabledIcon);
        t.add("disabledIcon", &T::disabledIcon, &T::setDisabledIcon);
        t.add("focusedIcon", &T::focusedIcon, &T::setFocusedIcon);
        t.add("stateToIconFunction", &T::stateToIconFunction, &T::setStateToIconFunction);
        t.add("gap", &T::gap, &T::setGap);
        t.add("padding", &T::padding, &T::setPadding);
        t.add("paddingTop", &T::paddingTop, &T::setPaddingTop);
        t.add("paddingRight", &T::paddingRight, &T::setPaddingRight);
        t.add("paddingBottom", &T::paddingBottom, &T::setPaddingBottom);
        t.add("paddingLeft", &T::paddingLeft, &T::setPaddingLeft);
        t.add("verticalAlign", &T::verticalAlign, &T::setVerticalAlign);
        // This property and the three after it are registered with a getter alone, so they can't
        // be written by name.
        t.add("baseline", &T::baseline);
        t.add("hasFocus", &T::hasFocus);
        t.add("selectionBeginIndex", &T::selectionBeginIndex);
        t.add("selectionEndIndex", &T::selectionEndIndex);
      });
  return info;
}
const host::ClassInfo& TextInput::classInfo() const { return staticClassInfo(); }

void TextInput::resetForTests() { globalStyleProvider = nullptr; }

// ---- properties

bool TextInput::hasFocus() const {
  // With a focus manager the base class answers; without one, the flag kept by the editor's focus
  // events is the only record.
  if (focusManager()) return WidgetControl::hasFocus();
  return _textEditorHasFocus;
}

// The new name must be in _stateNames, otherwise ArgumentError is thrown and the old state stays.
// A change leads the next draw to choose the skin and icon again and to pass the enabled flag to
// the children.
void TextInput::setCurrentState(const std::string& value) {
  if (_currentState == value) return;
  if (std::find(_stateNames.begin(), _stateNames.end(), value) == _stateNames.end())
    throw host::ArgumentError("Invalid state: " + value + ".");
  _currentState = value;
  invalidate(INVALIDATION_FLAG_STATE);
}

// CHANGE is dispatched at once, while the editor gets the text only at the next draw, so a
// listener must read the text from this control. Typing arrives here too, through
// textEditor_changeHandler, and the equality test ends the round trip when the text is already
// stored.
void TextInput::setText(const std::string& value) {
  if (_text == value) return;
  _text = value;
  invalidate(INVALIDATION_FLAG_DATA);
  dispatchEventWith(Event::CHANGE);
}

// Measured from the control's top: an editor at y 10 with its own baseline at 14 gives 24. The y
// comes from the last layoutChildren, and before the first editor exists the result is 0.
double TextInput::baseline() const {
  DisplayObject* editor = editorObject();
  if (!editor) return 0;
  return editor->y() + _textEditor->baseline();
}

void TextInput::setPrompt(const std::string& value) {
  // _hasPrompt is part of the test because a cleared prompt leaves _prompt empty: setting "" after
  // clearPrompt must still count as a change.
  if (_hasPrompt && _prompt == value) return;
  _prompt = value;
  _hasPrompt = true;
  invalidate(INVALIDATION_FLAG_STYLES);
}

// The renderer is kept, not destroyed: the next draw hides it because _hasPrompt is false, and a
// later setPrompt can use it again.
void TextInput::clearPrompt() {
  if (!_hasPrompt) return;
  _prompt.clear();
  _hasPrompt = false;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextInput::setTypicalText(const std::string& value) {
  if (_typicalText == value) return;
  _typicalText = value;
  invalidate(INVALIDATION_FLAG_DATA);
}

// The limit is handed to the editor at the next draw; text already stored in _text, or set later
// through setText, is not cut here.
void TextInput::setMaxChars(int32_t value) {
  if (_maxChars == value) return;
  _maxChars = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextInput::setRestrict(const std::string& value) {
  if (_restrict == value) return;
  _restrict = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextInput::setDisplayAsPassword(bool value) {
  if (_displayAsPassword == value) return;
  _displayAsPassword = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextInput::setIsEditable(bool value) {
  if (_isEditable == value) return;
  _isEditable = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

// The next draw throws the present editor away and makes a new one. The text survives because draw
// copies _text into the new editor.
void TextInput::setTextEditorFactory(const host::Function& value) {
  if (_textEditorFactory == value) return;
  _textEditorFactory = value;
  invalidate(INVALIDATION_FLAG_TEXT_EDITOR);
}

void TextInput::setPromptFactory(const host::Function& value) {
  if (_promptFactory == value) return;
  _promptFactory = value;
  invalidate(INVALIDATION_FLAG_PROMPT_FACTORY);
}

// Made on first read, so controls that never use it carry no proxy. The const_cast is needed
// because the change callback must call a non-const method on this object.
core::PropertyProxy* TextInput::textEditorProperties() const {
  if (!_textEditorProperties) {
    auto* self = const_cast<TextInput*>(this);
    _textEditorProperties =
        host::make<core::PropertyProxy>(host::Function(self, &TextInput::childProperties_onChange));
  }
  return _textEditorProperties.get();
}

core::PropertyProxy* TextInput::promptProperties() const {
  if (!_promptProperties) {
    auto* self = const_cast<TextInput*>(this);
    _promptProperties =
        host::make<core::PropertyProxy>(host::Function(self, &TextInput::childProperties_onChange));
  }
  return _promptProperties.get();
}

// Takes either a proxy, which is then shared with the caller, or another value that fromObject
// converts. Setting the proxy already in the slot does nothing.
void TextInput::replaceProxy(Ref<core::PropertyProxy>& slot, const Value& value) {
  Ref<core::PropertyProxy> proxy = value.as<core::PropertyProxy>();
  if (proxy && proxy == slot) return;
  if (!proxy) proxy = core::PropertyProxy::fromObject(value);
  const host::Function callback(this, &TextInput::childProperties_onChange);
  // The old proxy may live on in other hands, so it must stop calling this control. The callback
  // is found by equality, which is why the same object and method pair is used to remove and to
  // add.
  if (slot) slot->removeOnChangeCallback(callback);
  slot = proxy;
  slot->addOnChangeCallback(callback);
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextInput::setTextEditorProperties(const Value& value) {
  replaceProxy(_textEditorProperties, value);
}
void TextInput::setPromptProperties(const Value& value) { replaceProxy(_promptProperties, value); }

// Serves both proxies. The changed name is ignored: the next draw copies all names of both proxies
// again.
void TextInput::childProperties_onChange(core::PropertyProxy*, const std::string&) {
  invalidate(INVALIDATION_FLAG_STYLES);
}

// "default" stands for the selector's default value.
DisplayObject* TextInput::storedSkin(const char* state) const {
  const Value value = std::string_view(state) == "default" ? _skinSelector->defaultValue
                                                           : _skinSelector->getValueForState(state);
  // An unset state holds no object, and the cast of a null pointer is null, so "nothing stored"
  // reads as null.
  return dynamic_cast<DisplayObject*>(value.objectPointer());
}

// Shared by the background and icon setters. The flag must match what draw tests: backgrounds pass
// the skin flag for refreshBackgroundSkin, icons pass the styles flag for refreshIcon. The
// displayed object is not touched here; it is exchanged in the next draw.
void TextInput::storeSkin(skins::StateValueSelector& selector, const char* state,
                          const Ref<DisplayObject>& value, const char* flag) {
  const bool isDefault = std::string_view(state) == "default";
  const Value stored = isDefault ? selector.defaultValue : selector.getValueForState(state);
  // Compared by object identity, so storing null where nothing is stored causes no redraw.
  if (dynamic_cast<DisplayObject*>(stored.objectPointer()) == value.get()) return;
  if (isDefault)
    selector.defaultValue = Value(value);
  else
    selector.setValueForState(Value(value), state);
  invalidate(flag);
}

namespace {
// The lookup of storedSkin for a selector given by the caller; the icon getters use it with
// _iconSelector.
DisplayObject* storedIn(const skins::StateValueSelector& selector, const char* state) {
  const Value value = std::string_view(state) == "default" ? selector.defaultValue
                                                           : selector.getValueForState(state);
  return dynamic_cast<DisplayObject*>(value.objectPointer());
}
}  // namespace

DisplayObject* TextInput::backgroundSkin() const { return storedSkin("default"); }
void TextInput::setBackgroundSkin(const Ref<DisplayObject>& v) {
  storeSkin(*_skinSelector, "default", v, INVALIDATION_FLAG_SKIN);
}
DisplayObject* TextInput::backgroundEnabledSkin() const { return storedSkin(STATE_ENABLED); }
void TextInput::setBackgroundEnabledSkin(const Ref<DisplayObject>& v) {
  storeSkin(*_skinSelector, STATE_ENABLED, v, INVALIDATION_FLAG_SKIN);
}
DisplayObject* TextInput::backgroundFocusedSkin() const { return storedSkin(STATE_FOCUSED); }
void TextInput::setBackgroundFocusedSkin(const Ref<DisplayObject>& v) {
  storeSkin(*_skinSelector, STATE_FOCUSED, v, INVALIDATION_FLAG_SKIN);
}
DisplayObject* TextInput::backgroundDisabledSkin() const { return storedSkin(STATE_DISABLED); }
void TextInput::setBackgroundDisabledSkin(const Ref<DisplayObject>& v) {
  storeSkin(*_skinSelector, STATE_DISABLED, v, INVALIDATION_FLAG_SKIN);
}
DisplayObject* TextInput::defaultIcon() const { return storedIn(*_iconSelector, "default"); }
void TextInput::setDefaultIcon(const Ref<DisplayObject>& v) {
  storeSkin(*_iconSelector, "default", v, INVALIDATION_FLAG_STYLES);
}
DisplayObject* TextInput::enabledIcon() const { return storedIn(*_iconSelector, STATE_ENABLED); }
void TextInput::setEnabledIcon(const Ref<DisplayObject>& v) {
  storeSkin(*_iconSelector, STATE_ENABLED, v, INVALIDATION_FLAG_STYLES);
}
DisplayObject* TextInput::disabledIcon() const { return storedIn(*_iconSelector, STATE_DISABLED); }
void TextInput::setDisabledIcon(const Ref<DisplayObject>& v) {
  storeSkin(*_iconSelector, STATE_DISABLED, v, INVALIDATION_FLAG_STYLES);
}
DisplayObject* TextInput::focusedIcon() const { return storedIn(*_iconSelector, STATE_FOCUSED); }
void TextInput::setFocusedIcon(const Ref<DisplayObject>& v) {
  storeSkin(*_iconSelector, STATE_FOCUSED, v, INVALIDATION_FLAG_STYLES);
}

// While set, this function replaces the selector altogether, so the background skins stored by
// state are not consulted; see chooseForState.
void TextInput::setStateToSkinFunction(const host::Function& v) {
  if (_stateToSkinFunction == v) return;
  _stateToSkinFunction = v;
  invalidate(INVALIDATION_FLAG_SKIN);
}
void TextInput::setStateToIconFunction(const host::Function& v) {
  if (_stateToIconFunction == v) return;
  _stateToIconFunction = v;
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TextInput::setGap(double v) { setStyleNumber(_gap, v); }
// Goes through the four side setters, so each side is compared and stored in the same way as when
// set alone.
void TextInput::setPadding(double value) {
  setPaddingTop(value);
  setPaddingRight(value);
  setPaddingBottom(value);
  setPaddingLeft(value);
}
void TextInput::setPaddingTop(double v) { setStyleNumber(_paddingTop, v); }
void TextInput::setPaddingRight(double v) { setStyleNumber(_paddingRight, v); }
void TextInput::setPaddingBottom(double v) { setStyleNumber(_paddingBottom, v); }
void TextInput::setPaddingLeft(double v) { setStyleNumber(_paddingLeft, v); }
void TextInput::setVerticalAlign(const std::string& value) {
  if (_verticalAlign == value) return;
  _verticalAlign = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}

// ---- drawing

DisplayObject* TextInput::editorObject() const {
  // The editor is held by its interface, so a cast across to the display object is needed. Null
  // before the first editor is made.
  return dynamic_cast<DisplayObject*>(_textEditor.get());
}
DisplayObject* TextInput::promptObject() const {
  return dynamic_cast<DisplayObject*>(_promptTextRenderer.get());
}
bool TextInput::isMultilineEditor() const {
  // Being multiline is an optional interface: an editor that doesn't implement it counts as
  // single-line.
  auto* multiline = dynamic_cast<core::IMultilineTextEditor*>(_textEditor.get());
  return multiline && multiline->multiline();
}

// The order of the steps matters: children are created before properties are set on them, skins
// and icon are chosen before measuring, and the size is fixed before layout. The editor is used
// without a null test, so the first draw must arrive with the text editor flag set.
void TextInput::draw() {
  const bool stateInvalid = isInvalid(INVALIDATION_FLAG_STATE);
  const bool stylesInvalid = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool dataInvalid = isInvalid(INVALIDATION_FLAG_DATA);
  const bool skinInvalid = isInvalid(INVALIDATION_FLAG_SKIN);
  bool sizeInvalid = isInvalid(INVALIDATION_FLAG_SIZE);
  const bool textEditorInvalid = isInvalid(INVALIDATION_FLAG_TEXT_EDITOR);
  const bool promptFactoryInvalid = isInvalid(INVALIDATION_FLAG_PROMPT_FACTORY);
  const bool focusInvalid = isInvalid(INVALIDATION_FLAG_FOCUS);

  if (textEditorInvalid) createTextEditor();
  // The second condition covers a prompt set for the first time: setPrompt raises only the styles
  // flag, not the factory flag.
  if (promptFactoryInvalid || (_hasPrompt && !_promptTextRenderer)) createPrompt();
  if (textEditorInvalid || stylesInvalid) refreshTextEditorProperties();
  if (promptFactoryInvalid || stylesInvalid) refreshPromptProperties();
  // A new editor starts without the control's text, so replacing it needs the copy even when the
  // text hasn't changed.
  if (textEditorInvalid || dataInvalid) {
    // The editor may report the write as a change, which must not come back into setText. The old
    // flag value is restored rather than false, so nested use stays muted.
    const bool oldIgnore = _ignoreTextChanges;
    _ignoreTextChanges = true;
    _textEditor->setText(_text);
    _ignoreTextChanges = oldIgnore;
  }
  if (_promptTextRenderer) {
    // The prompt "Name" shows while the text is empty and disappears once the text is "A"; an
    // empty prompt is never shown.
    if (promptFactoryInvalid || dataInvalid || stylesInvalid)
      promptObject()->setVisible(_hasPrompt && !_prompt.empty() && _text.empty());
    if (promptFactoryInvalid || stateInvalid) _promptTextRenderer->setIsEnabled(isEnabled());
  }
  if (textEditorInvalid || stateInvalid) {
    _textEditor->setIsEnabled(isEnabled());
    // A disabled control leaves its touch handler early and would not see the pointer go, so the
    // saved cursor is put back here.
    if (!isEnabled() && host::ui::Mouse::supportsNativeCursor()) restoreMouseCursor();
  }
  if (stateInvalid || skinInvalid) refreshBackgroundSkin();
  if (stateInvalid || stylesInvalid) refreshIcon();
  // The call stands first in the expression so that it runs even when the size flag is already
  // set; the other way round, || would skip the measurement.
  sizeInvalid = autoSizeIfNeeded() || sizeInvalid;
  layoutChildren();
  if (sizeInvalid || focusInvalid) refreshFocusIndicator();
  // Comes last because focus and selection need an editor that already holds the current text and
  // size.
  doPendingActions();
}

// The four listeners removed from the old editor must match the four added to the new one, so an
// event added below needs its removal above.
void TextInput::createTextEditor() {
  if (_textEditor) {
    // The local reference keeps the old editor alive after removeChild, since the listeners are
    // taken off it afterwards.
    Ref<core::ITextEditor> old = std::move(_textEditor);
    auto* object = dynamic_cast<DisplayObject*>(old.get());
    removeChild(Ref<DisplayObject>(object), true);
    object->removeEventListener(Event::CHANGE,
                                host::Function(this, &TextInput::textEditor_changeHandler));
    object->removeEventListener(events::WidgetEventType::ENTER,
                                host::Function(this, &TextInput::textEditor_enterHandler));
    object->removeEventListener(events::WidgetEventType::FOCUS_IN,
                                host::Function(this, &TextInput::textEditor_focusInHandler));
    object->removeEventListener(events::WidgetEventType::FOCUS_OUT,
                                host::Function(this, &TextInput::textEditor_focusOutHandler));
  }
  Ref<core::ITextEditor> editor = core::makeChild<core::ITextEditor>(
      _textEditorFactory, defaultTextEditorFactory,
      {"TextInput", "textEditorFactory", "text editor", "text editor", "defaultTextEditorFactory"});
  auto* object = dynamic_cast<DisplayObject*>(editor.get());
  // The field and the listeners are in place before addChild, so an event sent while the editor is
  // being added finds both.
  _textEditor = editor;
  object->addEventListener(Event::CHANGE,
                           host::Function(this, &TextInput::textEditor_changeHandler));
  object->addEventListener(events::WidgetEventType::ENTER,
                           host::Function(this, &TextInput::textEditor_enterHandler));
  object->addEventListener(events::WidgetEventType::FOCUS_IN,
                           host::Function(this, &TextInput::textEditor_focusInHandler));
  object->addEventListener(events::WidgetEventType::FOCUS_OUT,
                           host::Function(this, &TextInput::textEditor_focusOutHandler));
  addChild(Ref<DisplayObject>(object));
}

// Drops the old renderer first. Without a prompt the field then stays null, and draw calls this
// again once a prompt is set, using the factory of that moment.
void TextInput::createPrompt() {
  if (_promptTextRenderer) {
    Ref<core::ITextRenderer> old = std::move(_promptTextRenderer);
    removeChild(Ref<DisplayObject>(dynamic_cast<DisplayObject*>(old.get())), true);
  }
  if (!_hasPrompt) return;
  _promptTextRenderer = core::makeChild<core::ITextRenderer>(
      _promptFactory, defaultTextRendererFactory,
      {"TextInput", "promptFactory", "prompt", "text renderer", "defaultTextRendererFactory"});
  addChild(Ref<DisplayObject>(dynamic_cast<DisplayObject*>(_promptTextRenderer.get())));
}

namespace {
// A null proxy means nobody has read or set the properties, so there is nothing to copy. The loop
// runs over its own copy of the names, so a setter that changes the proxy can't disturb it.
void copyProperties(DisplayObject& target, core::PropertyProxy* proxy) {
  if (!proxy) return;
  for (const std::string& name : std::vector<std::string>(proxy->names()))
    target.setProperty(name, proxy->getProperty(name));
}
}  // namespace

// The proxy is copied last and so wins over the control's own values: with maxChars 10 here and a
// maxChars of 20 in the proxy, the editor is left with 20. The field is read directly, as the
// getter would create a proxy.
void TextInput::refreshTextEditorProperties() {
  _textEditor->setDisplayAsPassword(_displayAsPassword);
  _textEditor->setMaxChars(_maxChars);
  _textEditor->setRestrict(_restrict);
  _textEditor->setIsEditable(_isEditable);
  copyProperties(*editorObject(), _textEditorProperties.get());
}

// The prompt's text is set before the proxy's properties, so a property of the proxy can override
// it.
void TextInput::refreshPromptProperties() {
  if (!_promptTextRenderer) return;
  _promptTextRenderer->setText(_prompt);
  copyProperties(*promptObject(), _promptProperties.get());
}

// The function, when set, decides alone, with no fallback to the selector if it returns nothing.
// Both receive the control, the state name and the object now in use, which lets them return that
// object again.
Ref<DisplayObject> TextInput::chooseForState(const host::Function& stateTo,
                                             skins::StateValueSelector& selector,
                                             DisplayObject* old) {
  return core::stateDisplayObject(stateTo ? stateTo(Value(this), Value(_currentState), Value(old))
                                          : selector.updateValue(this, _currentState, Value(old)));
}

// The original sizes kept here act as the minimum width and height in autoSizeIfNeeded, so this
// must run before measuring.
void TextInput::refreshBackgroundSkin() {
  core::showStateSkin(
      *this, _currentBackground,
      chooseForState(_stateToSkinFunction, *_skinSelector, _currentBackground.get()),
      _originalSkinWidth, _originalSkinHeight);
}

// The editor is passed along, so it must exist by now; draw creates it earlier.
void TextInput::refreshIcon() {
  core::showStateIcon(*this, _currentIcon,
                      chooseForState(_stateToIconFunction, *_iconSelector, _currentIcon.get()),
                      isEnabled(), editorObject());
}

// Sizes the control along the axes without an explicit size, where NaN means not set. With both
// set it returns false without measuring anything.
bool TextInput::autoSizeIfNeeded() {
  const bool needsWidth = std::isnan(explicitWidth);
  const bool needsHeight = std::isnan(explicitHeight);
  if (!needsWidth && !needsHeight) return false;
  DisplayObject* editor = editorObject();
  double typicalWidth = 0;
  double typicalHeight = 0;
  double oldEditorWidth = 0;
  double oldEditorHeight = 0;
  const bool measuredTypical = !_typicalText.empty();
  // Measures by lending the editor the typical text with its size released to NaN, then putting
  // _text back. The old size is noted first because setSize overwrites it.
  if (measuredTypical) {
    oldEditorWidth = editor->width();
    oldEditorHeight = editor->height();
    const bool oldIgnore = _ignoreTextChanges;
    // Without the flag, the editor's change event for the borrowed text would reach setText and
    // overwrite what the user typed.
    _ignoreTextChanges = true;
    _textEditor->setSize(host::kNaN, host::kNaN);
    _textEditor->setText(_typicalText);
    Point point;
    _textEditor->measureText(&point);
    _textEditor->setText(_text);
    _ignoreTextChanges = oldIgnore;
    typicalWidth = point.x;
    typicalHeight = point.y;
  }
  // The prompt can only enlarge the result: with a typical width of 80 and a prompt of 120, 120 is
  // used.
  if (_hasPrompt && _promptTextRenderer) {
    _promptTextRenderer->setSize(host::kNaN, host::kNaN);
    Point point;
    _promptTextRenderer->measureText(&point);
    typicalWidth = std::max(typicalWidth, point.x);
    typicalHeight = std::max(typicalHeight, point.y);
  }
  double newWidth = explicitWidth;
  if (needsWidth) {
    // A text width of 120 with 10 of padding on each side needs 140; a skin of 200 raises that to
    // 200. If the skin's size is NaN, the sum is NaN too and the width becomes 0.
    newWidth = maxOrNaN(_originalSkinWidth, typicalWidth + _paddingLeft + _paddingRight);
    if (std::isnan(newWidth)) newWidth = 0;
  }
  double newHeight = explicitHeight;
  if (needsHeight) {
    newHeight = maxOrNaN(_originalSkinHeight, typicalHeight + _paddingTop + _paddingBottom);
    if (std::isnan(newHeight)) newHeight = 0;
  }
  // The same two cases in which layoutChildren gives the editor a fixed height. The size released
  // for measuring is restored here; in the other cases layoutChildren sets the height to NaN
  // itself.
  if (measuredTypical && (_verticalAlign == VERTICAL_ALIGN_JUSTIFY || isMultilineEditor())) {
    editor->setWidth(oldEditorWidth);
    editor->setHeight(oldEditorHeight);
  }
  return setSizeInternal(newWidth, newHeight, false);
}

// Places the children from actualWidth and actualHeight, so the size must be settled before.
// Horizontally the icon comes first and the text takes the rest; vertically the editor and the
// prompt share one baseline, so the prompt sits where typed text will appear.
void TextInput::layoutChildren() {
  if (_currentBackground) {
    _currentBackground->setVisible(true);
    _currentBackground->setTouchable(true);
    _currentBackground->setWidth(actualWidth);
    _currentBackground->setHeight(actualHeight);
  }
  // The icon's width and height are read below, so a control used as an icon must settle its size
  // first.
  if (auto* validating = dynamic_cast<core::IValidating*>(_currentIcon.get()))
    validating->validate();
  DisplayObject* editor = editorObject();
  DisplayObject* prompt = promptObject();
  double textX = _paddingLeft;
  if (_currentIcon) {
    _currentIcon->setX(_paddingLeft);
    // With padding 10, an icon 16 wide and a gap of 4, the text starts at 30; in a control 200
    // wide with 10 of right padding, the editor is then 160 wide.
    textX = _currentIcon->x() + _currentIcon->width() + _gap;
  }
  editor->setX(textX);
  if (prompt) prompt->setX(textX);
  editor->setWidth(actualWidth - _paddingRight - editor->x());
  if (prompt) prompt->setWidth(actualWidth - _paddingRight - prompt->x());
  const bool fillHeight = isMultilineEditor() || _verticalAlign == VERTICAL_ALIGN_JUSTIFY;
  // NaN lets the editor take its natural height, which the vertical alignment below then works
  // with.
  editor->setHeight(fillHeight ? actualHeight - _paddingTop - _paddingBottom : host::kNaN);
  // Validated here because the heights and baselines read next depend on the width just set.
  _textEditor->validate();
  if (_promptTextRenderer) _promptTextRenderer->validate();

  double biggestHeight = editor->height();
  double biggestBaseline = _textEditor->baseline();
  double promptBaseline = 0;
  if (prompt) {
    promptBaseline = _promptTextRenderer->baseline();
    // The deeper baseline leads: with 20 for the editor and 16 for the prompt, the prompt is
    // placed 4 lower than the editor.
    biggestBaseline = std::max(biggestBaseline, promptBaseline);
    biggestHeight = std::max(biggestHeight, prompt->height());
  }
  const double available = actualHeight - _paddingTop - _paddingBottom;
  const double editorBaseline = _textEditor->baseline();
  if (fillHeight || _verticalAlign == VERTICAL_ALIGN_TOP) {
    // With a top padding of 5 and baselines of 20 and 16, the editor goes to 5 and the prompt to
    // 9, so both baselines fall on 25.
    editor->setY(_paddingTop + biggestBaseline - editorBaseline);
    if (prompt) {
      prompt->setY(_paddingTop + biggestBaseline - promptBaseline);
      // The height is measured from the prompt's shifted y, so its lower edge still ends at the
      // bottom padding.
      if (fillHeight) prompt->setHeight(actualHeight - prompt->y() - _paddingBottom);
    }
    if (_currentIcon) _currentIcon->setY(_paddingTop);
  } else if (_verticalAlign == VERTICAL_ALIGN_BOTTOM) {
    // The y of the shared baseline, not of a top edge: with height 100, bottom padding 10, tallest
    // child 30 and baseline 20 it is 80, so an editor with that baseline starts at 60 and ends at
    // 90.
    const double top = actualHeight - _paddingBottom - biggestHeight + biggestBaseline;
    editor->setY(top - editorBaseline);
    if (prompt) prompt->setY(top - promptBaseline);
    if (_currentIcon) _currentIcon->setY(actualHeight - _paddingBottom - _currentIcon->height());
  } else {
    // Taken for any alignment not handled above. With 90 available, a tallest child of 30 and a
    // top padding of 5, the block starts at 35. The icon is centred by its own height instead.
    const double middle = _paddingTop + (available - biggestHeight) / 2;
    editor->setY(biggestBaseline - editorBaseline + middle);
    if (prompt) prompt->setY(biggestBaseline - promptBaseline + middle);
    if (_currentIcon) _currentIcon->setY(_paddingTop + (available - _currentIcon->height()) / 2);
  }
}

// ---- focus, touch and selection

bool TextInput::isFocusEnabled() const { return _isEditable && WidgetControl::isFocusEnabled(); }

// The base class stores the value first, since isEnabled is read back to derive the state name.
// Being disabled outranks having focus.
void TextInput::setIsEnabled(bool value) {
  WidgetControl::setIsEnabled(value);
  if (!isEnabled())
    setCurrentState(STATE_DISABLED);
  else if (WidgetControl::hasFocus())
    setCurrentState(STATE_FOCUSED);
  else
    setCurrentState(STATE_ENABLED);
}

// Hiding cancels a waiting focus request, which draw would otherwise carry out on a hidden
// control, and takes focus from the editor before the base class hides it.
void TextInput::setVisible(bool value) {
  if (!value) {
    _isWaitingToSetFocus = false;
    if (_textEditorHasFocus) _textEditor->clearFocus();
  }
  WidgetControl::setVisible(value);
}

int32_t TextInput::selectionBeginIndex() const {
  // A range that still waits for draw is reported as if already applied; -1 means none is waiting.
  // Without an editor or a waiting range the result is 0.
  if (_pendingSelectionBeginIndex >= 0) return _pendingSelectionBeginIndex;
  return _textEditor ? _textEditor->selectionBeginIndex() : 0;
}

int32_t TextInput::selectionEndIndex() const {
  if (_pendingSelectionEndIndex >= 0) return _pendingSelectionEndIndex;
  return _textEditor ? _textEditor->selectionEndIndex() : 0;
}

void TextInput::setFocus() {
  // During a touch the request is dropped, not delayed: the touch handler focuses the editor
  // itself and can pass it the touched position.
  if (_textEditorHasFocus || !visible() || _touchPointID >= 0) return;
  if (_textEditor) {
    _isWaitingToSetFocus = false;
    _textEditor->setFocus();
  } else {
    _isWaitingToSetFocus = true;
    // draw doesn't test this flag; raising it only makes a validation happen, in which
    // doPendingActions sees the waiting request.
    invalidate(INVALIDATION_FLAG_SELECTED);
  }
}

// Cancels a waiting request too, so a setFocus made before the editor existed doesn't take effect
// later.
void TextInput::clearFocus() {
  _isWaitingToSetFocus = false;
  if (_textEditor && _textEditorHasFocus) _textEditor->clearFocus();
}

void TextInput::selectRange(int32_t beginIndex, int32_t endIndex) {
  // A negative end means a caret without a selection: (3, -1) becomes (3, 3).
  if (endIndex < 0) endIndex = beginIndex;
  if (beginIndex < 0) {
    throw host::RangeError("Expected start index >= 0. Received " + std::to_string(beginIndex) +
                           ".");
  }
  // Indices count UTF-16 units, not bytes of the string, so a character outside the basic plane
  // counts as 2.
  const int32_t length = static_cast<int32_t>(host::utf16Length(_text));
  if (endIndex > length) {
    throw host::RangeError("Expected end index <= " + std::to_string(length) + ". Received " +
                           std::to_string(endIndex) + ".");
  }
  // Applied at once only when the editor is known to hold the current text. isValidating lets the
  // call from doPendingActions through; without it the range would be queued again during draw.
  // Older waiting values are dropped so they can't replace this range later.
  if (_textEditor && (isValidating() || !isInvalid())) {
    _pendingSelectionBeginIndex = -1;
    _pendingSelectionEndIndex = -1;
    _textEditor->selectRange(beginIndex, endIndex);
    return;
  }
  // The editor is missing or out of date, so the range waits for the next draw.
  _pendingSelectionBeginIndex = beginIndex;
  _pendingSelectionEndIndex = endIndex;
  invalidate(INVALIDATION_FLAG_SELECTED);
}

// Selects the whole text when the focus is shown, and does nothing unless the manager's focus is
// this control.
void TextInput::showFocus() {
  core::IFocusManager* manager = focusManager();
  if (!manager || manager->focus() != this) return;
  selectRange(0, static_cast<int32_t>(host::utf16Length(_text)));
  WidgetControl::showFocus();
}

// Answers with the editor for any point inside the hit area, so touches on the icon, the padding
// or the prompt reach the editor too. Before the first editor exists the result is null.
Ref<DisplayObject> TextInput::hitTest(const Point& localPoint, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  if (host::geom::Rectangle* clip = clipRect(); clip && !clip->containsPoint(localPoint))
    return nullptr;
  if (!hitArea().containsPoint(localPoint)) return nullptr;
  return Ref<DisplayObject>(editorObject());
}

void TextInput::doPendingActions() {
  // Focus comes before selection, so the requested range is applied to an editor that has already
  // been given focus.
  if (_isWaitingToSetFocus) {
    _isWaitingToSetFocus = false;
    if (!_textEditorHasFocus) _textEditor->setFocus();
  }
  if (_pendingSelectionBeginIndex >= 0) {
    const int32_t length = static_cast<int32_t>(host::utf16Length(_text));
    // The text may have shortened since the selection was asked for: both ends are kept
    // within it.
    const int32_t start = std::min(_pendingSelectionBeginIndex, length);
    // Both values are copied out before the reset. A range of 2 to 8 on a text since shortened to
    // 5 becomes 2 to 5, which keeps selectRange from throwing.
    int32_t end = _pendingSelectionEndIndex;
    _pendingSelectionBeginIndex = -1;
    _pendingSelectionEndIndex = -1;
    if (end >= 0 && end > length) end = length;
    selectRange(start, end);
  }
}

// Asks the whole stage what lies under the touch, so an object covering the control, or a finger
// that has moved off it, prevents the focus.
void TextInput::setFocusOnTextEditorWithTouch(engine::events::Touch* touch) {
  if (!isFocusEnabled()) return;
  engine::display::Stage* s = stage();
  if (!s) return;
  Point point = touch->getLocation(s);
  Ref<DisplayObject> hit = s->hitTest(point, true);
  const bool isInBounds = hit && contains(hit);
  if (isInBounds && !_textEditorHasFocus) {
    // The editor expects the point in its own coordinates, while the touch was read in the
    // stage's.
    point = editorObject()->globalToLocal(point);
    _isWaitingToSetFocus = false;
    _textEditor->setFocus(&point);
  }
}

// Follows one touch at a time, with its id in _touchPointID and -1 for none; other touches are
// ignored until it ends. A disabled or read-only control forgets the touch it was following.
void TextInput::textInput_touchHandler(engine::events::TouchEvent* event) {
  if (!isEnabled() || !_isEditable) {
    _touchPointID = -1;
    return;
  }
  if (_touchPointID >= 0) {
    Ref<engine::events::Touch> touch = event->getTouch(this, TouchPhase::ENDED, _touchPointID);
    if (!touch) return;
    _touchPointID = -1;
    // The editor chooses the phase in which it takes focus: here when the touch ends, or in the
    // branch below when it begins.
    if (_textEditor && _textEditor->setTouchFocusOnEndedPhase())
      setFocusOnTextEditorWithTouch(touch.get());
    return;
  }
  if (Ref<engine::events::Touch> touch = event->getTouch(this, TouchPhase::BEGAN)) {
    _touchPointID = touch->id();
    if (_textEditor && !_textEditor->setTouchFocusOnEndedPhase())
      setFocusOnTextEditorWithTouch(touch.get());
    return;
  }
  if (event->getTouch(this, TouchPhase::HOVER)) {
    // The cursor is saved only on the first hover; a second save would record the text cursor as
    // the one to return to.
    if (host::ui::Mouse::supportsNativeCursor() && !_hasOldMouseCursor) {
      _oldMouseCursor = host::ui::Mouse::cursor();
      _hasOldMouseCursor = true;
      host::ui::Mouse::setCursor(host::ui::MouseCursor::IBEAM);
    }
    return;
  }
  // Reached when no touch is being followed and none begins or hovers here, which means the
  // pointer has left.
  if (host::ui::Mouse::supportsNativeCursor()) restoreMouseCursor();
}

// Does nothing unless a cursor was saved, so the callers needn't know whether the pointer was over
// the control.
void TextInput::restoreMouseCursor() {
  if (!_hasOldMouseCursor) return;
  host::ui::Mouse::setCursor(_oldMouseCursor);
  _oldMouseCursor.clear();
  _hasOldMouseCursor = false;
}

void TextInput::textInput_removedFromStageHandler(Event*) {
  // Must come before the flag is reset, because clearFocus only reaches the editor while
  // _textEditorHasFocus is true.
  if (!focusManager() && _textEditorHasFocus) clearFocus();
  _textEditorHasFocus = false;
  _isWaitingToSetFocus = false;
  _touchPointID = -1;
  if (host::ui::Mouse::supportsNativeCursor()) restoreMouseCursor();
}

void TextInput::textEditor_changeHandler(Event*) {
  // Writes made by draw and by the measurement are skipped; what remains is a change made in the
  // editor itself.
  if (_ignoreTextChanges) return;
  setText(_textEditor->text());
}

// Repeats the editor's event as the control's own, so listeners needn't know the editor.
void TextInput::textEditor_enterHandler(Event*) {
  dispatchEventWith(events::WidgetEventType::ENTER);
}

void TextInput::textEditor_focusInHandler(Event*) {
  // A hidden control refuses focus by giving it straight back, before any flag or state changes.
  if (!visible()) {
    _textEditor->clearFocus();
    return;
  }
  // Set before the manager is told: if the manager answers by calling focusInHandler, setFocus
  // sees the flag and returns, which ends the loop.
  _textEditorHasFocus = true;
  setCurrentState(STATE_FOCUSED);
  core::IFocusManager* manager = focusManager();
  if (manager && WidgetControl::isFocusEnabled()) {
    manager->setFocus(Ref<core::IFocusDisplayObject>(this));
  } else {
    // Without a manager in charge, the control has to announce the focus itself.
    dispatchEventWith(events::WidgetEventType::FOCUS_IN);
  }
}

void TextInput::textEditor_focusOutHandler(Event*) {
  _textEditorHasFocus = false;
  setCurrentState(isEnabled() ? STATE_ENABLED : STATE_DISABLED);
  core::IFocusManager* manager = focusManager();
  if (manager && WidgetControl::isFocusEnabled()) {
    // If focus has already moved to another control, clearing it here would take it away from that
    // one.
    if (manager->focus() == this) manager->setFocus(nullptr);
  } else {
    dispatchEventWith(events::WidgetEventType::FOCUS_OUT);
  }
}

// The path from the manager to the editor: focus given to the control is passed on to the child
// that takes the typing. Without a manager the event is ignored, since the control then sends it
// itself.
void TextInput::focusInHandler(Event* event) {
  if (!focusManager()) return;
  WidgetControl::focusInHandler(event);
  setFocus();
}

// The counterpart of focusInHandler: when the manager moves focus elsewhere, the editor has to let
// go as well.
void TextInput::focusOutHandler(Event* event) {
  if (!focusManager()) return;
  WidgetControl::focusOutHandler(event);
  if (_textEditor) _textEditor->clearFocus();
}

}  // namespace widgets::controls
