/*
 * Setters store a value and flag what is out of date; draw then replaces the thumb if needed,
 * applies its properties, measures the bar and places the thumb. Touches run the other way: a
 * press or drag becomes a value in locationToValue and goes through setValue, which flags a redraw
 * and may dispatch "change". Both touch handlers share _touchPointID, so one finger is followed at
 * a time, and the start fields must be recorded before locationToValue is called.
 */
#include "widgets/controls/SimpleScrollBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/events/TimerEvent.h"
#include "widgets/events/WidgetEventType.h"
#include "widgets/utils/math/clamp.h"
#include "widgets/utils/math/rounding.h"

namespace widgets::controls {

using engine::events::Event;
using engine::events::TouchEvent;
using engine::events::TouchPhase;
using host::Ref;
using host::Value;

namespace {
using host::kNaN;
// The repeat timer's ticks before paging repeats: 250 ms at the default delay.
constexpr int32_t kRepeatTicks = 5;
}  // namespace

host::Ref<skins::IStyleProvider> SimpleScrollBar::globalStyleProvider;

Ref<Button> SimpleScrollBar::defaultThumbFactory() { return host::make<Button>(); }

// NaN marks the thumb's natural size as not measured yet; autoSizeIfNeeded measures while either
// one is NaN. The touch fields hold NaN until the first press fills them.
SimpleScrollBar::SimpleScrollBar()
    : thumbOriginalWidth(kNaN),
      thumbOriginalHeight(kNaN),
      _touchStartX(kNaN),
      _touchStartY(kNaN),
      _thumbStartX(kNaN),
      _thumbStartY(kNaN),
      _touchValue(kNaN) {
  addEventListener(Event::REMOVED_FROM_STAGE,
                   host::Function(this, &SimpleScrollBar::removedFromStageHandler));
}

// The timer is an object of its own whose listener calls into this bar, so it is stopped before
// the bar goes.
SimpleScrollBar::~SimpleScrollBar() { stopRepeatTimer(); }

// The table is built once, on the first call, and lets the properties be read and set by name
// through the same getters and setters that code uses.
const host::ClassInfo& SimpleScrollBar::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls::SimpleScrollBar", &WidgetControl::staticClassInfo(),
      host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using S = SimpleScrollBar;
        t.add("direction", &S::direction, &S::setDirection);
        t.add("value", &S::value, &S::setValue);
        t.add("minimum", &S::minimum, &S::setMinimum);
        t.add("maximum", &S::maximum, &S::setMaximum);
        t.add("step", &S::step, &S::setStep);
        t.add("page", &S::page, &S::setPage);
        t.add("padding", &S::padding, &S::setPadding);
        t.add("paddingTop", &S::paddingTop, &S::setPaddingTop);
        t.add("paddingRight", &S::paddingRight, &S::setPaddingRight);
        t.add("paddingBottom", &S::paddingBottom, &S::setPaddingBottom);
        t.add("paddingLeft", &S::paddingLeft, &S::setPaddingLeft);
        t.add("repeatDelay", &S::repeatDelay, &S::setRepeatDelay);
        t.add("thumbFactory", &S::thumbFactory, &S::setThumbFactory);
        t.add("customThumbName", &S::customThumbName, &S::setCustomThumbName);
        t.add("thumbProperties", &S::thumbProperties, &S::setThumbProperties);
        // clampToRange and liveDragging are plain fields without accessors, so lambdas stand in
        // for them. Setting either flags no redraw: it takes effect the next time setValue or the
        // drag code reads it.
        t.add(host::Property{"clampToRange", host::PropertyType::Boolean,
                             [](const host::Object& o) -> Value {
                               return Value(dynamic_cast<const S&>(o).clampToRange);
                             },
                             [](host::Object& o, const Value& v) {
                               dynamic_cast<S&>(o).clampToRange = v.toBoolean();
                             }});
        t.add(host::Property{"liveDragging", host::PropertyType::Boolean,
                             [](const host::Object& o) -> Value {
                               return Value(dynamic_cast<const S&>(o).liveDragging);
                             },
                             [](host::Object& o, const Value& v) {
                               dynamic_cast<S&>(o).liveDragging = v.toBoolean();
                             }});
      },
      &host::makeInstance<SimpleScrollBar>);
  return info;
}
const host::ClassInfo& SimpleScrollBar::classInfo() const { return staticClassInfo(); }

