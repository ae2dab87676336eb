/*
 * Edits text through a native input that lies outside the engine's display tree, and shows a
 * bitmap of it while it has no focus. Setters store and invalidate. draw then pushes styles and
 * text to a hidden measuring field and to the native input, takes the size from the measuring
 * field, places the input, renews the bitmap and last applies a waiting focus or selection. Typing
 * comes back through stageText_changeHandler into setText. The input must report "complete" before
 * it can take focus, and requests made earlier are kept.
 */
#include "widgets/controls/text/StageTextTextEditor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/Texture.h"
#include "engine/utils/MatrixUtil.h"
#include "host/core/ClassRegistry.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "host/core/Utf16.h"
#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"
#include "host/events/KeyboardEvent.h"
#include "host/system/Capabilities.h"
#include "widgets/events/WidgetEventType.h"
#include "widgets/text/StageTextField.h"
#include "widgets/utils/geom/matrixToScale.h"

namespace widgets::controls::text {

using engine::core::Engine;
using engine::display::Image;
using host::Ref;
using host::Value;
using host::display::BitmapData;
using host::geom::Matrix;
using host::geom::Point;
using host::geom::Rectangle;

namespace {
// Compared in the key handlers: the first two finish a single-line entry, the third gives up the
// focus.
constexpr uint32_t kEnter = 13;
constexpr uint32_t kNext = 16777230;
constexpr uint32_t kBack = 16777238;
// Magenta with alpha 0: fully transparent.
constexpr uint32_t kClearColor = 0xFF00FF;

// NaN fails both comparisons and comes back unchanged.
double clampToBounds(double value, double minimum, double maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// Passing 0 to rfind makes it match at the start only. The prefixes end in a space, so "Linux 5"
// matches and a bare "Linux" does not.
bool isDesktop(const std::string& os) {
  for (const char* prefix : {"Windows ", "Mac OS ", "Linux "})
    if (os.rfind(prefix, 0) == 0) return true;
  return false;
}

// Counts UTF-16 units rather than bytes: a character outside the basic plane takes four bytes in
// UTF-8 but counts as 2 here.
int32_t textLength(const std::string& text) {
  return static_cast<int32_t>(host::utf16Length(text));
}
}  // namespace

StageTextTextEditor::StageTextTextEditor() {
  // Decided once for the life of the editor. refreshViewPort makes the input 4 units larger in
  // both directions when this is true.
  _stageTextIsTextField = isDesktop(host::system::Capabilities::os());
  setIsQuickHitAreaEnabled(true);
  addEventListener(engine::events::Event::REMOVED_FROM_STAGE,
                   host::Function(this, &StageTextTextEditor::textEditor_removedFromStageHandler));
}

StageTextTextEditor::~StageTextTextEditor() = default;

const host::ClassInfo& StageTextTextEditor::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls.text::StageTextTextEditor", &WidgetControl::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        using E = StageTextTextEditor;
        // Written by hand so that a null or undefined value becomes an empty text instead of its
        // string form. "restrict" below does the same.
        t.add(host::Property{
            "text", host::PropertyType::String,
            [](const host::Object& o) -> Value { return Value(dynamic_cast<const E&>(o).text()); },
            [](host::Object& o, const Value& v) {
              dynamic_cast<E&>(o).setText(v.isNullish() ? "" : v.toString());
            }});
        t.add("autoCapitalize", &E::autoCapitalize, &E::setAutoCapitalize);
        t.add("autoCorrect", &E::autoCorrect, &E::setAutoCorrect);
        t.add("color", &E::color, &E::setColor);
        t.add("disabledColor", &E::disabledColor, &E::setDisabledColor);
        t.add("displayAsPassword", &E::displayAsPassword, &E::setDisplayAsPassword);
        t.add("isEditable", &E::isEditable, &E::setIsEditable);
        t.add("fontFamily", &E::fontFamily, &E::setFontFamily);
        t.add("fontPosture", &E::fontPosture, &E::setFontPosture);
        t.add("fontSize", &E::fontSize, &E::setFontSize);
        t.add("fontWeight", &E::fontWeight, &E::setFontWeight);
        t.add("locale", &E::locale, &E::setLocale);
        t.add("maxChars", &E::maxChars, &E::setMaxChars);
        t.add("multiline", &E::multiline, &E::setMultiline);
        t.add(host::Property{"restrict", host::PropertyType::String,
                             [](const host::Object& o) -> Value {
                               return Value(dynamic_cast<const E&>(o).restrict());
                             },
                             [](host::Object& o, const Value& v) {
                               dynamic_cast<E&>(o).setRestrict(v.isNullish() ? "" : v.toString());
                             }});
        t.add("returnKeyLabel", &E::returnKeyLabel, &E::setReturnKeyLabel);
        t.add("softKeyboardType", &E::softKeyboardType, &E::setSoftKeyboardType);
        t.add("textAlign", &E::textAlign, &E::setTextAlign);
        t.add("setTouchFocusOnEndedPhase", &E::setTouchFocusOnEndedPhase);
        t.add("selectionBeginIndex", &E::selectionBeginIndex);
        t.add("selectionEndIndex", &E::selectionEndIndex);
        t.add("baseline", &E::baseline);
      });
  return info;
}
const host::ClassInfo& StageTextTextEditor::classInfo() const { return staticClassInfo(); }

