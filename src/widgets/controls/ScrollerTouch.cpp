// The scroller's touch dragging, velocity sampling, throws, page snaps, elastic snap-backs and
// the start and completion of a scroll.
#include <algorithm>
#include <cmath>

#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/utils/TimerFunctions.h"
#include "widgets/controls/Scroller.h"
#include "widgets/events/ExclusiveTouch.h"
#include "widgets/events/WidgetEventType.h"
#include "widgets/system/DeviceCapabilities.h"
#include "widgets/utils/math/rounding.h"

namespace widgets::controls {

using engine::animation::Tween;
using engine::events::Event;
using engine::events::TouchEvent;
using engine::events::TouchPhase;
using events::ExclusiveTouch;
using events::WidgetEventType;
using host::Ref;

namespace {

// A duration a tween can run: 0 for negative, NaN or infinite ones.
double runnableDuration(double duration) {
  // NaN fails the comparison with 0, so it takes the 0 branch without a test of its own; only
  // infinity needs isfinite.
  return duration > 0 && std::isfinite(duration) ? duration : 0;
}

}  // namespace

// Density over the content scale factor gives stage units per physical inch: 320 dpi at a scale of
// 2 gives 160. Drag thresholds and page throw speeds are measured against this, so they need the
// same finger travel on every screen density.
double Scroller::pixelsPerInch() const {
  return system::DeviceCapabilities::dpi() / engine::core::Engine::currentContentScaleFactor();
}

// Empties the caller's field before the juggler is asked to remove the tween, so code run by the
// removal already sees no tween there, while the local reference keeps the object alive. It
// neither finishes nor completes the scroll; a caller that wants that must do it afterwards, as
// onAutoScrollTweenUpdate does.
void Scroller::stopTween(Ref<Tween>& tween) {
  if (!tween) return;
  const Ref<Tween> stopped = std::move(tween);
  tween = nullptr;
  if (engine::animation::Juggler* juggler = engine::core::Engine::currentJuggler())
    juggler->remove(stopped);
}

// Called at the start of a touch, so samples from an earlier finger cannot leak into the next
// throw.
void Scroller::resetVelocities() {
  _velocityX = _velocityY = 0;
  _previousVelocityX.clear();
  _previousVelocityY.clear();
}

// Detaches from the stage remembered when the touch began rather than from stage(), which may by
// now be null or another one. The touch ID is left alone, so the caller has to reset it.
void Scroller::removeTouchListeners() {
  removeEventListener(Event::ENTER_FRAME,
                      host::Function(this, &Scroller::scroller_enterFrameHandler));
  if (engine::display::Stage* touchStage = _touchStage.get())
    touchStage->removeEventListener(TouchEvent::TOUCH,
                                    host::Function(this, &Scroller::stage_touchHandler));
  _touchStage = nullptr;
  if (engine::events::EventDispatcher* arbiter = _exclusiveTouch.get())
    arbiter->removeEventListener(Event::CHANGE,
                                 host::Function(this, &Scroller::exclusiveTouch_changeHandler));
  _exclusiveTouch = nullptr;
}

// Drops only the claim listener; the frame and stage listeners keep following the finger. Called
// before this scroller claims the touch itself, so that it does not react to its own claim.
void Scroller::stopListeningToClaims() {
  if (engine::events::EventDispatcher* arbiter = _exclusiveTouch.get())
    arbiter->removeEventListener(Event::CHANGE,
                                 host::Function(this, &Scroller::exclusiveTouch_changeHandler));
  _exclusiveTouch = nullptr;
}

// ---- the finger

void Scroller::scroller_touchHandler(TouchEvent* event) {
  if (!isEnabled()) {
    _touchPointID = -1;
    return;
  }
  // One finger at a time: while a touch is followed, further fingers are ignored.
  if (_touchPointID >= 0) return;
  Ref<engine::events::Touch> touch = event->getTouch(this, TouchPhase::BEGAN);
  if (!touch) return;
  // In this mode a touch on a scroll bar belongs to the bar and must not start a content drag as
  // well.
  if (_interactionMode == INTERACTION_MODE_TOUCH_AND_SCROLL_BARS) {
    core::WidgetControl* horizontal = horizontalScrollBarControl();
    core::WidgetControl* vertical = verticalScrollBarControl();
    if ((horizontal && event->interactsWith(horizontal)) ||
        (vertical && event->interactsWith(vertical)))
      return;
  }
  // The view port includes its left and top edges but not its right and bottom ones. With a width
  // of 300 and a right offset of 10, x = 289 starts a touch and x = 290 does not.
  const host::geom::Point point = touch->getLocation(this);
  if (point.x < _leftViewPortOffset || point.y < _topViewPortOffset ||
      point.x >= actualWidth - _rightViewPortOffset ||
      point.y >= actualHeight - _bottomViewPortOffset)
    return;
  engine::display::Stage* touchStage = stage();
  if (!touchStage) return;
  const Ref<ExclusiveTouch> exclusiveTouch = ExclusiveTouch::forStage(touchStage);
  // A touch that already has a claimant is left to it.
  if (exclusiveTouch->getClaim(touch->id())) return;

  // A finger on moving content catches it.
  if (_horizontalAutoScrollTween && _horizontalScrollPolicy != SCROLL_POLICY_OFF) {
    // The scroll is still running here, so the drag flag is set at once: the content follows the
    // finger without passing the drag threshold again, and no second scroll start is raised.
    stopTween(_horizontalAutoScrollTween);
    if (_isScrolling) _isDraggingHorizontally = true;
  }
  if (_verticalAutoScrollTween && _verticalScrollPolicy != SCROLL_POLICY_OFF) {
    stopTween(_verticalAutoScrollTween);
    if (_isScrolling) _isDraggingVertically = true;
  }

  _touchPointID = touch->id();
  resetVelocities();
  _previousTouchTime = host::utils::getTimer();
  // The start touch and the start scroll position below form one pair. Every later position is
  // computed from their difference, so they must be reset together.
  _startTouchX = _currentTouchX = _previousTouchX = point.x;
  _startTouchY = _currentTouchY = _previousTouchY = point.y;
  _startHorizontalScrollPosition = _horizontalScrollPosition;
  _startVerticalScrollPosition = _verticalScrollPosition;
  _isScrollingStopped = false;

  addEventListener(Event::ENTER_FRAME, host::Function(this, &Scroller::scroller_enterFrameHandler));
  // Movement is listened for on the stage, so the drag goes on when the finger leaves the
  // scroller's bounds.
  touchStage->addEventListener(TouchEvent::TOUCH,
                               host::Function(this, &Scroller::stage_touchHandler));
  _touchStage = touchStage;
  // Caught content is already being dragged, so the touch is claimed immediately. Otherwise the
  // touch stays open to others, and the listener tells this scroller when someone else takes it.
  if (_isScrolling && (_isDraggingHorizontally || _isDraggingVertically)) {
    exclusiveTouch->claimTouch(_touchPointID, this);
  } else {
    exclusiveTouch->addEventListener(Event::CHANGE,
                                     host::Function(this, &Scroller::exclusiveTouch_changeHandler));
    _exclusiveTouch = exclusiveTouch.get();
  }
}

// Runs once per frame while a finger is down: takes a velocity sample, decides for each axis
// whether the finger has moved far enough to drag, then moves the dragged axes. The events raised
// on the way can run code that releases the scroller, hence the extra reference.
void Scroller::scroller_enterFrameHandler(Event*) {
  if (_isScrollingStopped) return;
  const Ref<Scroller> keep(this);
  const int32_t now = host::utils::getTimer();
  const int32_t elapsed = now - _previousTouchTime;
  // With no time elapsed the division below would fail, so the sample is skipped. The previous
  // position stays as it was, and the movement counts towards the next sample. 12 units in 16 ms
  // give 0.75 units per millisecond.
  if (elapsed > 0) {
    // The oldest samples go first; each list keeps at most four.
    _previousVelocityX.push_back(_velocityX);
    if (_previousVelocityX.size() > MAXIMUM_SAVED_VELOCITY_COUNT)
      _previousVelocityX.erase(_previousVelocityX.begin());
    _previousVelocityY.push_back(_velocityY);
    if (_previousVelocityY.size() > MAXIMUM_SAVED_VELOCITY_COUNT)
      _previousVelocityY.erase(_previousVelocityY.begin());
    _velocityX = (_currentTouchX - _previousTouchX) / elapsed;
    _velocityY = (_currentTouchY - _previousTouchY) / elapsed;
    _previousTouchTime = now;
    _previousTouchX = _currentTouchX;
    _previousTouchY = _currentTouchY;
  }
  const double inch = pixelsPerInch();
  const double horizontalInches = std::abs(_currentTouchX - _startTouchX) / inch;
  const double verticalInches = std::abs(_currentTouchY - _startTouchY) / inch;

  // The "on" policy allows dragging even when there is nothing to scroll; "auto" needs a range
  // that is not empty.
  const bool canDragHorizontally = _horizontalScrollPolicy == SCROLL_POLICY_ON ||
                                   (_horizontalScrollPolicy == SCROLL_POLICY_AUTO &&
                                    _minHorizontalScrollPosition != _maxHorizontalScrollPosition);
  if (canDragHorizontally && !_isDraggingHorizontally && horizontalInches >= _minimumDragDistance) {
    revealHorizontalScrollBar();
    // The drag starts here, so the content does not jump by the threshold.
    _startTouchX = _currentTouchX;
    _startHorizontalScrollPosition = _horizontalScrollPosition;
    _isDraggingHorizontally = true;
    // Only the first axis to pass the threshold opens the interaction, claims the touch and starts
    // the scroll; a second axis joins the running drag silently.
    if (!_isDraggingVertically) {
      dispatchEventWith(WidgetEventType::BEGIN_INTERACTION);
      stopListeningToClaims();
      // The stage is fetched anew because a listener of the event just raised may have taken the
      // scroller off it.
      if (engine::display::Stage* s = stage())
        ExclusiveTouch::forStage(s)->claimTouch(_touchPointID, this);
      startScroll();
    }
  }
  const bool canDragVertically = _verticalScrollPolicy == SCROLL_POLICY_ON ||
                                 (_verticalScrollPolicy == SCROLL_POLICY_AUTO &&
                                  _minVerticalScrollPosition != _maxVerticalScrollPosition);
  if (canDragVertically && !_isDraggingVertically && verticalInches >= _minimumDragDistance) {
    revealVerticalScrollBar();
    _startTouchY = _currentTouchY;
    _startVerticalScrollPosition = _verticalScrollPosition;
    _isDraggingVertically = true;
    // When both axes pass the threshold in the same frame, the horizontal branch has already set
    // its flag, so the start is not announced twice.
    if (!_isDraggingHorizontally) {
      stopListeningToClaims();
      if (engine::display::Stage* s = stage())
        ExclusiveTouch::forStage(s)->claimTouch(_touchPointID, this);
      dispatchEventWith(WidgetEventType::BEGIN_INTERACTION);
      startScroll();
    }
  }
  // An axis with a running tween is left to it; otherwise the tween and the finger would both
  // write the same position.
  if (_isDraggingHorizontally && !_horizontalAutoScrollTween)
    updateHorizontalScrollFromTouchPosition(_currentTouchX);
  if (_isDraggingVertically && !_verticalAutoScrollTween)
    updateVerticalScrollFromTouchPosition(_currentTouchY);
}

// With a minimum of 0 and an elasticity of 0.25, a position of -60 becomes -60 + 60 * 0.75 = -15.
// Without elastic edges it becomes 0. Positions inside the range pass unchanged.
double Scroller::elasticPosition(double position, double minimum, double maximum) const {
  // Elastic edges keep `elasticity` of the overshoot.
  if (position < minimum)
    return _hasElasticEdges ? position - (position - minimum) * (1 - _elasticity) : minimum;
  if (position > maximum)
    return _hasElasticEdges ? position - (position - maximum) * (1 - _elasticity) : maximum;
  return position;
}

// Content moves against the coordinate: from a scroll position of 100, a finger going from x = 200
// to x = 170 gives 130. Working from the start of the drag, not from the last frame, keeps the
// elastic reduction from being applied again and again to its own result.
void Scroller::updateHorizontalScrollFromTouchPosition(double touchX) {
  setHorizontalScrollPosition(
      elasticPosition(_startHorizontalScrollPosition + (_startTouchX - touchX),
                      _minHorizontalScrollPosition, _maxHorizontalScrollPosition));
}

void Scroller::updateVerticalScrollFromTouchPosition(double touchY) {
  setVerticalScrollPosition(elasticPosition(_startVerticalScrollPosition + (_startTouchY - touchY),
                                            _minVerticalScrollPosition,
                                            _maxVerticalScrollPosition));
}

// Averages the latest sample with the saved ones, oldest first, so VELOCITY_WEIGHTS[0] belongs to
// the oldest and the table needs an entry for each sample the frame handler may keep. Dividing by
// the weights actually used keeps the result right for a short history; with an empty one it is
// simply the current velocity. The history is cleared as a side effect, so a second call would
// give a different answer.
double Scroller::weightedVelocity(double current, std::vector<double>& previous) const {
  double sum = current * CURRENT_VELOCITY_WEIGHT;
  double totalWeight = CURRENT_VELOCITY_WEIGHT;
  for (size_t i = 0; i < previous.size(); ++i) {
    sum += previous[i] * VELOCITY_WEIGHTS[i];
    totalWeight += VELOCITY_WEIGHTS[i];
  }
  previous.clear();
  return sum / totalWeight;
}

// Movement is only recorded here; the frame handler applies it, so several moves within one frame
// cost a single scroll update. The end of the touch is handled at once: it either snaps an
// overshot axis back or throws a dragged one.
void Scroller::stage_touchHandler(TouchEvent* event) {
  engine::display::Stage* touchStage = stage();
  if (!touchStage || _touchPointID < 0) return;
  Ref<engine::events::Touch> touch = event->getTouch(touchStage, {}, _touchPointID);
  if (!touch) return;
  if (touch->phase() == TouchPhase::MOVED) {
    const host::geom::Point point = touch->getLocation(this);
    _currentTouchX = point.x;
    _currentTouchY = point.y;
    return;
  }
  // Phases other than a move or an end need no action, as the last recorded position still holds.
  if (touch->phase() != TouchPhase::ENDED) return;
  const Ref<Scroller> keep(this);
  // If a drag did begin, the claim listener was already removed or never added.
  if (!_isDraggingHorizontally && !_isDraggingVertically) stopListeningToClaims();
  removeEventListener(Event::ENTER_FRAME,
                      host::Function(this, &Scroller::scroller_enterFrameHandler));
  touchStage->removeEventListener(TouchEvent::TOUCH,
                                  host::Function(this, &Scroller::stage_touchHandler));
  _touchStage = nullptr;
  // The touch is fully let go before the event, so a listener sees a scroller that is free for a
  // new touch.
  _touchPointID = -1;
  dispatchEventWith(WidgetEventType::END_INTERACTION);

  // An axis released beyond its range goes back to the edge instead of being thrown. The result is
  // kept in a local because finishing one axis changes the state that the later tests read.
  const bool finishingHorizontally = _horizontalScrollPosition < _minHorizontalScrollPosition ||
                                     _horizontalScrollPosition > _maxHorizontalScrollPosition;
  if (finishingHorizontally) finishScrollingHorizontally();
  const bool finishingVertically = _verticalScrollPosition < _minVerticalScrollPosition ||
                                   _verticalScrollPosition > _maxVerticalScrollPosition;
  if (finishingVertically) finishScrollingVertically();
  if (finishingHorizontally && finishingVertically) return;
  // Only a dragged axis is thrown; the sampled velocity of an undragged one is ignored.
  if (!finishingHorizontally && _isDraggingHorizontally)
    throwHorizontally(weightedVelocity(_velocityX, _previousVelocityX));
  else
    hideHorizontalScrollBar(0);
  if (!finishingVertically && _isDraggingVertically)
    throwVertically(weightedVelocity(_velocityY, _previousVelocityY));
  else
    hideVerticalScrollBar(0);
}

// Gives up a touch that has not become a drag as soon as its claim changes to anything but this
// scroller. Once a drag is under way the change is ignored, as are changes to other touches.
void Scroller::exclusiveTouch_changeHandler(Event*, const host::Value& touchID) {
  const int32_t id = touchID.toInt32();
  if (id != _touchPointID || _touchPointID < 0) return;
  if (_isDraggingHorizontally || _isDraggingVertically) return;
  engine::display::Stage* touchStage = stage();
  if (touchStage && ExclusiveTouch::forStage(touchStage)->getClaim(id) == this) return;
  const Ref<Scroller> keep(this);
  // Cleared before the event, so listeners no longer find a touch being followed.
  _touchPointID = -1;
  removeTouchListeners();
  dispatchEventWith(WidgetEventType::END_INTERACTION);
}

// A rotation changes what the touch coordinates mean. Making the current point both the start and
// the previous sample sets the drag offset and the next velocity step to zero, so the content
// neither jumps nor gains a false speed.
void Scroller::nativeStage_orientationChangeHandler(host::events::Event*) {
  if (_touchPointID < 0) return;
  _startTouchX = _previousTouchX = _currentTouchX;
  _startTouchY = _previousTouchY = _currentTouchY;
  _startHorizontalScrollPosition = _horizontalScrollPosition;
  _startVerticalScrollPosition = _verticalScrollPosition;
}

// ---- throws

double Scroller::calculateThrowDistance(double pixelsPerMS) {
  // Distance covered while the speed decays to the minimum. With a negative _logDecelerationRate,
  // a finger moving to larger coordinates lowers the scroll position, just as dragging does. If
  // the minimum were 0.02 and the rate -0.002, a velocity of 1 would give 0.98 / -0.002 = -490.
  return (pixelsPerMS - MINIMUM_VELOCITY) / _logDecelerationRate;
}

double Scroller::calculateDynamicThrowDuration(double pixelsPerMS) {
  // Time for an exponentially decaying speed to reach the minimum, turned from milliseconds into
  // the seconds a tween takes. With the same figures, ln(0.02) / -0.002 is about 1956 ms, or 1.956
  // s. The speed must exceed the minimum, or the result is not positive; throwAlong tests this
  // first.
  return std::log(MINIMUM_VELOCITY / std::abs(pixelsPerMS)) / _logDecelerationRate / 1000;
}

// Picks one of three endings for a released axis: a snap to a page, an immediate finish when the
// finger was too slow, or a free throw whose length and time follow from the velocity.
void Scroller::throwAlong(Axis axis, double pixelsPerMS) {
  const bool horizontal = axis == Axis::Horizontal;
  const double position = horizontal ? _horizontalScrollPosition : _verticalScrollPosition;
  const double minimum = horizontal ? _minHorizontalScrollPosition : _minVerticalScrollPosition;
  const double maximum = horizontal ? _maxHorizontalScrollPosition : _maxVerticalScrollPosition;
  const double pageSize = horizontal ? actualPageWidth : actualPageHeight;
  const int32_t pageCount = horizontal ? _horizontalPageCount : _verticalPageCount;
  // Pages of no size cannot be snapped to: such a release throws as without pages.
  if (_snapToPages && pageSize > 0 && std::isfinite(pageSize)) {
    // Units per millisecond become inches per second: 1.6 * 1000 / 160 = 10.
    const double inchesPerSecond = pixelsPerMS * 1000 / pixelsPerInch();
    double snapped;
    if (inchesPerSecond > _minimumPageThrowVelocity) {
      // A finger moving towards larger coordinates moves the content to the page before.
      snapped = utils::math::roundDownToNearest(position, pageSize);
    } else if (inchesPerSecond < -_minimumPageThrowVelocity) {
      snapped = utils::math::roundUpToNearest(position, pageSize);
    } else {
      // The last page may be narrower than the others. With pages of 100 and a maximum of 250, it
      // starts at 200 and is 50 wide, so 230 snaps to 250 and 210 to 200. An infinite maximum
      // makes fmod return NaN, the comparison fails and plain rounding is used.
      const double lastPageWidth = std::fmod(maximum, pageSize);
      const double lastPageStart = maximum - lastPageWidth;
      if (lastPageWidth < pageSize && position >= lastPageStart)
        snapped =
            lastPageStart + utils::math::roundToNearest(position - lastPageStart, lastPageWidth);
      else
        snapped = utils::math::roundToNearest(position, pageSize);
    }
    // Rounding up can pass the end: 230 goes to 300 and is brought back to 250.
    snapped = limit(snapped, minimum, maximum);
    // The end of the range is matched to the last page directly, because the division does not
    // give a whole number there: 250 / 100 is 2.5, while the page at 250 follows the one at 200.
    const int32_t index =
        snapped == maximum ? pageCount - 1 : host::toInt32((snapped - minimum) / pageSize);
    if (horizontal)
      throwToPage(index, -1, _pageThrowDuration);
    else
      throwToPage(-1, index, _pageThrowDuration);
    return;
  }
  // Too slow to travel: the axis ends where it is, or returns to its edge if it lies outside the
  // range.
  if (std::abs(pixelsPerMS) <= MINIMUM_VELOCITY) {
    finishScrolling(axis);
    return;
  }
  const double duration =
      _useFixedThrowDuration ? _fixedThrowDuration : calculateDynamicThrowDuration(pixelsPerMS);
  // The target may lie beyond the range and is deliberately not limited; the end ratio decides how
  // far along the way the tween is cut off.
  const double target = position + calculateThrowDistance(pixelsPerMS);
  if (horizontal) {
    throwTo(target, host::kNaN, duration);
    // Must follow throwTo, which creates the tween and stores the start and target that the ratio
    // is computed from.
    refreshHorizontalAutoScrollTweenEndRatio();
  } else {
    throwTo(host::kNaN, target, duration);
    refreshVerticalAutoScrollTweenEndRatio();
  }
}

void Scroller::throwHorizontally(double pixelsPerMS) { throwAlong(Axis::Horizontal, pixelsPerMS); }
void Scroller::throwVertically(double pixelsPerMS) { throwAlong(Axis::Vertical, pixelsPerMS); }

// A NaN target leaves that axis and its tween untouched. Each axis gets its own tween, so the two
// can end at different times.
void Scroller::throwTo(double targetHorizontalScrollPosition, double targetVerticalScrollPosition,
                       double duration) {
  const Ref<Scroller> keep(this);
  duration = runnableDuration(duration);
  engine::animation::Juggler* juggler = engine::core::Engine::currentJuggler();
  // Without a juggler nothing could animate: the position is taken at once.
  if (!juggler) duration = 0;
  bool changedPosition = false;
  if (!std::isnan(targetHorizontalScrollPosition)) {
    stopTween(_horizontalAutoScrollTween);
    if (_horizontalScrollPosition != targetHorizontalScrollPosition) {
      changedPosition = true;
      revealHorizontalScrollBar();
      // Comes before the position changes, so the scroll start is announced before any movement.
      // It does nothing if a scroll is already running.
      startScroll();
      if (duration == 0) {
        setHorizontalScrollPosition(targetHorizontalScrollPosition);
      } else {
        // Start and target are kept for refreshEndRatio.
        _startHorizontalScrollPosition = _horizontalScrollPosition;
        _targetHorizontalScrollPosition = targetHorizontalScrollPosition;
        auto tween = host::make<Tween>(Ref<host::Object>(this), duration, _throwEase);
        tween->animate("horizontalScrollPosition", targetHorizontalScrollPosition);
        tween->setOnComplete(host::Function(this, &Scroller::horizontalAutoScrollTween_onComplete));
        _horizontalAutoScrollTween = tween;
        juggler->add(tween);
      }
    } else {
      // Already there: no tween will report completion, so the axis is finished directly.
      finishScrollingHorizontally();
    }
  }
  if (!std::isnan(targetVerticalScrollPosition)) {
    stopTween(_verticalAutoScrollTween);
    if (_verticalScrollPosition != targetVerticalScrollPosition) {
      changedPosition = true;
      revealVerticalScrollBar();
      startScroll();
      if (duration == 0) {
        setVerticalScrollPosition(targetVerticalScrollPosition);
      } else {
        _startVerticalScrollPosition = _verticalScrollPosition;
        _targetVerticalScrollPosition = targetVerticalScrollPosition;
        auto tween = host::make<Tween>(Ref<host::Object>(this), duration, _throwEase);
        tween->animate("verticalScrollPosition", targetVerticalScrollPosition);
        tween->setOnComplete(host::Function(this, &Scroller::verticalAutoScrollTween_onComplete));
        _verticalAutoScrollTween = tween;
        juggler->add(tween);
      }
    } else {
      finishScrollingVertically();
    }
  }
  // With no duration there is no tween to end the scroll later, so it is done here, once both axes
  // have their positions.
  if (changedPosition && duration == 0) completeScroll();
}

// A negative index stands for the present position on that axis. Page 3 with pages of 100 and a
// maximum of 250 is limited from 300 to 250, which is how a narrow last page is reached.
void Scroller::throwToPage(int32_t targetHorizontalPageIndex, int32_t targetVerticalPageIndex,
                           double duration) {
  double horizontal = targetHorizontalPageIndex < 0 ? _horizontalScrollPosition
                                                    : targetHorizontalPageIndex * actualPageWidth;
  horizontal = limit(horizontal, _minHorizontalScrollPosition, _maxHorizontalScrollPosition);
  double vertical = targetVerticalPageIndex < 0 ? _verticalScrollPosition
                                                : targetVerticalPageIndex * actualPageHeight;
  vertical = limit(vertical, _minVerticalScrollPosition, _maxVerticalScrollPosition);
  if (duration > 0) {
    throwTo(horizontal, vertical, duration);
  } else {
    setHorizontalScrollPosition(horizontal);
    setVerticalScrollPosition(vertical);
  }
  if (targetHorizontalPageIndex >= 0) _horizontalPageIndex = targetHorizontalPageIndex;
  if (targetVerticalPageIndex >= 0) _verticalPageIndex = targetVerticalPageIndex;
}

// Computes the share of the eased path after which the throw must stop. From 800 to 1200 with a
// maximum of 1000, half the path lies outside. Without elastic edges the ratio is 0.5; with a
// throw elasticity of 0.05 it is 0.5 + 0.025 = 0.525, which ends the tween at 1010, having covered
// 5% of the overshoot.
void Scroller::refreshEndRatio(Axis axis) {
  const bool horizontal = axis == Axis::Horizontal;
  const double target =
      horizontal ? _targetHorizontalScrollPosition : _targetVerticalScrollPosition;
  const double start = horizontal ? _startHorizontalScrollPosition : _startVerticalScrollPosition;
  const double minimum = horizontal ? _minHorizontalScrollPosition : _minVerticalScrollPosition;
  const double maximum = horizontal ? _maxHorizontalScrollPosition : _maxVerticalScrollPosition;
  double& endRatio =
      horizontal ? _horizontalAutoScrollTweenEndRatio : _verticalAutoScrollTweenEndRatio;
  const double distance = std::abs(target - start);
  double ratio = 0;
  if (target > maximum)
    ratio = (target - maximum) / distance;
  else if (target < minimum)
    ratio = (minimum - target) / distance;
  if (ratio > 0)
    endRatio = _hasElasticEdges ? 1 - ratio + ratio * _throwElasticity : 1 - ratio;
  else
    endRatio = 1;
  Ref<Tween>& tween = horizontal ? _horizontalAutoScrollTween : _verticalAutoScrollTween;
  if (!tween) return;
  // The update callback is needed only when the tween must be cut short; a throw that ends within
  // the range runs to its own completion.
  if (endRatio < 1)
    tween->setOnUpdate(horizontal
                           ? host::Function(this, &Scroller::onHorizontalAutoScrollTweenUpdate)
                           : host::Function(this, &Scroller::onVerticalAutoScrollTweenUpdate));
  else
    tween->setOnUpdate(host::Function());
}

void Scroller::refreshHorizontalAutoScrollTweenEndRatio() { refreshEndRatio(Axis::Horizontal); }
void Scroller::refreshVerticalAutoScrollTweenEndRatio() { refreshEndRatio(Axis::Vertical); }

void Scroller::onAutoScrollTweenUpdate(Axis axis) {
  const bool horizontal = axis == Axis::Horizontal;
  Ref<Tween>& tween = horizontal ? _horizontalAutoScrollTween : _verticalAutoScrollTween;
  if (!tween) return;
  const double endRatio =
      horizontal ? _horizontalAutoScrollTweenEndRatio : _verticalAutoScrollTweenEndRatio;
  // A tween without length counts as finished, which also avoids a division by zero.
  const double progress = tween->totalTime() > 0 ? tween->currentTime() / tween->totalTime() : 1;
  // The ratio is a share of the distance, not of the time, so progress has to go through the
  // tween's own easing before the two are compared. The negated test also returns when the easing
  // yields NaN.
  const double eased = tween->transitionFunc()(progress).toNumber();
  if (!(eased >= endRatio)) return;
  const Ref<Scroller> keep(this);
  // A frame can land past the edge. Limiting the position here makes finishScrolling find it in
  // range and complete the scroll, while with elastic edges the overshoot is kept and snapped
  // back.
  if (!_hasElasticEdges) {
    // Straight into the field: the setter already raised "scroll" for this step.
    if (horizontal)
      _horizontalScrollPosition = limit(_horizontalScrollPosition, _minHorizontalScrollPosition,
                                        _maxHorizontalScrollPosition);
    else
      _verticalScrollPosition =
          limit(_verticalScrollPosition, _minVerticalScrollPosition, _maxVerticalScrollPosition);
  }
  stopTween(tween);
  finishScrolling(axis);
}

void Scroller::onHorizontalAutoScrollTweenUpdate() { onAutoScrollTweenUpdate(Axis::Horizontal); }
void Scroller::onVerticalAutoScrollTweenUpdate() { onAutoScrollTweenUpdate(Axis::Vertical); }

// The field is emptied first, because completeScroll refuses to end a scroll while either tween is
// set.
void Scroller::autoScrollTweenComplete(Axis axis) {
  const Ref<Scroller> keep(this);
  (axis == Axis::Horizontal ? _horizontalAutoScrollTween : _verticalAutoScrollTween) = nullptr;
  finishScrolling(axis);
}

void Scroller::horizontalAutoScrollTween_onComplete() { autoScrollTweenComplete(Axis::Horizontal); }
void Scroller::verticalAutoScrollTween_onComplete() { autoScrollTweenComplete(Axis::Vertical); }

// Ends the drag or throw on one axis. A position outside the range starts a tween to the nearest
// edge, whose completion leads back here; by then the position is in range and the scroll can
// complete. The drag flag is cleared first, since completeScroll would otherwise return early.
void Scroller::finishScrolling(Axis axis) {
  const bool horizontal = axis == Axis::Horizontal;
  const double position = horizontal ? _horizontalScrollPosition : _verticalScrollPosition;
  const double minimum = horizontal ? _minHorizontalScrollPosition : _minVerticalScrollPosition;
  const double maximum = horizontal ? _maxHorizontalScrollPosition : _maxVerticalScrollPosition;
  double target = host::kNaN;
  if (position < minimum)
    target = minimum;
  else if (position > maximum)
    target = maximum;
  (horizontal ? _isDraggingHorizontally : _isDraggingVertically) = false;
  if (std::isnan(target))
    completeScroll();
  else if (horizontal)
    throwTo(target, host::kNaN, _elasticSnapDuration);
  else
    throwTo(host::kNaN, target, _elasticSnapDuration);
}

void Scroller::finishScrollingHorizontally() { finishScrolling(Axis::Horizontal); }
void Scroller::finishScrollingVertically() { finishScrolling(Axis::Vertical); }

// ---- start and end of a scroll

void Scroller::startScroll() {
  // Both axes call this, but one scroll raises the start event once. The flag is set before the
  // event, so a nested call from a listener returns here.
  if (_isScrolling) return;
  _isScrolling = true;
  if (_touchBlocker) addRawChildInternal(_touchBlocker);
  dispatchEventWith(WidgetEventType::SCROLL_START);
}

// Each axis calls this as it ends, and the guard lets only the last one through: no tween, drag or
// scroll bar movement may remain on either axis.
void Scroller::completeScroll() {
  if (!_isScrolling || _horizontalAutoScrollTween || _verticalAutoScrollTween ||
      _isDraggingHorizontally || _isDraggingVertically || _horizontalScrollBarIsScrolling ||
      _verticalScrollBarIsScrolling)
    return;
  const Ref<Scroller> keep(this);
  _isScrolling = false;
  // The blocker stays in its field, so startScroll can add it again for the next scroll.
  if (_touchBlocker) removeRawChildInternal(_touchBlocker, false);
  hideHorizontalScrollBar(0);
  hideVerticalScrollBar(0);
  // Validation comes before the event, so listeners of the completion find pending changes already
  // applied. The reference taken above keeps the scroller alive through both.
  validate();
  dispatchEventWith(WidgetEventType::SCROLL_COMPLETE);
}

}  // namespace widgets::controls