void SimpleScrollBar::resetForTests() { globalStyleProvider = nullptr; }

// ---- properties

void SimpleScrollBar::setDirection(const std::string& value) {
  // The text is not checked. Whatever differs from "vertical" is measured and laid out as
  // horizontal.
  if (_direction == value) return;
  _direction = value;
  invalidate(INVALIDATION_FLAG_DATA);
  // A new direction also replaces the thumb at the next draw instead of just moving it.
  invalidate(INVALIDATION_FLAG_THUMB_FACTORY);
}

// Shared by minimum, maximum and page. The current value is not clamped again here and no event is
// sent, so a value left outside the new range stays there and layout shows it as overshoot.
void SimpleScrollBar::setData(double& field, double value) {
  if (field == value) return;
  field = value;
  invalidate(INVALIDATION_FLAG_DATA);
}

void SimpleScrollBar::setValue(double value) {
  // Clamping comes before the comparison: in a range of 0 to 10 with the value already 10, setting
  // 12 becomes 10 and returns without an event.
  if (clampToRange) value = utils::math::clamp(value, _minimum, _maximum);
  if (_value == value) return;
  _value = value;
  invalidate(INVALIDATION_FLAG_DATA);
  // The new value is stored before the event, so a listener reads it. A drag without liveDragging
  // still moves the thumb; thumb_touchHandler sends the one "change" on release.
  if (liveDragging || !_isDragging) dispatchEventWith(Event::CHANGE);
}
void SimpleScrollBar::setMinimum(double value) { setData(_minimum, value); }
void SimpleScrollBar::setMaximum(double value) { setData(_maximum, value); }
void SimpleScrollBar::setPage(double value) { setData(_page, value); }

void SimpleScrollBar::setStyle(double& field, double value) {
  if (field == value) return;
  field = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}
void SimpleScrollBar::setPadding(double value) {
  setPaddingTop(value);
  setPaddingRight(value);
  setPaddingBottom(value);
  setPaddingLeft(value);
}
void SimpleScrollBar::setPaddingTop(double v) { setStyle(_paddingTop, v); }
void SimpleScrollBar::setPaddingRight(double v) { setStyle(_paddingRight, v); }
void SimpleScrollBar::setPaddingBottom(double v) { setStyle(_paddingBottom, v); }
void SimpleScrollBar::setPaddingLeft(double v) { setStyle(_paddingLeft, v); }
// A timer already running keeps its interval; startRepeatTimer reads the new delay at the next
// track press.
void SimpleScrollBar::setRepeatDelay(double v) { setStyle(_repeatDelay, v); }

void SimpleScrollBar::setThumbFactory(const host::Function& value) {
  if (_thumbFactory == value) return;
  _thumbFactory = value;
  invalidate(INVALIDATION_FLAG_THUMB_FACTORY);
}

// The name is added to a thumb only while createThumb builds it, so a change needs a new thumb.
void SimpleScrollBar::setCustomThumbName(const std::string& value) {
  if (_customThumbName == value) return;
  _customThumbName = value;
  invalidate(INVALIDATION_FLAG_THUMB_FACTORY);
}

// Made on first use, with the callback in place from the start so that later writes to the proxy
// flag the styles. The bar keeps ownership of the returned pointer.
core::PropertyProxy* SimpleScrollBar::thumbProperties() const {
  if (!_thumbProperties) {
    auto self = const_cast<SimpleScrollBar*>(this);
    _thumbProperties = host::make<core::PropertyProxy>(
        host::Function(self, &SimpleScrollBar::thumbProperties_onChange));
  }
  return _thumbProperties.get();
}

