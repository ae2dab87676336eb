/*
 * Shows a value between two bounds as a fill skin that grows over a background skin. Setters store
 * their value and raise a flag; draw then picks the skins for the enabled state, settles the bar's
 * size, stretches the background and sizes the fill. Skins are children of the bar and stay hidden
 * until refreshPart chooses them. Their first measured sizes are kept: the background's serves as
 * the default size of the bar, the fill's as its length at the minimum.
 */
#include "widgets/controls/ProgressBar.h"

#include <cmath>
#include <limits>

#include "widgets/utils/math/clamp.h"

namespace widgets::controls {

using engine::display::DisplayObject;
using host::Ref;

host::Ref<skins::IStyleProvider> ProgressBar::globalStyleProvider;

// NaN means not measured yet; refreshPart replaces each one the first time a skin becomes current.
ProgressBar::ProgressBar()
    : _originalBackgroundWidth(std::numeric_limits<double>::quiet_NaN()),
      _originalBackgroundHeight(std::numeric_limits<double>::quiet_NaN()),
      _originalFillWidth(std::numeric_limits<double>::quiet_NaN()),
      _originalFillHeight(std::numeric_limits<double>::quiet_NaN()) {}

const host::ClassInfo& ProgressBar::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls::ProgressBar", &WidgetControl::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using P = ProgressBar;
        t.add("direction", &P::direction, &P::setDirection);
        t.add("value", &P::value, &P::setValue);
        t.add("minimum", &P::minimum, &P::setMinimum);
        t.add("maximum", &P::maximum, &P::setMaximum);
        t.add("backgroundSkin", &P::backgroundSkin, &P::setBackgroundSkin);
        t.add("backgroundDisabledSkin", &P::backgroundDisabledSkin, &P::setBackgroundDisabledSkin);
        t.add("fillSkin", &P::fillSkin, &P::setFillSkin);
        t.add("fillDisabledSkin", &P::fillDisabledSkin, &P::setFillDisabledSkin);
        t.add("padding", &P::padding, &P::setPadding);
        t.add("paddingTop", &P::paddingTop, &P::setPaddingTop);
        t.add("paddingRight", &P::paddingRight, &P::setPaddingRight);
        t.add("paddingBottom", &P::paddingBottom, &P::setPaddingBottom);
        t.add("paddingLeft", &P::paddingLeft, &P::setPaddingLeft);
      },
      &host::makeInstance<ProgressBar>);
  return info;
}
const host::ClassInfo& ProgressBar::classInfo() const { return staticClassInfo(); }

void ProgressBar::resetForTests() { globalStyleProvider = nullptr; }

void ProgressBar::setDirection(const std::string& value) {
  if (_direction == value) return;
  _direction = value;
  invalidate(INVALIDATION_FLAG_DATA);
}

void ProgressBar::setData(double& field, double value) {
  if (field == value) return;
  field = value;
  invalidate(INVALIDATION_FLAG_DATA);
}

void ProgressBar::setValue(double value) {
  // Clamped against the bounds as they are now, so set the bounds first. With bounds 0 and 10, a
  // value of 25 is stored as 10, and raising the maximum to 100 later leaves it at 10.
  setData(_value, utils::math::clamp(value, _minimum, _maximum));
}
void ProgressBar::setMinimum(double value) { setData(_minimum, value); }
void ProgressBar::setMaximum(double value) { setData(_maximum, value); }

void ProgressBar::setStyle(double& field, double value) {
  if (field == value) return;
  field = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}
void ProgressBar::setPadding(double value) {
  setPaddingTop(value);
  setPaddingRight(value);
  setPaddingBottom(value);
  setPaddingLeft(value);
}
void ProgressBar::setPaddingTop(double v) { setStyle(_paddingTop, v); }
void ProgressBar::setPaddingRight(double v) { setStyle(_paddingRight, v); }
void ProgressBar::setPaddingBottom(double v) { setStyle(_paddingBottom, v); }
void ProgressBar::setPaddingLeft(double v) { setStyle(_paddingLeft, v); }

void ProgressBar::replaceSkin(Ref<DisplayObject>& field, const Ref<DisplayObject>& other,
                              const Ref<DisplayObject>& value, bool atBottom) {
  if (field == value) return;
  // One object may serve both states. While the other field still holds it, it has to remain a
  // child.
  if (field && field != other) removeChild(field, false);
  field = value;
  // A skin already added for the other state is not added twice. A new one is hidden first, so it
  // is not seen before draw has chosen and sized it.
  if (value && value->parent() != this) {
    value->setVisible(false);
    // Backgrounds go to the bottom of the child list and fills to the top, which keeps the fill in
    // front whatever order the skins are set in.
    if (atBottom)
      addChildAt(value, 0);
    else
      addChild(value);
  }
  invalidate(INVALIDATION_FLAG_STYLES);
}