// ---- properties

void StageTextTextEditor::setText(const std::string& value) {
  // Typing and assignment by program both arrive here and both dispatch "change". An equal text
  // stops here, so a listener that writes the same text back starts no loop.
  if (_text == value) return;
  _text = value;
  invalidate(INVALIDATION_FLAG_DATA);
  dispatchEventWith(engine::events::Event::CHANGE);
}

int32_t StageTextTextEditor::selectionBeginIndex() const {
  // A waiting request comes first, so a caller reads back the selection it asked for before the
  // native input has it. A negative value means that none is waiting.
  if (_pendingSelectionBeginIndex >= 0) return _pendingSelectionBeginIndex;
  return _stageText ? _stageText->selectionAnchorIndex() : 0;
}

int32_t StageTextTextEditor::selectionEndIndex() const {
  if (_pendingSelectionEndIndex >= 0) return _pendingSelectionEndIndex;
  return _stageText ? _stageText->selectionActiveIndex() : 0;
}

double StageTextTextEditor::baseline() const {
  // The measuring field exists from initialize until dispose. Outside that time the baseline is 0.
  if (!_measureTextField) return 0;
  return _measureTextField->getLineMetrics(0).ascent;
}

void StageTextTextEditor::setAutoCapitalize(const std::string& v) {
  setStyleString(_autoCapitalize, v);
}
void StageTextTextEditor::setAutoCorrect(bool v) { setStyleFlag(_autoCorrect, v); }
void StageTextTextEditor::setColor(uint32_t value) {
  if (_color == value) return;
  _color = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}
void StageTextTextEditor::setDisabledColor(uint32_t value) {
  if (_disabledColor == value) return;
  _disabledColor = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}
void StageTextTextEditor::setDisplayAsPassword(bool v) { setStyleFlag(_displayAsPassword, v); }
void StageTextTextEditor::setIsEditable(bool v) { setStyleFlag(_isEditable, v); }
void StageTextTextEditor::setFontFamily(const std::string& v) { setStyleString(_fontFamily, v); }
void StageTextTextEditor::setFontPosture(const std::string& v) { setStyleString(_fontPosture, v); }
void StageTextTextEditor::setFontSize(int32_t value) {
  if (_fontSize == value) return;
  _fontSize = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}
void StageTextTextEditor::setFontWeight(const std::string& v) { setStyleString(_fontWeight, v); }
void StageTextTextEditor::setLocale(const std::string& v) { setStyleString(_locale, v); }
void StageTextTextEditor::setMaxChars(int32_t value) {
  if (_maxChars == value) return;
  _maxChars = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}
void StageTextTextEditor::setMultiline(bool v) { setStyleFlag(_multiline, v); }
void StageTextTextEditor::setRestrict(const std::string& v) { setStyleString(_restrict, v); }
void StageTextTextEditor::setReturnKeyLabel(const std::string& v) {
  setStyleString(_returnKeyLabel, v);
}
void StageTextTextEditor::setSoftKeyboardType(const std::string& v) {
  setStyleString(_softKeyboardType, v);
}
void StageTextTextEditor::setTextAlign(const std::string& v) { setStyleString(_textAlign, v); }

void StageTextTextEditor::setX(double value) {
  if (x() == value) return;
  WidgetControl::setX(value);
  // The native input does not move with the display tree, so a new position must lead to a layout
  // that places it again.
  invalidate(INVALIDATION_FLAG_POSITION);
}

void StageTextTextEditor::setY(double value) {
  if (y() == value) return;
  WidgetControl::setY(value);
  invalidate(INVALIDATION_FLAG_POSITION);
}

// ---- the native input

double StageTextTextEditor::nativeScaleFactor() const {
  Engine* engine = Engine::current();
  // Falls back to 1 without an engine, without a native stage or with high resolutions turned off.
  if (engine && engine->supportHighResolutions() && engine->nativeStage())
    return engine->nativeStage()->contentsScaleFactor();
  return 1;
}

// Turns the font size into native size with the smaller of the two scales and cuts off the
// fraction: 15 at a content scale of 1.5 and no other scaling is 22.5, so 22. A result that is not
// finite becomes 0, because converting it to an integer is undefined.
int32_t StageTextTextEditor::stageTextFontSize() const {
  const Matrix matrix = getTransformationMatrix(stage());
  const double scale =
      std::min(utils::geom::matrixToScaleX(matrix), utils::geom::matrixToScaleY(matrix));
  const double size = _fontSize * Engine::currentContentScaleFactor() * scale;
  return std::isfinite(size) ? static_cast<int32_t>(size) : 0;
}