void SimpleScrollBar::setThumbProperties(const Value& value) {
  Ref<core::PropertyProxy> proxy = value.as<core::PropertyProxy>();
  if (proxy && proxy == _thumbProperties) return;
  // Null becomes an empty proxy and other objects are converted, so the field is set from here on.
  // An empty proxy does not undo properties the present thumb already received.
  if (!proxy)
    proxy = value.isNullish() ? host::make<core::PropertyProxy>()
                              : core::PropertyProxy::fromObject(value);
  const host::Function callback(this, &SimpleScrollBar::thumbProperties_onChange);
  // The old proxy must stop calling back, or later changes to it would go on flagging this bar.
  if (_thumbProperties) _thumbProperties->removeOnChangeCallback(callback);
  _thumbProperties = proxy;
  _thumbProperties->addOnChangeCallback(callback);
  invalidate(INVALIDATION_FLAG_STYLES);
}

void SimpleScrollBar::thumbProperties_onChange(core::PropertyProxy*, const std::string&) {
  invalidate(INVALIDATION_FLAG_STYLES);
}

void SimpleScrollBar::dispose() {
  stopRepeatTimer();
  WidgetControl::dispose();
}

// ---- drawing

void SimpleScrollBar::initialize() {
  // A second call keeps the first track and its listener.
  if (_track) return;
  // The size is a placeholder, as layout stretches the track over the whole bar. Alpha 0 hides it
  // without making it invisible, because it has to receive presses.
  _track = host::make<engine::display::Quad>(10, 10, 0xFF00FF);
  _track->setAlpha(0);
  _track->addEventListener(TouchEvent::TOUCH,
                           host::Function(this, &SimpleScrollBar::track_touchHandler));
  // Index 0 keeps the track beneath the thumb, so a press where they overlap goes to the thumb.
  addChildAt(_track, 0);
}

void SimpleScrollBar::createThumb() {
  if (_thumb) {
    removeChild(_thumb, true);
    // The field stays null while the factory runs. If the factory throws, the bar is left without
    // a thumb, a state that draw and layout check for.
    _thumb = nullptr;
  }
  Ref<Button> thumb;
  if (_thumbFactory) {
    thumb = _thumbFactory().as<Button>();
    if (!thumb) throw host::TypeError("SimpleScrollBar thumbFactory must return a Button.");
  } else {
    thumb = defaultThumbFactory();
  }
  // A custom name takes the place of the default one; the thumb does not get both.
  thumb->styleNameList()->add(_customThumbName.empty() ? thumbName : _customThumbName);
  thumb->setIsFocusEnabled(false);
  // A finger may slide off the thumb during a drag, and the thumb keeps its pressed look
  // meanwhile.
  thumb->keepDownStateOnRollOut = true;
  thumb->addEventListener(TouchEvent::TOUCH,
                          host::Function(this, &SimpleScrollBar::thumb_touchHandler));
  _thumb = thumb;
  addChild(thumb);
}

void SimpleScrollBar::refreshThumbStyles() {
  if (!_thumb || !_thumbProperties) return;
  // The names are copied first because setting a property can run code that changes the proxy
  // during the loop.
  for (const std::string& name : std::vector<std::string>(_thumbProperties->names()))
    _thumb->setProperty(name, _thumbProperties->getProperty(name));
}

// The steps depend on each other: a thumb must exist before it is styled, its styles decide its
// natural size, and layout needs both that size and the bar's own.
void SimpleScrollBar::draw() {
  const bool data = isInvalid(INVALIDATION_FLAG_DATA);
  const bool styles = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool state = isInvalid(INVALIDATION_FLAG_STATE);
  const bool thumbFactory = isInvalid(INVALIDATION_FLAG_THUMB_FACTORY);
  if (thumbFactory) {
    createThumb();
    // A new thumb has none of the properties yet, so they are applied even when the styles flag is
    // clear.
    refreshThumbStyles();
  } else if (styles) {
    refreshThumbStyles();
  }
  // A replaced thumb brings its own enabled state, hence the factory flag in this test. With an
  // empty range there is nothing to drag and the thumb is disabled.
  if ((data || thumbFactory || state) && _thumb)
    _thumb->setIsEnabled(isEnabled() && _maximum > _minimum);
  autoSizeIfNeeded();
  layout();
}

