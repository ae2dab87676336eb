/*
 * Turns touches on a skin into a press animation and a triggered event. Skin and caption sit in
 * one content sprite, so a press scales and shifts both together while the button's own position
 * stays untouched. The shown skin is kept as child 0 of that sprite with the caption above it, and
 * setEnabled swaps skins by that index. The nominal size is taken from the shown skin and drives
 * both the caption's layout and the press offset.
 */
#include "tovan/engine/display/Button.h"

#include <limits>

#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/filters/BitmapFilter.h"

namespace tovan::engine::display {

namespace {
using ::engine::display::DisplayObject;
using ::engine::events::TouchPhase;
}  // namespace

// The order matters: the skin is measured before the text is set, because the caption takes its
// size from the nominal size and its font from _textFont. Until the skin is measured the size is
// NaN.
Button::Button(const host::Ref<DisplayObject>& skin, std::optional<std::string> text,
               std::string textFont)
    : _w(std::numeric_limits<double>::quiet_NaN()), _h(std::numeric_limits<double>::quiet_NaN()) {
  host::notNull(skin.get());
  _content = host::make<::engine::display::Sprite>();
  addChild(_content);
  _skin = skin;
  _content->addChild(_skin);
  _w = _skin->width();
  _h = _skin->height();
  _textFont = std::move(textFont);
  if (text) setText(*text);
  addEventListener(::engine::events::TouchEvent::TOUCH, host::Function(this, &Button::onTouch));
}

const host::ClassInfo& Button::staticClassInfo() {
  static const host::ClassInfo info(
      "tovan.engine.display::Button", &DisplayObjectContainer::staticClassInfo(),
      host::ClassKind::Sealed,
      [](host::PropertyTable& t) { t.add("enabled", &Button::enabled, &Button::setEnabled); });
  return info;
}
const host::ClassInfo& Button::classInfo() const { return staticClassInfo(); }

std::optional<std::string> Button::text() const {
  if (!_textfield) return std::nullopt;
  return _textfield->text();
}

void Button::setText(std::string_view value) {
  createTextfield();
  _textfield->setText(value);
}

void Button::setTextFont(std::string value) {
  _textFont = std::move(value);
  if (_textfield) _textfield->setFontName(_textFont);
}

void Button::setDisabledSkin(const host::Ref<DisplayObject>& value) { _disabledSkin = value; }

void Button::createTextfield() {
  if (!_textfield) {
    _textfield = host::make<::engine::text::TextField>(host::toInt32(_w), host::toInt32(_h), "",
                                                       _textFont.empty() ? "Verdana" : _textFont,
                                                       12, 0, false);
    _textfield->setVAlign("center");
    _textfield->setHAlign("center");
    _textfield->setTouchable(false);
    _textfield->setColor(0xFFFF00);
    // A dark outline, drawn when the text is rasterised.
    auto outline = host::make<host::filters::GlowFilter>(0x000000, 1, 6, 6, 6, 1, false, false);
    _textfield->setNativeFilters(host::Array::of({host::Value(outline)}));
    _content->addChild(_textfield);
  }
  _textfield->setWidth(_w);
  _textfield->setHeight(_h);
  layoutTextField();
}

// A surplus arises when setEnabled shows a skin of another size, as the caption is not resized
// there: a caption 101 wide on a skin 110 wide gets x = 9 >> 1 = 4, and a surplus of -3 gives -2.
void Button::layoutTextField() {
  if (!_textfield) return;
  // Halving by a shift rounds towards minus infinity, so an odd surplus leaves the extra
  // point on the right and at the bottom.
  _textfield->setX(host::toInt32(_w - _textfield->width()) >> 1);
  _textfield->setY(host::toInt32(_h - _textfield->height()) >> 1);
}

void Button::resetContents() {
  _isDown = false;
  _content->setY(0);
  _content->setX(0);
  _content->setScaleY(1);
  _content->setScaleX(1);
}

void Button::onTouch(::engine::events::TouchEvent* event) {
  host::Ref<::engine::events::Touch> touch = event->getTouch(this);
  if (!touch || !_enabled) return;
  const std::string& phase = touch->phase();
  if (phase == TouchPhase::BEGAN && !_isDown) {
    _content->setScaleY(0.9);
    _content->setScaleX(0.9);
    // Scaling works from the content's origin, so the shift centres it again: content 200 wide
    // shrinks to 180 and starts at x = 10, leaving 10 on either side.
    _content->setX(_w * PRESS_OFFSET);
    _content->setY(_h * PRESS_OFFSET);
    _isDown = true;
  } else if (phase == TouchPhase::MOVED && _isDown) {
    const host::geom::Rectangle b = getBounds(stage());
    const double x = touch->globalX();
    const double y = touch->globalY();
    if (x < b.x - MAX_DRAG_DIST || y < b.y - MAX_DRAG_DIST || x > b.x + b.width + MAX_DRAG_DIST ||
        y > b.y + b.height + MAX_DRAG_DIST) {
      // This also clears _isDown, so coming back and lifting inside no longer triggers; a new
      // touch must begin first.
      resetContents();
    }
  } else if (phase == TouchPhase::ENDED && _isDown) {
    // Released before the event goes out, so listeners find the button at full size and no longer
    // pressed.
    resetContents();
    dispatchEventWith(::engine::events::Event::TRIGGERED, true);
  }
}

void Button::setEnabled(bool value) {
  if (value == _enabled) return;
  _enabled = value;
  setTouchable(value);
  if (_disabledSkin && _skin) {
    // The old skin leaves index 0 and the new one enters at index 0, which keeps the caption on
    // top.
    _content->removeChildAt(0);
    const host::Ref<DisplayObject>& shown = value ? _skin : _disabledSkin;
    _content->addChildAt(shown, 0);
    _w = shown->width();
    _h = shown->height();
    layoutTextField();
  } else {
    setAlpha(value ? 1 : 0.5);
  }
}

void Button::dispose() {
  // The original failed on a second call (its skin was gone); disposing twice does nothing.
  if (_disposed) return;
  _disposed = true;
  if (_textfield) {
    _textfield->removeFromParent(true);
    _textfield = nullptr;
  }
  _skin->removeFromParent(true);
  _skin = nullptr;
  // At most one of the two skins is in the content, so the other has no parent there and must be
  // disposed by name.
  if (_disabledSkin) {
    _disabledSkin->removeFromParent(true);
    _disabledSkin = nullptr;
  }
  DisplayObjectContainer::dispose();
}

}  // namespace tovan::engine::display
