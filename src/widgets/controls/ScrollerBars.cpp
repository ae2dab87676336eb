// The scroller's scroll bars (creation, styles, values, fading, the user moving or hovering
// them), the mouse wheel, programmatic scrolling and what happens when the scroller enters and
// leaves the stage.
#include <algorithm>
#include <cmath>

#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/Error.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"
#include "host/events/MouseEvent.h"
#include "widgets/controls/IDirectionalScrollBar.h"
#include "widgets/controls/Scroller.h"
#include "widgets/events/ExclusiveTouch.h"
#include "widgets/events/WidgetEventType.h"

namespace widgets::controls {

using engine::animation::Tween;
using engine::display::DisplayObject;
using engine::events::Event;
using engine::events::TouchEvent;
using engine::events::TouchPhase;
using events::WidgetEventType;
using host::Ref;
using host::Value;

namespace {

// Both NaN counts as the same request.
bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// ---- creation and styles

std::vector<std::pair<const char*, host::Function>> Scroller::scrollBarListeners(bool horizontal) {
  using F = host::Function;
  // Adding in makeScrollBar and removing in removeScrollBar both walk this list, so the two stay
  // in step. The Function objects are built anew on each call, so removal relies on two built from
  // the same object and method counting as the same listener.
  if (horizontal)
    return {{Event::CHANGE, F(this, &Scroller::horizontalScrollBar_changeHandler)},
            {WidgetEventType::BEGIN_INTERACTION,
             F(this, &Scroller::horizontalScrollBar_beginInteractionHandler)},
            {WidgetEventType::END_INTERACTION,
             F(this, &Scroller::horizontalScrollBar_endInteractionHandler)}};
  return {{Event::CHANGE, F(this, &Scroller::verticalScrollBar_changeHandler)},
          {WidgetEventType::BEGIN_INTERACTION,
           F(this, &Scroller::verticalScrollBar_beginInteractionHandler)},
          {WidgetEventType::END_INTERACTION,
           F(this, &Scroller::verticalScrollBar_endInteractionHandler)}};
}

// Takes the field itself by reference, so the scroller's own pointer is cleared here. A null field
// is what the other methods read as a direction without a bar.
void Scroller::removeScrollBar(Ref<IScrollBar>& bar, bool horizontal) {
  if (!bar) return;
  auto* control = dynamic_cast<core::WidgetControl*>(bar.get());
  for (const auto& [type, listener] : scrollBarListeners(horizontal))
    control->removeEventListener(type, listener);
  // The hide tween targets this bar and fills a field that the next bar will use too;
  // hideScrollBar starts no fade while that field holds a tween.
  stopTween(horizontal ? _horizontalScrollBarHideTween : _verticalScrollBarHideTween);
  // Takes its own reference before the field lets go, because control is a plain pointer and the
  // bar must outlive the removal from the child list.
  const Ref<DisplayObject> removed(control);
  bar = nullptr;
  removeRawChildInternal(removed, true);
}

Ref<IScrollBar> Scroller::makeScrollBar(bool horizontal) {
  const host::Function& factory =
      horizontal ? _horizontalScrollBarFactory : _verticalScrollBarFactory;
  const Value made = factory();
  // A factory that makes nothing leaves that direction without a bar.
  if (made.isNullish()) return nullptr;
  // A dynamic_cast of null gives null, so the single check below covers both a null bar and a bar
  // that isn't a WidgetControl. That check is what lets removeScrollBar use its own cast without
  // testing it.
  Ref<IScrollBar> bar = made.as<IScrollBar>();
  auto* control = dynamic_cast<core::WidgetControl*>(bar.get());
  if (!control)
    throw host::TypeError("A scroll bar factory must return a control that is an IScrollBar.");
  // The same factory type serves both directions, so a bar that can be turned is told its
  // direction here; one without that interface is used as the factory made it.
  if (auto* directional = dynamic_cast<IDirectionalScrollBar*>(bar.get()))
    directional->setDirection(horizontal ? "horizontal" : "vertical");
  const std::string& custom =
      horizontal ? _customHorizontalScrollBarName : _customVerticalScrollBarName;
  // A custom name replaces the default one rather than joining it, so a bar with a custom name
  // doesn't get the default name from here.
  control->styleNameList()->add(
      !custom.empty() ? custom : (horizontal ? horizontalScrollBarName : verticalScrollBarName));
  for (const auto& [type, listener] : scrollBarListeners(horizontal))
    control->addEventListener(type, listener);
  addRawChildInternal(Ref<DisplayObject>(control));
  return bar;
}

// Both old bars go first, whatever the settings now are. A display mode of none, a scroll policy
// of off or an empty factory therefore leaves the matching field null instead of keeping a stale
// bar.
void Scroller::createScrollBars() {
  removeScrollBar(_horizontalScrollBar, true);
  removeScrollBar(_verticalScrollBar, false);
  if (_scrollBarDisplayMode == SCROLL_BAR_DISPLAY_MODE_NONE) return;
  if (_horizontalScrollPolicy != SCROLL_POLICY_OFF && _horizontalScrollBarFactory)
    _horizontalScrollBar = makeScrollBar(true);
  if (_verticalScrollPolicy != SCROLL_POLICY_OFF && _verticalScrollBarFactory)
    _verticalScrollBar = makeScrollBar(false);
}

// Makes the proxy on first request, so a scroller whose bar properties are never touched has none,
// and refreshScrollBarStyles tests for that. The getters are const while the change callback needs
// a scroller it can invalidate, hence the const_cast.
core::PropertyProxy* Scroller::barProperties(Ref<core::PropertyProxy>& field) const {
  if (!field) {
    auto self = const_cast<Scroller*>(this);
    field =
        host::make<core::PropertyProxy>(host::Function(self, &Scroller::childProperties_onChange));
  }
  return field.get();
}

// A proxy passed in is shared, not copied: later changes to it reach this scroller through the
// callback. A null value gives a fresh empty proxy, another object is converted, and setting the
// proxy already held does nothing, not even an invalidation.
void Scroller::setBarProperties(Ref<core::PropertyProxy>& field, const Value& value) {
  Ref<core::PropertyProxy> proxy = value.as<core::PropertyProxy>();
  if (proxy && proxy == field) return;
  if (!proxy)
    proxy = value.isNullish() ? host::make<core::PropertyProxy>()
                              : core::PropertyProxy::fromObject(value);
  const host::Function callback(this, &Scroller::childProperties_onChange);
  // Without this, changes to the replaced proxy would go on invalidating this scroller's styles.
  if (field) field->removeOnChangeCallback(callback);
  field = proxy;
  field->addOnChangeCallback(callback);
  invalidate(INVALIDATION_FLAG_STYLES);
}

core::PropertyProxy* Scroller::horizontalScrollBarProperties() const {
  return barProperties(_horizontalScrollBarProperties);
}
void Scroller::setHorizontalScrollBarProperties(const Value& value) {
  setBarProperties(_horizontalScrollBarProperties, value);
}
core::PropertyProxy* Scroller::verticalScrollBarProperties() const {
  return barProperties(_verticalScrollBarProperties);
}
void Scroller::setVerticalScrollBarProperties(const Value& value) {
  setBarProperties(_verticalScrollBarProperties, value);
}

// The name of the changed property is ignored: refreshScrollBarStyles applies the whole proxy
// again.
void Scroller::childProperties_onChange(core::PropertyProxy*, const std::string&) {
  invalidate(INVALIDATION_FLAG_STYLES);
}

// Puts both bars back to their resting look. In float mode that is alpha 0, so a bar in view
// disappears until revealScrollBar shows it again; in the other modes bars stay at alpha 1.
void Scroller::refreshScrollBarStyles() {
  const bool touchable = _interactionMode == INTERACTION_MODE_MOUSE ||
                         _interactionMode == INTERACTION_MODE_TOUCH_AND_SCROLL_BARS;
  const double alpha = _scrollBarDisplayMode == SCROLL_BAR_DISPLAY_MODE_FLOAT ? 0 : 1;
  auto style = [&](core::WidgetControl* bar, const Ref<core::PropertyProxy>& proxy,
                   Ref<Tween>& hideTween) {
    if (!bar) return;
    // Loops over a copy of the names, so a setter that changes the proxy can't upset the loop.
    if (proxy)
      for (const std::string& name : std::vector<std::string>(proxy->names()))
        bar->setProperty(name, proxy->getProperty(name));
    // A fade still running would overwrite the alpha set next. Alpha and touchable come after the
    // proxy's properties, so values given there under those names lose to the ones computed here.
    stopTween(hideTween);
    bar->setAlpha(alpha);
    bar->setTouchable(touchable);
  };
  style(horizontalScrollBarControl(), _horizontalScrollBarProperties,
        _horizontalScrollBarHideTween);
  style(verticalScrollBarControl(), _verticalScrollBarProperties, _verticalScrollBarHideTween);
}

void Scroller::refreshScrollBarValues() {
  // The page shown by a bar divides by the content's size: nothing to show of an empty one.
  auto pageOf = [](double minimum, double maximum, double pageSize, double contentSize) {
    // With a range of 0 to 600, a page size of 200 and content of 800, the page is 600 * 200 / 800
    // = 150. A content size of 0 gives NaN or infinity, and the check turns either into 0.
    const double page = (maximum - minimum) * pageSize / contentSize;
    return std::isfinite(page) ? page : 0.0;
  };
  if (_horizontalScrollBar) {
    IScrollBar& bar = *_horizontalScrollBar;
    // The range goes in before the value, so a bar that limits its value does so against the new
    // range and not the old one.
    bar.setMinimum(_minHorizontalScrollPosition);
    bar.setMaximum(_maxHorizontalScrollPosition);
    bar.setValue(_horizontalScrollPosition);
    bar.setPage(pageOf(_minHorizontalScrollPosition, _maxHorizontalScrollPosition, actualPageWidth,
                       _viewPortControl->width()));
    bar.setStep(actualHorizontalScrollStep);
  }
  if (_verticalScrollBar) {
    IScrollBar& bar = *_verticalScrollBar;
    bar.setMinimum(_minVerticalScrollPosition);
    bar.setMaximum(_maxVerticalScrollPosition);
    bar.setValue(_verticalScrollPosition);
    bar.setPage(pageOf(_minVerticalScrollPosition, _maxVerticalScrollPosition, actualPageHeight,
                       _viewPortControl->height()));
    bar.setStep(actualVerticalScrollStep);
  }
}

// ---- the user moves a bar

void Scroller::horizontalScrollBar_changeHandler(Event*) {
  // The way from bar to scroller; refreshScrollBarValues carries the position the other way.
  setHorizontalScrollPosition(_horizontalScrollBar->value());
}
void Scroller::verticalScrollBar_changeHandler(Event*) {
  setVerticalScrollPosition(_verticalScrollBar->value());
}

void Scroller::horizontalScrollBar_beginInteractionHandler(Event*) {
  // Set before the event goes out, so listeners and startScroll already find the bar marked as
  // scrolling.
  _horizontalScrollBarIsScrolling = true;
  dispatchEventWith(WidgetEventType::BEGIN_INTERACTION);
  startScroll();
}
void Scroller::horizontalScrollBar_endInteractionHandler(Event*) {
  // The mirror of the begin handler: the flag drops first, then listeners hear of the end, and
  // completeScroll runs last.
  _horizontalScrollBarIsScrolling = false;
  dispatchEventWith(WidgetEventType::END_INTERACTION);
  completeScroll();
}
void Scroller::verticalScrollBar_beginInteractionHandler(Event*) {
  _verticalScrollBarIsScrolling = true;
  dispatchEventWith(WidgetEventType::BEGIN_INTERACTION);
  startScroll();
}
void Scroller::verticalScrollBar_endInteractionHandler(Event*) {
  _verticalScrollBarIsScrolling = false;
  dispatchEventWith(WidgetEventType::END_INTERACTION);
  completeScroll();
}

// ---- floating bars

void Scroller::revealScrollBar(Axis axis) {
  // Outside float mode refreshScrollBarStyles sets the bars' alpha to 1, so there is nothing to
  // reveal.
  if (_scrollBarDisplayMode != SCROLL_BAR_DISPLAY_MODE_FLOAT) return;
  const bool horizontal = axis == Axis::Horizontal;
  core::WidgetControl* bar = horizontal ? horizontalScrollBarControl() : verticalScrollBarControl();
  if (!bar) return;
  // The fade must stop before alpha is raised, or its next step would pull the bar back towards 0.
  stopTween(horizontal ? _horizontalScrollBarHideTween : _verticalScrollBarHideTween);
  bar->setAlpha(1);
}

void Scroller::hideScrollBar(Axis axis, double delay) {
  if (_scrollBarDisplayMode != SCROLL_BAR_DISPLAY_MODE_FLOAT) return;
  const bool horizontal = axis == Axis::Horizontal;
  core::WidgetControl* bar = horizontal ? horizontalScrollBarControl() : verticalScrollBarControl();
  Ref<Tween>& hideTween = horizontal ? _horizontalScrollBarHideTween : _verticalScrollBarHideTween;
  // A fade already under way or waiting out its delay is kept, even when the new call asks for a
  // shorter delay. To restart the timing, call revealScrollBar first, as
  // handlePendingRevealScrollBars does.
  if (!bar || hideTween || bar->alpha() == 0) return;
  engine::animation::Juggler* juggler = engine::core::Engine::currentJuggler();
  // Without a juggler nothing would advance the tween, so the bar vanishes at once and the delay
  // is dropped. A zero duration with a delay still takes the tween path, which keeps the bar
  // visible until the delay has passed.
  if ((_hideScrollBarAnimationDuration == 0 && delay == 0) || !juggler) {
    bar->setAlpha(0);
    return;
  }
  auto tween = host::make<Tween>(Ref<host::Object>(bar), _hideScrollBarAnimationDuration,
                                 _hideScrollBarAnimationEase);
  tween->fadeTo(0);
  tween->setDelay(delay);
  tween->setOnComplete(
      horizontal ? host::Function(this, &Scroller::horizontalScrollBarHideTween_onComplete)
                 : host::Function(this, &Scroller::verticalScrollBarHideTween_onComplete));
  hideTween = tween;
  juggler->add(tween);
}

void Scroller::revealHorizontalScrollBar() { revealScrollBar(Axis::Horizontal); }
void Scroller::revealVerticalScrollBar() { revealScrollBar(Axis::Vertical); }
void Scroller::hideHorizontalScrollBar(double delay) { hideScrollBar(Axis::Horizontal, delay); }
void Scroller::hideVerticalScrollBar(double delay) { hideScrollBar(Axis::Vertical, delay); }
// The field must be emptied when the fade ends: hideScrollBar returns early while it holds a
// tween, so the bar could not fade again.
void Scroller::horizontalScrollBarHideTween_onComplete() {
  _horizontalScrollBarHideTween = nullptr;
}
void Scroller::verticalScrollBarHideTween_onComplete() { _verticalScrollBarHideTween = nullptr; }

// Follows one touch per bar. With an ID of -1 it waits for a press or hover; with an ID of 0 or
// more it waits for that touch to end and ignores other events, so dragging off the bar doesn't
// hide it midway.
void Scroller::scrollBarTouch(TouchEvent* event, Axis axis) {
  const bool horizontal = axis == Axis::Horizontal;
  int32_t& touchID = horizontal ? _horizontalScrollBarTouchPointID : _verticalScrollBarTouchPointID;
  if (!isEnabled()) {
    touchID = -1;
    return;
  }
  auto* bar = dynamic_cast<DisplayObject*>(event->currentTarget());
  if (!bar) return;
  // Holds the scroller until the method returns, since touchID refers to a field inside it.
  const Ref<Scroller> keep(this);
  if (touchID >= 0) {
    Ref<engine::events::Touch> touch = event->getTouch(bar, TouchPhase::ENDED, touchID);
    if (!touch) return;
    touchID = -1;
    const host::geom::Point point = touch->getLocation(bar);
    // A release over the bar leaves it visible, as the pointer may still hover there; a release
    // elsewhere starts the fade at once.
    if (!bar->hitTest(point, true)) hideScrollBar(axis, 0);
    return;
  }
  if (Ref<engine::events::Touch> touch = event->getTouch(bar, TouchPhase::BEGAN)) {
    touchID = touch->id();
    return;
  }
  if (event->getTouch(bar, TouchPhase::HOVER)) {
    revealScrollBar(axis);
    return;
  }
  // Neither pressed nor hovered, so the pointer has left the bar.
  hideScrollBar(axis, 0);
}

void Scroller::horizontalScrollBar_touchHandler(TouchEvent* event) {
  scrollBarTouch(event, Axis::Horizontal);
}
void Scroller::verticalScrollBar_touchHandler(TouchEvent* event) {
  scrollBarTouch(event, Axis::Vertical);
}

// Merely records the request; handlePendingRevealScrollBars does the work later, so several calls
// before then give one reveal.
void Scroller::revealScrollBars() {
  isScrollBarRevealPending = true;
  invalidate(INVALIDATION_FLAG_PENDING_REVEAL_SCROLL_BARS);
}

void Scroller::handlePendingRevealScrollBars() {
  if (!isScrollBarRevealPending) return;
  // Cleared before the mode test, so a request made outside float mode is dropped and doesn't fire
  // after a later switch to float.
  isScrollBarRevealPending = false;
  if (_scrollBarDisplayMode != SCROLL_BAR_DISPLAY_MODE_FLOAT) return;
  revealHorizontalScrollBar();
  revealVerticalScrollBar();
  // The reveal calls above have to come first: they stop older fades, which would make these calls
  // return early. The duration is passed as the delay, so the bars stay fully visible for that
  // long and then fade.
  hideHorizontalScrollBar(_revealScrollBarsDuration);
  hideVerticalScrollBar(_revealScrollBarsDuration);
}

// ---- the wheel

void Scroller::nativeStage_mouseWheelHandler(host::events::MouseEvent* event) {
  if (!isEnabled()) {
    _touchPointID = -1;
    return;
  }
  if (_maxVerticalScrollPosition == 0 || _verticalScrollPolicy == SCROLL_POLICY_OFF) return;
  engine::core::Engine* current = engine::core::Engine::current();
  engine::display::Stage* ownStage = stage();
  if (!current || !ownStage) return;
  const double nativeScale = current->supportHighResolutions() && current->nativeStage()
                                 ? current->nativeStage()->contentsScaleFactor()
                                 : 1;
  // Turns native stage coordinates into engine ones. With a native scale of 1, a content scale of
  // 2 and a viewport starting at x 100, an event at x 300 lands at (300 - 100) * 0.5 = 100.
  const double scale = nativeScale / engine::core::Engine::currentContentScaleFactor();
  const host::geom::Point onStage((event->stageX() - current->viewPort().x) * scale,
                                  (event->stageY() - current->viewPort().y) * scale);
  Ref<DisplayObject> hit = ownStage->hitTest(onStage, true);
  // The wheel counts when the topmost object under the pointer is this scroller or something
  // inside it; an unrelated object lying over it blocks the scroll.
  if (!hit || (hit.get() != this && !contains(hit))) return;
  const host::geom::Point point = globalToLocal(onStage);
  // Leaves out the margins around the viewport. The right and bottom edges are exclusive: with a
  // width of 300 and a right offset of 20, x 279 scrolls and x 280 doesn't.
  if (point.x < _leftViewPortOffset || point.y < _topViewPortOffset ||
      point.x >= actualWidth - _rightViewPortOffset ||
      point.y >= actualHeight - _bottomViewPortOffset)
    return;
  const double step = std::isnan(_verticalMouseWheelScrollStep) ? actualVerticalScrollStep
                                                                : _verticalMouseWheelScrollStep;
  // A positive delta lowers the position. With a step of 20 and a minimum of 0, a delta of 3 takes
  // 100 to 40, and from 40 the result of -20 is limited to 0. The start is the current position,
  // even in the middle of an animation.
  const double target = limit(_verticalScrollPosition - event->delta() * step,
                              _minVerticalScrollPosition, _maxVerticalScrollPosition);
  // NaN marks the horizontal direction as left alone.
  throwTo(host::kNaN, target, _mouseWheelScrollDuration);
}

// ---- programmatic scrolling

void Scroller::scrollToPosition(double horizontalScrollPosition, double verticalScrollPosition,
                                double animationDuration) {
  // A NaN duration asks for one to be chosen here; a NaN position leaves that direction as it is.
  if (std::isnan(animationDuration)) {
    if (_useFixedThrowDuration) {
      animationDuration = _fixedThrowDuration;
    } else {
      // The finger speed whose throw would cover the distance; a direction left alone adds
      // nothing to it.
      const double dx = std::isnan(horizontalScrollPosition)
                            ? 0
                            : horizontalScrollPosition - _horizontalScrollPosition;
      const double dy =
          std::isnan(verticalScrollPosition) ? 0 : verticalScrollPosition - _verticalScrollPosition;
      // Both directions share one duration, taken from the straight-line distance: 30 across and
      // 40 down count as 50.
      const double distance = std::sqrt(dx * dx + dy * dy);
      animationDuration =
          calculateDynamicThrowDuration(distance * _logDecelerationRate + MINIMUM_VELOCITY);
    }
  }
  // Short distances give negative or infinite durations: a tween needs a finite one, >= 0.
  if (!(animationDuration > 0) || !std::isfinite(animationDuration)) animationDuration = 0;
  // A position request replaces a waiting page request. This comes before the duplicate test, so
  // it holds even when the position was already pending.
  pendingHorizontalPageIndex = -1;
  pendingVerticalPageIndex = -1;
  // Repeating the waiting request invalidates nothing. Plain == would fail here for a direction
  // left at NaN, since NaN never equals itself.
  if (sameNumber(pendingHorizontalScrollPosition, horizontalScrollPosition) &&
      sameNumber(pendingVerticalScrollPosition, verticalScrollPosition) &&
      sameNumber(pendingScrollDuration, animationDuration))
    return;
  pendingHorizontalScrollPosition = horizontalScrollPosition;
  pendingVerticalScrollPosition = verticalScrollPosition;
  pendingScrollDuration = animationDuration;
  invalidate(INVALIDATION_FLAG_PENDING_SCROLL);
}

void Scroller::scrollToPageIndex(int32_t horizontalPageIndex, int32_t verticalPageIndex,
                                 double animationDuration) {
  if (std::isnan(animationDuration)) animationDuration = _pageThrowDuration;
  // A waiting position scroll is dropped even if the page request turns out to be nothing new, so
  // asking for the current page cancels it.
  pendingHorizontalScrollPosition = host::kNaN;
  pendingVerticalScrollPosition = host::kNaN;
  const bool pagePending = pendingHorizontalPageIndex >= 0 || pendingVerticalPageIndex >= 0;
  // Compares with the page being headed for, if there is one, and otherwise with the current page.
  // On page 2 with page 3 pending, asking for 3 again changes nothing, while asking for 2 counts
  // as new and replaces it.
  const int32_t horizontalBase =
      pendingHorizontalPageIndex >= 0 ? pendingHorizontalPageIndex : _horizontalPageIndex;
  const int32_t verticalBase =
      pendingVerticalPageIndex >= 0 ? pendingVerticalPageIndex : _verticalPageIndex;
  // The duration is compared just while a page is pending; otherwise pendingScrollDuration is left
  // over from an earlier request.
  const bool isNew = horizontalPageIndex != horizontalBase || verticalPageIndex != verticalBase ||
                     (pagePending && !sameNumber(pendingScrollDuration, animationDuration));
  if (!isNew) return;
  pendingHorizontalPageIndex = horizontalPageIndex;
  pendingVerticalPageIndex = verticalPageIndex;
  pendingScrollDuration = animationDuration;
  invalidate(INVALIDATION_FLAG_PENDING_SCROLL);
}

void Scroller::handlePendingScroll() {
  if (!std::isnan(pendingHorizontalScrollPosition) || !std::isnan(pendingVerticalScrollPosition)) {
    // Copied and cleared before the throw, so a new request made while it runs is kept rather than
    // wiped afterwards. The page branch below does the same.
    const double horizontal = pendingHorizontalScrollPosition;
    const double vertical = pendingVerticalScrollPosition;
    pendingHorizontalScrollPosition = pendingVerticalScrollPosition = host::kNaN;
    throwTo(horizontal, vertical, pendingScrollDuration);
  }
  if (pendingHorizontalPageIndex >= 0 || pendingVerticalPageIndex >= 0) {
    const int32_t horizontal = pendingHorizontalPageIndex;
    const int32_t vertical = pendingVerticalPageIndex;
    pendingHorizontalPageIndex = pendingVerticalPageIndex = -1;
    // An index of -1 in one direction is passed on unchanged when the other direction has a page
    // pending.
    throwToPage(horizontal, vertical, pendingScrollDuration);
  }
}

// Halts where it is, without moving to a page or back into range. Floating bars begin to fade with
// no delay, unless a fade is already waiting.
void Scroller::stopScrolling() {
  stopTween(_horizontalAutoScrollTween);
  stopTween(_verticalAutoScrollTween);
  _isScrollingStopped = true;
  resetVelocities();
  hideHorizontalScrollBar(0);
  hideVerticalScrollBar(0);
}

// ---- the stage

void Scroller::listenToNativeStage(bool listen) {
  const host::Function wheel(this, &Scroller::nativeStage_mouseWheelHandler);
  const host::Function orientation(this, &Scroller::nativeStage_orientationChangeHandler);
  // Detaches from the stage remembered at the last call, not from the engine's present one, which
  // may differ. Because this happens on each call, listening twice in a row leaves one set of
  // listeners.
  if (host::events::EventDispatcher* old = _nativeStage.get()) {
    old->removeEventListener(host::events::MouseEvent::MOUSE_WHEEL, wheel);
    old->removeEventListener(host::events::Event::ORIENTATION_CHANGE, orientation);
  }
  _nativeStage = nullptr;
  if (!listen) return;
  engine::core::Engine* current = engine::core::Engine::current();
  host::display::Stage* nativeStage = current ? current->nativeStage() : nullptr;
  // With no engine or native stage the remembered stage stays null, so a later call has nothing to
  // detach.
  if (!nativeStage) return;
  nativeStage->addEventListener(host::events::MouseEvent::MOUSE_WHEEL, wheel, false, 0, true);
  nativeStage->addEventListener(host::events::Event::ORIENTATION_CHANGE, orientation, false, 0,
                                true);
  _nativeStage = nativeStage;
}

void Scroller::scroller_addedToStageHandler(Event*) { listenToNativeStage(true); }

void Scroller::scroller_removedFromStageHandler(Event*) {
  listenToNativeStage(false);
  // Must come before the ID is reset below, since the ID is what tells that a touch was being
  // followed.
  if (_touchPointID >= 0) stopListeningToClaims();
  _touchPointID = -1;
  _horizontalScrollBarTouchPointID = -1;
  _verticalScrollBarTouchPointID = -1;
  resetVelocities();
  _horizontalScrollBarIsScrolling = false;
  _verticalScrollBarIsScrolling = false;
  removeTouchListeners();
  // The tweens stop before the positions are limited, so neither can move them out of the range
  // again.
  stopTween(_verticalAutoScrollTween);
  stopTween(_horizontalAutoScrollTween);
  // Off the stage nothing will snap back: an overshoot goes straight into the range.
  const double oldHorizontal = _horizontalScrollPosition;
  const double oldVertical = _verticalScrollPosition;
  // Writes the fields directly, and one SCROLL event then covers both directions. A position of
  // -30 with a minimum of 0 becomes 0 and is announced; positions already in range send nothing.
  _horizontalScrollPosition =
      limit(_horizontalScrollPosition, _minHorizontalScrollPosition, _maxHorizontalScrollPosition);
  _verticalScrollPosition =
      limit(_verticalScrollPosition, _minVerticalScrollPosition, _maxVerticalScrollPosition);
  if (oldHorizontal != _horizontalScrollPosition || oldVertical != _verticalScrollPosition)
    dispatchEventWith(Event::SCROLL);
}

}  // namespace widgets::controls