void StageTextTextEditor::initialize() {
  Engine* engine = Engine::current();
  host::display::Stage* nativeStage = engine ? engine->nativeStage() : nullptr;
  // A field that already exists is kept and only put back on the native stage if it has no parent.
  if (_measureTextField) {
    if (!_measureTextField->parent() && nativeStage) nativeStage->addChild(_measureTextField);
  } else {
    _measureTextField = host::make<host::text::TextField>();
    // The field serves for measuring and for finding characters. Hidden and without mouse input,
    // it neither shows nor takes clicks meant for others.
    _measureTextField->setVisible(false);
    _measureTextField->setMouseWheelEnabled(false);
    _measureTextField->setMouseEnabled(false);
    _measureTextField->setAutoSize(host::text::TextFieldAutoSize::LEFT);
    _measureTextField->setMultiline(false);
    _measureTextField->setWordWrap(false);
    _measureTextField->setEmbedFonts(false);
    // A starting format only: refreshMeasureProperties sets font, size, colour, bold and italic
    // from the editor's styles.
    auto format = host::make<host::text::TextFormat>(std::nullopt, 11.0, 0x000000u);
    format->setBold(false);
    format->setItalic(false);
    format->setUnderline(false);
    _measureTextField->setDefaultTextFormat(format);
    if (nativeStage) nativeStage->addChild(_measureTextField);
  }
  createStageText();
}

void StageTextTextEditor::forEachStageTextListener(bool add) {
  using E = StageTextTextEditor;
  // One table serves both directions, so a listener that is added cannot be forgotten on removal.
  // Removal builds new Function objects and relies on them matching the earlier ones by object and
  // method. _stageText must not be null.
  const std::pair<const char*, host::Function> listeners[] = {
      {"change", host::Function(this, &E::stageText_changeHandler)},
      {"keyDown", host::Function(this, &E::stageText_keyDownHandler)},
      {"keyUp", host::Function(this, &E::stageText_keyUpHandler)},
      {"focusIn", host::Function(this, &E::stageText_focusInHandler)},
      {"focusOut", host::Function(this, &E::stageText_focusOutHandler)},
      {"softKeyboardActivate", host::Function(this, &E::stageText_softKeyboardActivateHandler)},
      {"softKeyboardDeactivate", host::Function(this, &E::stageText_softKeyboardDeactivateHandler)},
      {"complete", host::Function(this, &E::stageText_completeHandler)},
  };
  for (const auto& [type, listener] : listeners) {
    if (add)
      _stageText->addEventListener(type, listener);
    else
      _stageText->removeEventListener(type, listener);
  }
}

void StageTextTextEditor::createStageText() {
  // A new input has not reported "complete" yet, so setFocus and selectRange must wait again.
  _stageTextIsComplete = false;
  // A platform native input class would be found by name; where there is none (or it does not
  // offer the interface) the substitute stands in.
  Ref<widgets::text::IStageText> input;
  if (const host::ClassInfo* found = host::findDefinitionByName("host.text.StageText");
      found && found->canInstantiate()) {
    input = Value(found->newInstance()).as<widgets::text::IStageText>();
  }
  if (!input) {
    auto options = host::make<host::PlainObject>();
    // Given at construction, which is why refreshStageTextProperties replaces the input when
    // multiline changes.
    options->set("multiline", Value(_multiline));
    input = host::make<widgets::text::StageTextField>(Value(options));
  }
  _stageText = input;
  // Stays hidden until setFocus shows it. Until then the bitmap stands for the text.
  _stageText->setVisible(false);
  forEachStageTextListener(true);
  // The new input knows none of the editor's settings, so the next draw has to push them all.
  invalidate(INVALIDATION_FLAG_ALL);
}

void StageTextTextEditor::disposeStageText() {
  if (!_stageText) return;
  // Listeners go first, so events raised while the input is detached and disposed do not reach the
  // handlers. No focusOut arrives then either, so the focus flag is cleared by hand below.
  forEachStageTextListener(false);
  _stageText->setStage(nullptr);
  _stageText->dispose();
  _stageText = nullptr;
  _stageTextHasFocus = false;
}

// ---- measuring and drawing

void StageTextTextEditor::draw() {
  if (!_stageText || !_measureTextField) return;
  // Read before the steps below can touch the flag. A size changed by autoSizeIfNeeded is joined
  // in separately.
  const bool sizeInvalid = isInvalid(INVALIDATION_FLAG_SIZE);
  commit();
  const bool resized = autoSizeIfNeeded();
  layout(sizeInvalid || resized);
}