bool SimpleScrollBar::autoSizeIfNeeded() {
  // The natural size is read before layout stretches the thumb. Read afterwards, it would be the
  // stretched length instead.
  if ((std::isnan(thumbOriginalWidth) || std::isnan(thumbOriginalHeight)) && _thumb) {
    _thumb->validate();
    thumbOriginalWidth = _thumb->width();
    thumbOriginalHeight = _thumb->height();
  }
  const bool needsWidth = std::isnan(explicitWidth);
  const bool needsHeight = std::isnan(explicitHeight);
  if (!needsWidth && !needsHeight) return false;
  const double range = _maximum - _minimum;
  const double adjustedPage = _page == 0 ? range / 10 : _page;
  // Along the bar: nothing when there is a range to scroll, else the thumb (at least the range
  // in pages).
  auto along = [&](double original) {
    if (range > 0) return 0.0;
    double length = original;
    // With an empty range and page 0, adjustedPage is 0 too, and the test avoids dividing 0 by 0.
    if (adjustedPage != 0) length = std::max(length, range * original / adjustedPage);
    return length;
  };
  // The direction decides which side follows the thumb and which follows along(). A vertical bar
  // with a thumb 20 wide, side paddings of 2 and 3 and a range of 100 measures 25 wide, and just
  // its top and bottom paddings high.
  const bool vertical = _direction == DIRECTION_VERTICAL;
  double newWidth = explicitWidth;
  if (needsWidth)
    newWidth =
        (vertical ? thumbOriginalWidth : along(thumbOriginalWidth)) + _paddingLeft + _paddingRight;
  double newHeight = explicitHeight;
  if (needsHeight)
    newHeight = (vertical ? along(thumbOriginalHeight) : thumbOriginalHeight) + _paddingTop +
                _paddingBottom;
  return setSizeInternal(newWidth, newHeight, false);
}

void SimpleScrollBar::layout() {
  _track->setWidth(actualWidth);
  _track->setHeight(actualHeight);
  if (!_thumb) return;
  const double range = _maximum - _minimum;
  _thumb->setVisible(range > 0);
  // Written as a negation so that a NaN range stops here as well; the divisions below rely on a
  // positive range.
  if (!(range > 0)) return;
  _thumb->validate();
  const double contentWidth = actualWidth - _paddingLeft - _paddingRight;
  const double contentHeight = actualHeight - _paddingTop - _paddingBottom;
  // A page of 0, or one larger than the range, counts as the whole range, which makes the thumb as
  // long as the content.
  const double adjustedPage = _page == 0 || _page > range ? range : _page;
  double overshoot = 0;
  if (_value > _maximum)
    overshoot = _value - _maximum;
  else if (_value < _minimum)
    overshoot = _minimum - _value;
  // The shrink divides by the thumb's share of the content: none when that share is empty.
  auto thumbLength = [&](double content, double least) {
    // Content 200, range 100 and page 25 give a length of 50 and a divisor of 25. Pulled 5 past an
    // end, the thumb loses 50 * 5 / 25 = 10 and is 40 long, unless that is below the least length.
    const double length = content * adjustedPage / range;
    const double divisor = range * length / content;
    double shrink = 0;
    if (divisor > 0 && std::isfinite(divisor))
      shrink = std::min(length, content - length) * overshoot / divisor;
    return std::max(least, length - shrink);
  };
  auto position = [&](double travel) {
    // Travel 150 and value 50 in a range of 0 to 100 give 75; value 105 gives 157.5, held at 150.
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow,
    // when the thumb is longer than the content.
    return std::clamp(travel * (_value - _minimum) / range, 0.0, std::max(travel, 0.0));
  };
  if (_direction == DIRECTION_VERTICAL) {
    _thumb->setWidth(thumbOriginalWidth);
    // A positive minimum height of the thumb is its shortest length; otherwise its natural height
    // is. The size is set before the position because the position is derived from it.
    const double least = _thumb->minHeight() > 0 ? _thumb->minHeight() : thumbOriginalHeight;
    _thumb->setHeight(thumbLength(contentHeight, least));
    _thumb->setX(_paddingLeft + (actualWidth - _paddingLeft - _paddingRight - _thumb->width()) / 2);
    _thumb->setY(_paddingTop + position(contentHeight - _thumb->height()));
  } else {
    const double least = _thumb->minWidth() > 0 ? _thumb->minWidth() : thumbOriginalWidth;
    _thumb->setWidth(thumbLength(contentWidth, least));
    _thumb->setHeight(thumbOriginalHeight);
    _thumb->setX(_paddingLeft + position(contentWidth - _thumb->width()));
    _thumb->setY(_paddingTop +
                 (actualHeight - _paddingTop - _paddingBottom - _thumb->height()) / 2);
  }
  // Brings the thumb up to date with its new size within the same drawing pass.
  _thumb->validate();
}

