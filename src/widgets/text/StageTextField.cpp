/*
 * Stands in for a native text input by driving an ordinary input text field. Font, colour and
 * alignment go into one shared text format, which is changed and then applied to the field again;
 * the other settings that act on the field go straight to it, and those without an effect here are
 * only stored by the class. Stage and view port can be set in either order, and "complete" is sent
 * once both are usable. Events of the field pass through one handler, which sends copies to this
 * object's listeners.
 */
#include "widgets/text/StageTextField.h"

#include <cmath>

#include "host/core/Error.h"
#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"

namespace widgets::text {

using host::Ref;
using host::events::Event;

namespace {
const char* const kFieldEvents[] = {"change", "focusIn", "focusOut", "keyDown", "keyUp"};
}  // namespace

StageTextField::StageTextField(const host::Value& initOptions) {
  bool multiline = false;
  // Options that are null or not an object leave the field single-line.
  if (Ref<host::Object> options = initOptions.toObject()) {
    const host::Value* own = options->findDynamic("multiline");
    multiline = own && own->toBoolean();
  }
  _textFormat = host::make<host::text::TextFormat>(std::nullopt, 11.0, 0x000000u);
  _textFormat->setBold(false);
  _textFormat->setItalic(false);
  _textFormat->setUnderline(false);
  _textField = host::make<host::text::TextField>();
  _textField->setType(host::text::TextFieldType::INPUT);
  _textField->setMultiline(multiline);
  _textField->setWordWrap(multiline);
  // One handler serves all the types; dispose goes through the same list to take the listeners
  // off.
  for (const char* type : kFieldEvents)
    _textField->addEventListener(type,
                                 host::Function(this, &StageTextField::textField_eventHandler));
  _textField->setDefaultTextFormat(_textFormat);
}

StageTextField::~StageTextField() = default;

const host::ClassInfo& StageTextField::staticClassInfo() {
  static const host::ClassInfo info("widgets.text::StageTextField",
                                    &host::events::EventDispatcher::staticClassInfo());
  return info;
}
const host::ClassInfo& StageTextField::classInfo() const { return staticClassInfo(); }

// Both calls are needed: the default format governs text entered later, the second call restyles
// the text already there. The setters change the shared format object first, and the field shows
// nothing of that until this runs.
void StageTextField::applyFormat() {
  _textField->setDefaultTextFormat(_textFormat);
  _textField->setTextFormat(_textFormat, -1, -1);
}

uint32_t StageTextField::color() const { return _textFormat->color().value_or(0); }
void StageTextField::setColor(uint32_t value) {
  if (_textFormat->color() == value) return;
  _textFormat->setColor(value);
  applyFormat();
}

bool StageTextField::displayAsPassword() const { return _textField->displayAsPassword(); }
void StageTextField::setDisplayAsPassword(bool value) { _textField->setDisplayAsPassword(value); }

bool StageTextField::editable() const {
  return _textField->type() == host::text::TextFieldType::INPUT;
}
void StageTextField::setEditable(bool value) {
  _textField->setType(value ? host::text::TextFieldType::INPUT
                            : host::text::TextFieldType::DYNAMIC);
}

std::string StageTextField::fontFamily() const { return _textFormat->font().value_or(""); }
void StageTextField::setFontFamily(const std::string& value) {
  // Compared with the optional and not with fontFamily(): while no font is set, even "" differs
  // and is applied, although the getter already reads "".
  if (_textFormat->font() == value) return;
  _textFormat->setFont(value);
  applyFormat();
}

std::string StageTextField::fontPosture() const {
  return _textFormat->italic().value_or(false) ? "italic" : "normal";
}
void StageTextField::setFontPosture(const std::string& value) {
  if (fontPosture() == value) return;
  // Any word other than "italic" gives upright text and reads back as "normal".
  _textFormat->setItalic(value == "italic");
  applyFormat();
}

int32_t StageTextField::fontSize() const {
  const double size = _textFormat->size().value_or(0);
  // The format's size is a double: 11.5 reads as 11, and a size that is not finite gives 0, since
  // converting it to an integer would be undefined.
  return std::isfinite(size) ? static_cast<int32_t>(size) : 0;
}
void StageTextField::setFontSize(int32_t value) {
  if (_textFormat->size() == static_cast<double>(value)) return;
  _textFormat->setSize(value);
  applyFormat();
}

std::string StageTextField::fontWeight() const {
  return _textFormat->bold().value_or(false) ? "bold" : "normal";
}
void StageTextField::setFontWeight(const std::string& value) {
  if (fontWeight() == value) return;
  // As with the posture, any word other than "bold" gives the normal weight.
  _textFormat->setBold(value == "bold");
  applyFormat();
}

int32_t StageTextField::maxChars() const { return _textField->maxChars(); }
void StageTextField::setMaxChars(int32_t value) { _textField->setMaxChars(value); }
bool StageTextField::multiline() const { return _textField->multiline(); }
std::string StageTextField::restrict() const { return _textField->restrict(); }
void StageTextField::setRestrict(const std::string& value) { _textField->setRestrict(value); }
// The anchor is the selection's start and the active end its end, so that an editor reading
// them as its begin and end indices reports the selection in order.
int32_t StageTextField::selectionActiveIndex() const { return _textField->selectionEndIndex(); }
int32_t StageTextField::selectionAnchorIndex() const { return _textField->selectionBeginIndex(); }

host::display::Stage* StageTextField::stage() const {
  return _textField ? _textField->stage() : nullptr;
}

void StageTextField::setStage(host::display::Stage* value) {
  // Setting the same stage again does nothing, so it sends no second "complete". After dispose
  // there is no field and the call is ignored.
  if (!_textField || _textField->stage() == value) return;
  // Leaves the old stage first; for a null value the work ends here and no event is sent.
  if (_textField->stage()) _textField->parent()->removeChild(_textField);
  if (value) {
    value->addChild(_textField);
    dispatchCompleteIfPossible();
  }
}

std::string StageTextField::text() const { return _textField->text(); }
void StageTextField::setText(const std::string& value) { _textField->setText(value); }

void StageTextField::setTextAlign(const std::string& value) {
  // The initial "start" counts as already set, so setting it first leaves the format's alignment
  // untouched.
  if (_textAlign == value) return;
  _textAlign = value;
  // The format gets "left" or "right", while _textAlign keeps the word as given for the getter.
  _textFormat->setAlign(value == "start" ? "left" : value == "end" ? "right" : value);
  applyFormat();
}

void StageTextField::setViewPort(const host::geom::Rectangle& value) {
  // A size below zero, or a position or size that is not a number, places nothing.
  if (!(value.width >= 0) || !(value.height >= 0) || !std::isfinite(value.x) ||
      !std::isfinite(value.y) || !std::isfinite(value.width) || !std::isfinite(value.height))
    throw host::RangeError("The Rectangle value is not valid.");
  // Stored only after the check, so a rejected rectangle leaves the former view port and the
  // field's place as they were.
  _viewPort = value;
  _textField->setX(value.x);
  _textField->setY(value.y);
  _textField->setWidth(value.width);
  _textField->setHeight(value.height);
  // A width or height of 0 is accepted above but sends no "complete".
  dispatchCompleteIfPossible();
}

bool StageTextField::visible() const { return _textField->visible(); }
void StageTextField::setVisible(bool value) { _textField->setVisible(value); }

void StageTextField::assignFocus() {
  // A field that is on no display list cannot take the focus, so the request is dropped and not
  // remembered for a later setStage.
  if (!_textField || !_textField->parent()) return;
  if (host::display::Stage* s = _textField->stage()) s->setFocus(_textField.get());
}

void StageTextField::selectRange(int32_t anchorIndex, int32_t activeIndex) {
  _textField->setSelection(anchorIndex, activeIndex);
}

void StageTextField::drawViewPortToBitmapData(host::display::BitmapData* bitmap) {
  if (!bitmap) throw host::Error("The bitmap is null.");
  // Compared without rounding: a bitmap 100 wide does not fit a view port 100.5 wide.
  if (bitmap->width() != _viewPort.width || bitmap->height() != _viewPort.height) {
    throw host::ArgumentError(
        "The bitmap's width or height is different from view port's width or height.");
  }
  bitmap->draw(*_textField);
}

// The field leaves the stage while it is still held, then loses its listeners, and only then are
// the references dropped. A second call finds no field and does nothing. Calls that read or change
// the text or its format need the field and belong before this one.
void StageTextField::dispose() {
  setStage(nullptr);
  if (_textField) {
    for (const char* type : kFieldEvents)
      _textField->removeEventListener(
          type, host::Function(this, &StageTextField::textField_eventHandler));
  }
  _textField = nullptr;
  _textFormat = nullptr;
}

void StageTextField::dispatchCompleteIfPossible() {
  // Called from both setters, so whichever comes last completes the pair: a stage set with the
  // view port still empty sends nothing, and a view port of 200 by 40 set afterwards sends the
  // event.
  if (_textField && _textField->stage() && _viewPort.width > 0 && _viewPort.height > 0)
    dispatchEvent(host::make<Event>("complete"));
}

void StageTextField::textField_eventHandler(Event* event) {
  // Dispatched again as received; a listener cancelling it cancels the field's default action.
  Ref<Event> copy = event->clone();
  dispatchEvent(copy);
  // Listeners have run by the time dispatchEvent returns, so a cancelled copy is known here, while
  // the field's own event can still be cancelled.
  if (copy->isDefaultPrevented()) event->preventDefault();
}

}  // namespace widgets::text