void StageTextTextEditor::commit() {
  const bool stylesInvalid = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool dataInvalid = isInvalid(INVALIDATION_FLAG_DATA);
  const bool stateInvalid = isInvalid(INVALIDATION_FLAG_STATE);
  if (stylesInvalid || dataInvalid) refreshMeasureProperties();
  // Changes made here to the native input may raise its "change" event, which must not come back
  // as typing. The old value is restored, rather than false, so an outer guard stays in force.
  const bool oldIgnore = _ignoreStageTextChanges;
  _ignoreStageTextChanges = true;
  // Styles come before the text because a changed multiline swaps _stageText for a new input, and
  // the text has to go to that one.
  if (stylesInvalid) refreshStageTextProperties();
  // After typing the two texts are already equal, so the input is left alone and the caret does
  // not jump. A selection that is already waiting is kept over the current caret.
  if (dataInvalid && _stageText->text() != _text) {
    // The caret stays where it was through a text update by program.
    if (_pendingSelectionBeginIndex < 0) {
      _pendingSelectionBeginIndex = _stageText->selectionActiveIndex();
      _pendingSelectionEndIndex = _stageText->selectionAnchorIndex();
    }
    _stageText->setText(_text);
  }
  _ignoreStageTextChanges = oldIgnore;
  // Depends on isEnabled as well, so a change of state alone must also get here.
  if (stylesInvalid || stateInvalid) _stageText->setEditable(_isEditable && isEnabled());
}

void StageTextTextEditor::refreshMeasureProperties() {
  host::text::TextField& field = *_measureTextField;
  field.setDisplayAsPassword(_displayAsPassword);
  field.setMaxChars(_maxChars);
  field.setRestrict(_restrict);
  field.setWordWrap(_multiline);
  field.setMultiline(_multiline);
  Ref<host::text::TextFormat> format = field.defaultTextFormat();
  format->setColor(_color);
  format->setFont(_fontFamily);
  format->setItalic(_fontPosture == "italic");
  // A font size of 14 on a screen with factor 2 is measured at 28.
  format->setSize(_fontSize * nativeScaleFactor());
  format->setBold(_fontWeight == "bold");
  const std::string align = _textAlign == "start" ? "left"
                            : _textAlign == "end" ? "right"
                                                  : _textAlign;
  // Alignments the field does not know ("justify") leave it as it was.
  if (align == "left" || align == "right" || align == "center") format->setAlign(align);
  field.setDefaultTextFormat(format);
  // The default format covers text set later. The range -1, -1 applies it to the text already in
  // the field.
  field.setTextFormat(format, -1, -1);
  // A space gives an empty editor the height of one line. setFocus limits its index because of
  // this extra character.
  field.setText(_text.empty() ? " " : _text);
}

void StageTextTextEditor::refreshStageTextProperties() {
  if (_stageText->multiline() != _multiline) {
    disposeStageText();
    createStageText();
  }
  // Taken after the possible swap above. A reference taken earlier would point to the disposed
  // input.
  widgets::text::IStageText& input = *_stageText;
  input.setAutoCapitalize(_autoCapitalize);
  input.setAutoCorrect(_autoCorrect);
  input.setColor(isEnabled() ? _color : _disabledColor);
  input.setDisplayAsPassword(_displayAsPassword);
  input.setFontFamily(_fontFamily);
  input.setFontPosture(_fontPosture);
  // The native input needs the size after scaling, not the plain _fontSize.
  input.setFontSize(stageTextFontSize());
  input.setFontWeight(_fontWeight);
  input.setLocale(_locale);
  input.setMaxChars(_maxChars);
  input.setRestrict(_restrict);
  input.setReturnKeyLabel(_returnKeyLabel);
  input.setSoftKeyboardType(_softKeyboardType);
  input.setTextAlign(_textAlign);
}

// Needs the measuring field to exist. The size is returned and, when a result is passed, also
// written there.
Point StageTextTextEditor::measure(Point* result) {
  Point local;
  Point& out = result ? *result : local;
  host::text::TextField& field = *_measureTextField;
  field.setAutoSize(host::text::TextFieldAutoSize::LEFT);
  double newWidth = explicitWidth;
  // A text 250 wide with a maximum of 200 gives 200, and the field becomes 204 wide. The width
  // must be set before the height is read, since wrapped text grows taller in a narrower field.
  if (std::isnan(newWidth)) newWidth = clampToBounds(field.textWidth(), minWidth(), maxWidth());
  field.setWidth(newWidth + 4);
  double newHeight = explicitHeight;
  if (std::isnan(newHeight)) newHeight = clampToBounds(field.height(), minHeight(), maxHeight());
  // Puts the field back to the editor's actual size, because setFocus later looks up characters in
  // it and needs the lines to break as they do on screen.
  field.setAutoSize(host::text::TextFieldAutoSize::NONE);
  field.setWidth(actualWidth + 4);
  field.setHeight(actualHeight);
  out.x = newWidth;
  out.y = newHeight;
  return out;
}