// Adds the finger's movement to the thumb's position at the press and turns it into a share of the
// travel. With height 200, thumb 50, no padding and range 0 to 100, a thumb pressed at the top and
// dragged 75 down gives 75 / 150, so 50. The clamp keeps the result between the ends, and without
// travel it is the minimum.
double SimpleScrollBar::locationToValue(const host::geom::Point& location) {
  double ratio = 0;
  const double thumbWidth = _thumb ? _thumb->width() : 0;
  const double thumbHeight = _thumb ? _thumb->height() : 0;
  if (_direction == DIRECTION_VERTICAL) {
    const double travel = actualHeight - thumbHeight - _paddingTop - _paddingBottom;
    if (travel > 0) {
      // The padding is taken off because the recorded thumb position includes it, while travel
      // starts after it.
      const double offset = location.y - _touchStartY - _paddingTop;
      ratio = std::clamp(_thumbStartY + offset, 0.0, travel) / travel;
    }
  } else {
    const double travel = actualWidth - thumbWidth - _paddingLeft - _paddingRight;
    if (travel > 0) {
      const double offset = location.x - _touchStartX - _paddingLeft;
      ratio = std::clamp(_thumbStartX + offset, 0.0, travel) / travel;
    }
  }
  return _minimum + ratio * (_maximum - _minimum);
}

double SimpleScrollBar::steppedValue(double value) const {
  // The ends are exempt since they need not be multiples of the step: with step 3 and maximum 10,
  // rounding would give 9 and the end could not be reached. Step 0 turns rounding off.
  if (_step != 0 && value != _maximum && value != _minimum)
    return utils::math::roundToNearest(value, _step);
  return value;
}

// Moves the value by at most one page towards the pressed value and stops on it. Without a step,
// value 0, page 25 and a press at 60 give 25, 50, 60, and further calls return early.
void SimpleScrollBar::adjustPage() {
  double newValue;
  if (_touchValue < _value)
    newValue = std::max(_touchValue, _value - _page);
  else if (_touchValue > _value)
    newValue = std::min(_touchValue, _value + _page);
  else
    return;
  setValue(steppedValue(newValue));
}

void SimpleScrollBar::startRepeatTimer(const host::Function& action) {
  currentRepeatAction = action;
  // Zero, negative and NaN delays start no timer, so a press pages once.
  if (!(_repeatDelay > 0)) return;
  const double interval = _repeatDelay * 1000;
  if (!_repeatTimer) {
    _repeatTimer = host::make<host::utils::Timer>(interval);
    _repeatTimer->addEventListener(
        host::events::TimerEvent::TIMER,
        host::Function(this, &SimpleScrollBar::repeatTimer_timerHandler));
  } else {
    // The reset returns the tick count to 0. Without it a later press would start repeating with
    // no pause.
    _repeatTimer->reset();
    _repeatTimer->setDelay(interval);
  }
  _repeatTimer->start();
}