void ProgressBar::setBackgroundSkin(const Ref<DisplayObject>& value) {
  replaceSkin(_backgroundSkin, _backgroundDisabledSkin, value, true);
}
void ProgressBar::setBackgroundDisabledSkin(const Ref<DisplayObject>& value) {
  replaceSkin(_backgroundDisabledSkin, _backgroundSkin, value, true);
}
void ProgressBar::setFillSkin(const Ref<DisplayObject>& value) {
  replaceSkin(_fillSkin, _fillDisabledSkin, value, false);
}
void ProgressBar::setFillDisabledSkin(const Ref<DisplayObject>& value) {
  replaceSkin(_fillDisabledSkin, _fillSkin, value, false);
}

void ProgressBar::draw() {
  const bool data = isInvalid(INVALIDATION_FLAG_DATA);
  const bool styles = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool state = isInvalid(INVALIDATION_FLAG_STATE);
  bool size = isInvalid(INVALIDATION_FLAG_SIZE);
  // Must come before the sizing below: it measures the skins while they still have their own size.
  if (styles || state) {
    refreshBackground();
    refreshFill();
  }
  // The call stands on the left so that it runs even when the size flag is already set; the other
  // way round, the short circuit would skip it.
  size = autoSizeIfNeeded() || size;
  if ((size || styles || state) && _currentBackground) {
    _currentBackground->setWidth(actualWidth);
    _currentBackground->setHeight(actualHeight);
  }
  // Without a fill there is nothing to size.
  if (!(data || size || state || styles) || !_currentFill) return;
  const double range = _maximum - _minimum;
  // Equal bounds (or a range that is no number) leave the fill at its recorded length.
  const double ratio = range != 0 && std::isfinite(range) ? (_value - _minimum) / range : 0;
  DisplayObject& fill = *_currentFill;
  // Any direction other than vertical is drawn as horizontal.
  if (_direction == DIRECTION_VERTICAL) {
    fill.setWidth(actualWidth - _paddingLeft - _paddingRight);
    // The fill grows from its recorded height to the full inner height. At height 100, paddings of
    // 5, a recorded height of 10 and ratio 0.5 it becomes 10 + 0.5 * 80 = 50.
    fill.setHeight(_originalFillHeight +
                   ratio * (actualHeight - _paddingTop - _paddingBottom - _originalFillHeight));
    fill.setX(_paddingLeft);
    // Anchored at the bottom, so the fill rises as the value grows; in the example above y is 100
    // - 5 - 50 = 45. The height has to be set before it is read here.
    fill.setY(actualHeight - _paddingBottom - fill.height());
  } else {
    // The same rule along the width: 200 wide with paddings of 10 and a recorded width of 20 gives
    // 20 + 0.5 * 160 = 100 at half way, and 180 at the maximum.
    fill.setWidth(_originalFillWidth +
                  ratio * (actualWidth - _paddingLeft - _paddingRight - _originalFillWidth));
    fill.setHeight(actualHeight - _paddingTop - _paddingBottom);
    fill.setX(_paddingLeft);
    fill.setY(_paddingTop);
  }
}

void ProgressBar::refreshPart(Ref<DisplayObject>& current, const Ref<DisplayObject>& enabledSkin,
                              const Ref<DisplayObject>& disabledSkin, double& originalWidth,
                              double& originalHeight) {
  // The enabled skin is the fallback: a disabled bar without a disabled skin goes on showing it.
  current = enabledSkin;
  if (disabledSkin) {
    if (isEnabled()) {
      disabledSkin->setVisible(false);
    } else {
      current = disabledSkin;
      if (enabledSkin) enabledSkin->setVisible(false);
    }
  }
  if (!current) return;
  // Recorded once per axis, from the first skin in use, since draw stretches the skin afterwards
  // and its size would no longer be its own.
  if (std::isnan(originalWidth)) originalWidth = current->width();
  if (std::isnan(originalHeight)) originalHeight = current->height();
  // Showing comes last: when one object serves both states, the branch above has just hidden it.
  current->setVisible(true);
}

void ProgressBar::refreshBackground() {
  refreshPart(_currentBackground, _backgroundSkin, _backgroundDisabledSkin,
              _originalBackgroundWidth, _originalBackgroundHeight);
}

void ProgressBar::refreshFill() {
  refreshPart(_currentFill, _fillSkin, _fillDisabledSkin, _originalFillWidth, _originalFillHeight);
}

// Fills in only the sizes not set explicitly. With an explicit width of 300 and a background first
// measured at 120 by 16, it asks for 300 by 16. The fill's size plays no part.
bool ProgressBar::autoSizeIfNeeded() {
  const bool needsWidth = std::isnan(explicitWidth);
  const bool needsHeight = std::isnan(explicitHeight);
  if (!needsWidth && !needsHeight) return false;
  return setSizeInternal(needsWidth ? _originalBackgroundWidth : explicitWidth,
                         needsHeight ? _originalBackgroundHeight : explicitHeight, false);
}

}  // namespace widgets::controls