Point StageTextTextEditor::measureText(Point* result) {
  Point local;
  Point& out = result ? *result : local;
  // Two explicit sizes leave nothing to measure, so the editor is not even initialized for them.
  if (!std::isnan(explicitWidth) && !std::isnan(explicitHeight)) {
    out.x = explicitWidth;
    out.y = explicitHeight;
    return out;
  }
  // May be called before the first draw, so it creates the measuring field if needed and brings
  // stale styles or text up to date first.
  if (!isInitialized()) initializeInternal();
  if (!_measureTextField) {
    out.x = 0;
    out.y = 0;
    return out;
  }
  if (isInvalid(INVALIDATION_FLAG_STYLES) || isInvalid(INVALIDATION_FLAG_DATA))
    refreshMeasureProperties();
  return measure(&out);
}

bool StageTextTextEditor::autoSizeIfNeeded() {
  if (!std::isnan(explicitWidth) && !std::isnan(explicitHeight)) return false;
  Point size;
  measure(&size);
  // Tells draw whether the size changed, which then counts as an invalid size in layout.
  return setSizeInternal(size.x, size.y, false);
}

void StageTextTextEditor::layout(bool sizeInvalid) {
  const bool stateInvalid = isInvalid(INVALIDATION_FLAG_STATE);
  const bool stylesInvalid = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool dataInvalid = isInvalid(INVALIDATION_FLAG_DATA);
  const bool positionInvalid = isInvalid(INVALIDATION_FLAG_POSITION);
  const bool skinInvalid = isInvalid(INVALIDATION_FLAG_SKIN);
  if (positionInvalid || sizeInvalid || stylesInvalid || skinInvalid || stateInvalid) {
    refreshViewPort();
    // Once set, the flag stays until refreshSnapshot has made a texture. Otherwise a texture of
    // the same size as the view port is used again, and a different width or height calls for a
    // new one.
    if (!_needsNewTexture) {
      if (!_textSnapshot) {
        _needsNewTexture = true;
      } else {
        const Rectangle& viewPort = _stageText->viewPort();
        engine::textures::ConcreteTexture* root = _textSnapshot->texture()->root();
        _needsNewTexture = viewPort.width != root->width() || viewPort.height != root->height();
      }
    }
  }
  // While the input has focus it shows the text itself, so no bitmap is taken. The focusOut
  // handler invalidates the text, and the next draw catches up here.
  if (!_stageTextHasFocus && (stylesInvalid || dataInvalid || sizeInvalid || _needsNewTexture)) {
    // An empty text needs no new bitmap. An existing one is made fully transparent, so the old
    // text does not stay on screen.
    const bool hasText = !_text.empty();
    if (hasText) refreshSnapshot();
    if (_textSnapshot) {
      _textSnapshot->setVisible(true);
      _textSnapshot->setAlpha(hasText ? 1 : 0);
    }
    _stageText->setVisible(false);
  }
  // Comes last, so focus and selection act on an input that already has the current text, styles
  // and place.
  doPendingActions();
}

// Moves the native input without changing its size. It runs on each render, since a moving parent
// shifts the editor without invalidating it.
void StageTextTextEditor::followEditor() {
  Engine* engine = Engine::current();
  if (!engine || !_stageText) return;
  const Rectangle& view = engine->viewPort();
  const Matrix matrix = getTransformationMatrix(stage());
  const double g = gutter();
  const Point p = engine::utils::MatrixUtil::transformCoords(matrix, -g, -g);
  // Turns stage units into native ones. With a content scale of 2 and a native factor of 1, s is
  // 2, so a view port at 10 and a point at 50 give 110. With a native factor of 2 they give 60.
  const double s = Engine::currentContentScaleFactor() / nativeScaleFactor();
  Rectangle port = _stageText->viewPort();
  port.x = host::Math::round(view.x + p.x * s);
  port.y = host::Math::round(view.y + p.y * s);
  _stageText->setViewPort(port);
}

void StageTextTextEditor::refreshViewPort() {
  Engine* engine = Engine::current();
  if (!engine) return;
  const Rectangle& view = engine->viewPort();
  const Matrix matrix = getTransformationMatrix(stage());
  const double gx = utils::geom::matrixToScaleX(matrix);
  const double gy = utils::geom::matrixToScaleY(matrix);
  const double g = gutter();
  // The extra 4 units go to the input only on desktop systems. An editor 100 wide with s = 2 and
  // no other scaling gets a view port 208 wide there and 200 elsewhere.
  const double d = _stageTextIsTextField ? 4 : 0;
  const Point p = engine::utils::MatrixUtil::transformCoords(matrix, -g, -g);
  const double s = Engine::currentContentScaleFactor() / nativeScaleFactor();
  Rectangle port = _stageText->viewPort();
  port.x = host::Math::round(view.x + p.x * s);
  port.y = host::Math::round(view.y + p.y * s);
  // Never below one pixel, and never not a number, whatever the editor's size.
  double width = host::Math::round(gx * s * (actualWidth + d));
  // Written as a negation because each comparison with NaN is false: `width < 1` would let NaN
  // through.
  if (!(width >= 1)) width = 1;
  double height = host::Math::round(gy * s * (actualHeight + d));
  if (!(height >= 1)) height = 1;
  port.width = width;
  port.height = height;
  _stageText->setViewPort(port);
  if (_measureTextField) {
    // Keeps the measuring field as large as the editor, so character lookups match the lines on
    // screen.
    _measureTextField->setWidth(actualWidth + 4);
    _measureTextField->setHeight(actualHeight);
  }
}