void SimpleScrollBar::stopRepeatTimer() {
  if (_repeatTimer) _repeatTimer->stop();
}

void SimpleScrollBar::repeatTimer_timerHandler(host::events::Event*) {
  // Counts below the limit form the pause after the first page; from then on a tick runs the
  // action once.
  if (_repeatTimer->currentCount() < kRepeatTicks) return;
  if (currentRepeatAction) currentRepeatAction();
}

// ---- touch

void SimpleScrollBar::removedFromStageHandler(Event*) {
  // With the id back at -1 the bar can take up a new press when it returns to the stage.
  _touchPointID = -1;
  stopRepeatTimer();
}

void SimpleScrollBar::track_touchHandler(TouchEvent* event) {
  if (!isEnabled()) {
    // A dropped press can no longer end its repetition: stop it with the press.
    _touchPointID = -1;
    stopRepeatTimer();
    return;
  }
  if (_touchPointID >= 0) {
    // Movement is ignored, so paging keeps heading for the place first pressed. An id held by a
    // thumb drag also leads here, which stops a second finger from paging meanwhile.
    if (!event->getTouch(_track.get(), TouchPhase::ENDED, _touchPointID)) return;
    _touchPointID = -1;
    stopRepeatTimer();
    return;
  }
  Ref<engine::events::Touch> touch = event->getTouch(_track.get(), TouchPhase::BEGAN);
  if (!touch) return;
  _touchPointID = touch->id();
  const host::geom::Point location = touch->getLocation(this);
  // Start and thumb positions are both the press itself, so they cancel out in locationToValue and
  // the value is that of the pressed spot.
  _touchStartX = _thumbStartX = location.x;
  _touchStartY = _thumbStartY = location.y;
  _touchValue = locationToValue(location);
  // Paging can dispatch "change", and a listener may drop the last reference to the bar; this one
  // holds it until the handler returns.
  const Ref<SimpleScrollBar> keep(this);
  adjustPage();
  startRepeatTimer(host::Function(this, &SimpleScrollBar::adjustPage));
}

void SimpleScrollBar::thumb_touchHandler(TouchEvent* event) {
  if (!isEnabled()) return;
  const Ref<SimpleScrollBar> keep(this);
  if (_touchPointID < 0) {
    Ref<engine::events::Touch> touch = event->getTouch(_thumb.get(), TouchPhase::BEGAN);
    if (!touch) return;
    const host::geom::Point location = touch->getLocation(this);
    _touchPointID = touch->id();
    // The thumb's own position is recorded beside the finger's, so the drag is relative and the
    // thumb does not jump to the finger.
    _thumbStartX = _thumb->x();
    _thumbStartY = _thumb->y();
    _touchStartX = location.x;
    _touchStartY = location.y;
    _isDragging = true;
    dispatchEventWith(events::WidgetEventType::BEGIN_INTERACTION);
    return;
  }
  // A press that began on the track never becomes a thumb drag.
  if (!_isDragging) return;
  // The id limits the search to the finger that began the drag; the phase is left open because
  // both movement and release are handled.
  Ref<engine::events::Touch> touch = event->getTouch(_thumb.get(), {}, _touchPointID);
  if (!touch) return;
  if (touch->phase() == TouchPhase::MOVED) {
    setValue(steppedValue(locationToValue(touch->getLocation(this))));
  } else if (touch->phase() == TouchPhase::ENDED) {
    // The drag state is cleared before the events, so listeners find the bar idle. Without
    // liveDragging "change" is sent even if the value ended where it began, and it precedes the
    // end of the interaction.
    _touchPointID = -1;
    _isDragging = false;
    if (!liveDragging) dispatchEventWith(Event::CHANGE);
    dispatchEventWith(events::WidgetEventType::END_INTERACTION);
  }
}

}  // namespace widgets::controls