void StageTextTextEditor::render(engine::core::RenderSupport& support, double parentAlpha) {
  if (_stageText) {
    followEditor();
    if (_stageText->visible()) {
      // A parent may have been scaled since the last draw without invalidating the editor, so the
      // font size is worked out again while the input shows. A hidden input is left alone.
      const int32_t size = stageTextFontSize();
      if (_stageText->fontSize() != size) _stageText->setFontSize(size);
    }
    if (_textSnapshot) {
      const Matrix matrix = getTransformationMatrix(stage());
      const double g = gutter();
      // Cancels the fraction of the editor's place on the stage, so the bitmap is not blurred
      // between pixels. At tx 10.3 the offset is -0.3, before the gutter is taken off.
      _textSnapshot->setX(host::Math::round(matrix.tx) - matrix.tx - g);
      _textSnapshot->setY(host::Math::round(matrix.ty) - matrix.ty - g);
    }
  }
  WidgetControl::render(support, parentAlpha);
}

void StageTextTextEditor::refreshSnapshot() {
  Engine* engine = Engine::current();
  if (!engine || !_stageText) return;
  // Being removed from the stage detached the native input, so it is attached again here before it
  // is drawn.
  if (stage() && !_stageText->stage()) _stageText->setStage(engine->nativeStage());
  if (!_stageText->stage()) {
    // Without a native stage there is nothing to draw from. The flag makes a later draw try again.
    invalidate(INVALIDATION_FLAG_DATA);
    return;
  }
  const Rectangle viewPort = _stageText->viewPort();
  if (viewPort.width == 0 || viewPort.height == 0) return;
  const double n = nativeScaleFactor();
  // First at the screen's density; a bitmap the platform cannot make or draw that large
  // falls back to one pixel per view-port pixel, and one it cannot make even so is skipped.
  Ref<BitmapData> bitmap;
  try {
    // The fraction is cut off: a view port 101 wide at a factor of 1.5 gives 151 pixels.
    bitmap = host::make<BitmapData>(static_cast<int>(static_cast<uint32_t>(viewPort.width * n)),
                                    static_cast<int>(static_cast<uint32_t>(viewPort.height * n)),
                                    true, kClearColor);
    _stageText->drawViewPortToBitmapData(bitmap.get());
  } catch (const host::Error&) {
    // Null when the bitmap could not be made, set when it was made but drawing into it failed.
    if (bitmap) bitmap->dispose();
    bitmap = nullptr;
    try {
      bitmap = host::make<BitmapData>(static_cast<int>(viewPort.width),
                                      static_cast<int>(viewPort.height), true, kClearColor);
      _stageText->drawViewPortToBitmapData(bitmap.get());
    } catch (const host::Error&) {
      if (bitmap) bitmap->dispose();
      // Leaves the old snapshot and _needsNewTexture as they were, so a later pass can still
      // replace it.
      return;
    }
  }
  const double scale = Engine::currentContentScaleFactor();
  Ref<engine::textures::Texture> texture;
  if (!_textSnapshot || _needsNewTexture) {
    texture = engine::textures::Texture::fromBitmapData(bitmap, false, false, scale, "bgra", false);
    // The bitmap is disposed below, so a lost texture cannot be filled from it again. The handler
    // draws a new one from the native input.
    texture->root()->setOnRestore(host::Function(this, &StageTextTextEditor::texture_onRestore));
  }
  if (_textSnapshot) {
    if (_needsNewTexture) {
      // Freed here, because after setTexture the image no longer leads to the old texture.
      _textSnapshot->texture()->dispose();
      _textSnapshot->setTexture(texture);
      // The image keeps its old size until told to take that of the new texture.
      _textSnapshot->readjustSize();
    } else {
      // The size has not changed, so the pixels go into the existing texture.
      _textSnapshot->texture()->root()->uploadBitmapData(bitmap);
    }
  } else {
    _textSnapshot = host::make<Image>(texture);
    addChild(_textSnapshot);
  }
  const Matrix matrix = getTransformationMatrix(stage());
  // The bitmap is already as large as on screen, so the editor's own scale is undone: at a scale
  // of 2 the image gets 0.5.
  double scaleX = 1 / utils::geom::matrixToScaleX(matrix);
  double scaleY = 1 / utils::geom::matrixToScaleY(matrix);
  // The width shows that the smaller fallback bitmap was made. For a view port of 200 and n = 2
  // the first try is 400 wide and the fallback 200, which must be stretched by 2 to cover the same
  // area.
  if (n > 1 && bitmap->width() == static_cast<int>(viewPort.width)) {
    scaleX *= n;
    scaleY *= n;
  }
  _textSnapshot->setScaleX(scaleX);
  _textSnapshot->setScaleY(scaleY);
  // Only after the width was read above. The pixels are in the texture by now.
  bitmap->dispose();
  _needsNewTexture = false;
}

void StageTextTextEditor::texture_onRestore() {
  refreshSnapshot();
  if (_textSnapshot) {
    // A texture can be restored while the user is typing. The image then stays hidden behind the
    // focused input.
    _textSnapshot->setVisible(!_stageTextHasFocus);
    _textSnapshot->setAlpha(_text.empty() ? 0 : 1);
  }
  if (_stageText && !_stageTextHasFocus) _stageText->setVisible(false);
}

// ---- focus and selection

void StageTextTextEditor::setFocus(const Point* position) {
  Engine* engine = Engine::current();
  // Attached before the readiness test, so an input that is not ready is at least on its way.
  if (stage() && _stageText && !_stageText->stage() && engine)
    _stageText->setStage(engine->nativeStage());
  if (!_stageText || !_stageTextIsComplete) {
    // Only the wish for focus is kept, not the position. The "complete" handler invalidates the
    // editor, and doPendingActions then calls this again without one.
    _isWaitingToSetFocus = true;
    return;
  }
  if (position) {
    // From editor to field coordinates, by the same 2 on both axes.
    const double px = position->x + 2;
    const double py = position->y + 2;
    const int32_t length = textLength(_text);
    host::text::TextField& field = *_measureTextField;
    // A point left of the text puts the caret at the start.
    int32_t begin = 0;
    if (px >= 0) {
      begin = field.getCharIndexAtPoint(px, py);
      if (begin < 0) {
        if (_multiline) {
          // Past the last line, above the first or with lines of no height: the end.
          const double lineHeight = field.numLines() > 0 ? field.getLineMetrics(0).height : 0;
          const double line = lineHeight > 0 ? std::trunc(py / lineHeight) : -1;
          if (line >= 0 && line < field.numLines()) {
            const int32_t index = static_cast<int32_t>(line);
            begin = field.getLineOffset(index) + field.getLineLength(index);
            // Steps back over the line break. In "ab" and "cd" on two lines, the first line has
            // offset 0 and length 3 with its break, so 3 becomes 2, right after "b". The end of
            // the text has no break to step over.
            if (begin != length) --begin;
          } else {
            begin = length;
          }
        } else {
          const double ascent = field.numLines() > 0 ? field.getLineMetrics(0).ascent : 0;
          // Tries again at half the ascent of the line, so a click above or below the letters
          // still finds the one at that x. Past the last letter the caret goes to the end.
          begin = field.getCharIndexAtPoint(px, ascent * 0.5);
          if (begin < 0) begin = length;
        }
      } else if (std::optional<Rectangle> box = field.getCharBoundaries(begin)) {
        // Picks the nearer side of the character. For a box at 10 with width 8, px 15 is 3 from
        // the right and 5 from the left, so the caret goes after it. At px 12 it stays before it.
        if (box->x + box->width - px < px - box->x) ++begin;
      }
    }
    // The measuring field holds one space for an empty text.
    begin = std::min(begin, length);
    _pendingSelectionBeginIndex = begin;
    _pendingSelectionEndIndex = begin;
  } else {
    // Without a position the native input keeps the caret it has.
    _pendingSelectionBeginIndex = -1;
    _pendingSelectionEndIndex = -1;
  }
  // Shown before it is given the focus. The focusIn handler then hides the bitmap and invalidates,
  // and the next draw applies the waiting caret.
  _stageText->setVisible(true);
  _stageText->assignFocus();
}

void StageTextTextEditor::clearFocus() {
  if (!_stageTextHasFocus || !_stageText) return;
  // Focus goes to the native stage itself. The flag is not touched here: the focusOut handler
  // clears it.
  if (host::display::Stage* nativeStage = _stageText->stage()) nativeStage->setFocus(nativeStage);
}

void StageTextTextEditor::selectRange(int32_t beginIndex, int32_t endIndex) {
  if (_stageText && _stageTextIsComplete) {
    // A direct selection cancels a waiting one, which would otherwise overwrite it on the next
    // draw.
    _pendingSelectionBeginIndex = -1;
    _pendingSelectionEndIndex = -1;
    _stageText->selectRange(beginIndex, endIndex);
  } else {
    _pendingSelectionBeginIndex = beginIndex;
    _pendingSelectionEndIndex = endIndex;
  }
}

void StageTextTextEditor::doPendingActions() {
  if (_isWaitingToSetFocus) {
    // Cleared before the call, because setFocus sets it again when the input is still not ready.
    _isWaitingToSetFocus = false;
    setFocus();
  }
  if (_pendingSelectionBeginIndex >= 0 && _stageText) {
    const int32_t start = _pendingSelectionBeginIndex;
    const int32_t end = _pendingSelectionEndIndex >= 0 ? _pendingSelectionEndIndex : start;
    // Cleared before selectRange, which stores the range again when the input is not ready.
    // Clearing afterwards would lose it. A missing end was replaced by the start above, which
    // makes a plain caret.
    _pendingSelectionBeginIndex = -1;
    _pendingSelectionEndIndex = -1;
    // A selection that is already in place is not set again.
    if (_stageText->selectionAnchorIndex() != start || _stageText->selectionActiveIndex() != end)
      selectRange(start, end);
  }
}

// ---- events

void StageTextTextEditor::textEditor_removedFromStageHandler(engine::events::Event*) {
  // The native input is not a child of the editor and would stay on screen without this. setFocus
  // and refreshSnapshot attach it again.
  if (_stageText) _stageText->setStage(nullptr);
}

void StageTextTextEditor::stageText_changeHandler(host::events::Event*) {
  // Set while commit writes to the input, so those changes are not taken for typing.
  if (_ignoreStageTextChanges) return;
  setText(_stageText->text());
}

void StageTextTextEditor::stageText_completeHandler(host::events::Event*) {
  // Wanted once for each input. createStageText adds it again for the next one.
  _stageText->removeEventListener(
      "complete", host::Function(this, &StageTextTextEditor::stageText_completeHandler));
  // Leads to a draw, which takes the first bitmap and carries out a focus request made too early.
  invalidate(INVALIDATION_FLAG_ALL);
  _stageTextIsComplete = true;
}

void StageTextTextEditor::stageText_focusInHandler(host::events::Event*) {
  // Set first, so a layout from now on takes no bitmap and leaves the input visible.
  _stageTextHasFocus = true;
  if (_textSnapshot) _textSnapshot->setVisible(false);
  invalidate(INVALIDATION_FLAG_SKIN);
  dispatchEventWith(events::WidgetEventType::FOCUS_IN);
}

void StageTextTextEditor::stageText_focusOutHandler(host::events::Event*) {
  _stageTextHasFocus = false;
  // The caret goes to 1 as the native input is left, within the text (none for an empty one).
  const int32_t caret = std::min(1, static_cast<int32_t>(host::utf16Length(_stageText->text())));
  // Uses the input's own text, which may differ from _text until the next draw.
  _stageText->selectRange(caret, caret);
  // Makes the next draw take a new bitmap and hide the native input. The skin flag below has the
  // view port worked out again as well.
  invalidate(INVALIDATION_FLAG_DATA);
  invalidate(INVALIDATION_FLAG_SKIN);
  dispatchEventWith(events::WidgetEventType::FOCUS_OUT);
}

void StageTextTextEditor::stageText_keyDownHandler(host::events::KeyboardEvent* event) {
  const uint32_t key = event->keyCode();
  // With multiline on, the key passes through and the input can break the line. With it off, the
  // default is stopped and the editor reports "enter" instead.
  if (!_multiline && (key == kEnter || key == kNext)) {
    event->preventDefault();
    dispatchEventWith(events::WidgetEventType::ENTER);
  } else if (key == kBack) {
    // The default action is stopped, so the key just ends editing, the way clearFocus does.
    event->preventDefault();
    if (host::display::Stage* nativeStage = _stageText->stage()) nativeStage->setFocus(nativeStage);
  }
}

void StageTextTextEditor::stageText_keyUpHandler(host::events::KeyboardEvent* event) {
  const uint32_t key = event->keyCode();
  // The release is stopped like the press, so its default action does not run after all.
  if (!_multiline && (key == kEnter || key == kNext)) event->preventDefault();
}

void StageTextTextEditor::stageText_softKeyboardActivateHandler(host::events::Event*) {
  dispatchEventWith(events::WidgetEventType::SOFT_KEYBOARD_ACTIVATE, true);
}

void StageTextTextEditor::stageText_softKeyboardDeactivateHandler(host::events::Event*) {
  dispatchEventWith(events::WidgetEventType::SOFT_KEYBOARD_DEACTIVATE, true);
}

void StageTextTextEditor::dispose() {
  // The measuring field sits on the native stage, where the base dispose would not find it.
  if (_measureTextField && _measureTextField->parent())
    _measureTextField->parent()->removeChild(_measureTextField);
  _measureTextField = nullptr;
  disposeStageText();
  if (_textSnapshot) {
    // The texture was made by refreshSnapshot and is freed here while the image still leads to it.
    if (_textSnapshot->texture()) _textSnapshot->texture()->dispose();
    _textSnapshot->removeFromParent(true);
    _textSnapshot = nullptr;
  }
  // The base goes last, after the editor's own parts are gone. Later calls to draw and
  // followEditor return early on the null pointers.
  WidgetControl::dispose();
}

}  // namespace widgets::controls::text
