// The scroller's properties, measurement, drawing and children. Touch dragging and throwing
// are in ScrollerTouch.cpp; bars, the wheel, programmatic scrolling and the stage in
// ScrollerBars.cpp.
#include "widgets/controls/Scroller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/errors/IllegalOperationError.h"
#include "host/geom/Rectangle.h"
#include "widgets/controls/IScrollContainer.h"
#include "widgets/controls/SimpleScrollBar.h"
#include "widgets/utils/math/rounding.h"

namespace widgets::controls {

using engine::display::DisplayObject;
using engine::events::Event;
using host::Ref;
using host::Value;

namespace {

const host::Function& defaultScrollBarFactoryFunction() {
  static const host::Function factory(
      []() -> Value { return Value(Ref<host::Object>(Scroller::defaultScrollBarFactory())); });
  return factory;
}

}  // namespace

// The minimum is applied last, so it wins when the range is inverted: limit(5, 10, 0) first gives
// 0 and then 10. A NaN value also ends as the minimum, since the comparisons inside std::min and
// std::max are false for it.
double Scroller::limit(double value, double minimum, double maximum) {
  return std::max(minimum, std::min(value, maximum));
}

Ref<IScrollBar> Scroller::defaultScrollBarFactory() { return host::make<SimpleScrollBar>(); }

Scroller::Scroller()
    : _horizontalScrollBarFactory(defaultScrollBarFactoryFunction()),
      _verticalScrollBarFactory(defaultScrollBarFactoryFunction()),
      _hideScrollBarAnimationEase("easeOut"),
      _throwEase("easeOut") {
  _previousVelocityX.reserve(MAXIMUM_SAVED_VELOCITY_COUNT + 1);
  _previousVelocityY.reserve(MAXIMUM_SAVED_VELOCITY_COUNT + 1);
  addEventListener(Event::ADDED_TO_STAGE,
                   host::Function(this, &Scroller::scroller_addedToStageHandler));
  addEventListener(Event::REMOVED_FROM_STAGE,
                   host::Function(this, &Scroller::scroller_removedFromStageHandler));
}

Scroller::~Scroller() = default;

const host::ClassInfo& Scroller::staticClassInfo() {
  // Built once, at the first call; the callback lists the properties reachable by name. Entries
  // given a getter alone, such as the page indexes and the scroll limits, offer no setter there.
  static const host::ClassInfo info(
      "widgets.controls::Scroller", &WidgetControl::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using S = Scroller;
        t.add("measureViewPort", &S::measureViewPort, &S::setMeasureViewPort);
        t.add("snapToPages", &S::snapToPages, &S::setSnapToPages);
        t.add("horizontalScrollBarFactory", &S::horizontalScrollBarFactory,
              &S::setHorizontalScrollBarFactory);
        t.add("customHorizontalScrollBarName", &S::customHorizontalScrollBarName,
              &S::setCustomHorizontalScrollBarName);
        t.add("horizontalScrollBarProperties", &S::horizontalScrollBarProperties,
              &S::setHorizontalScrollBarProperties);
        t.add("verticalScrollBarPosition", &S::verticalScrollBarPosition,
              &S::setVerticalScrollBarPosition);
        t.add("verticalScrollBarFactory", &S::verticalScrollBarFactory,
              &S::setVerticalScrollBarFactory);
        t.add("customVerticalScrollBarName", &S::customVerticalScrollBarName,
              &S::setCustomVerticalScrollBarName);
        t.add("verticalScrollBarProperties", &S::verticalScrollBarProperties,
              &S::setVerticalScrollBarProperties);
        t.add("horizontalScrollStep", &S::horizontalScrollStep, &S::setHorizontalScrollStep);
        t.add("horizontalScrollPosition", &S::horizontalScrollPosition,
              &S::setHorizontalScrollPosition);
        t.add("minHorizontalScrollPosition", &S::minHorizontalScrollPosition);
        t.add("maxHorizontalScrollPosition", &S::maxHorizontalScrollPosition);
        t.add("horizontalPageIndex", &S::horizontalPageIndex);
        t.add("horizontalPageCount", &S::horizontalPageCount);
        t.add("horizontalScrollPolicy", &S::horizontalScrollPolicy, &S::setHorizontalScrollPolicy);
        t.add("verticalScrollStep", &S::verticalScrollStep, &S::setVerticalScrollStep);
        t.add("verticalMouseWheelScrollStep", &S::verticalMouseWheelScrollStep,
              &S::setVerticalMouseWheelScrollStep);
        t.add("verticalScrollPosition", &S::verticalScrollPosition, &S::setVerticalScrollPosition);
        t.add("minVerticalScrollPosition", &S::minVerticalScrollPosition);
        t.add("maxVerticalScrollPosition", &S::maxVerticalScrollPosition);
        t.add("verticalPageIndex", &S::verticalPageIndex);
        t.add("verticalPageCount", &S::verticalPageCount);
        t.add("verticalScrollPolicy", &S::verticalScrollPolicy, &S::setVerticalScrollPolicy);
        t.add("clipContent", &S::clipContent, &S::setClipContent);
        t.add("pageWidth", &S::pageWidth, &S::setPageWidth);
        t.add("pageHeight", &S::pageHeight, &S::setPageHeight);
        t.add("hasElasticEdges", &S::hasElasticEdges, &S::setHasElasticEdges);
        t.add("elasticity", &S::elasticity, &S::setElasticity);
        t.add("throwElasticity", &S::throwElasticity, &S::setThrowElasticity);
        t.add("scrollBarDisplayMode", &S::scrollBarDisplayMode, &S::setScrollBarDisplayMode);
        t.add("interactionMode", &S::interactionMode, &S::setInteractionMode);
        t.add("backgroundSkin", &S::backgroundSkin, &S::setBackgroundSkin);
        t.add("backgroundDisabledSkin", &S::backgroundDisabledSkin, &S::setBackgroundDisabledSkin);
        t.add("autoHideBackground", &S::autoHideBackground, &S::setAutoHideBackground);
        t.add("minimumDragDistance", &S::minimumDragDistance, &S::setMinimumDragDistance);
        t.add("minimumPageThrowVelocity", &S::minimumPageThrowVelocity,
              &S::setMinimumPageThrowVelocity);
        t.add("padding", &S::padding, &S::setPadding);
        t.add("paddingTop", &S::paddingTop, &S::setPaddingTop);
        t.add("paddingRight", &S::paddingRight, &S::setPaddingRight);
        t.add("paddingBottom", &S::paddingBottom, &S::setPaddingBottom);
        t.add("paddingLeft", &S::paddingLeft, &S::setPaddingLeft);
        t.add("hideScrollBarAnimationDuration", &S::hideScrollBarAnimationDuration,
              &S::setHideScrollBarAnimationDuration);
        t.add("hideScrollBarAnimationEase", &S::hideScrollBarAnimationEase,
              &S::setHideScrollBarAnimationEase);
        t.add("elasticSnapDuration", &S::elasticSnapDuration, &S::setElasticSnapDuration);
        t.add("decelerationRate", &S::decelerationRate, &S::setDecelerationRate);
        t.add("useFixedThrowDuration", &S::useFixedThrowDuration, &S::setUseFixedThrowDuration);
        t.add("pageThrowDuration", &S::pageThrowDuration, &S::setPageThrowDuration);
        t.add("mouseWheelScrollDuration", &S::mouseWheelScrollDuration,
              &S::setMouseWheelScrollDuration);
        t.add("throwEase", &S::throwEase, &S::setThrowEase);
        t.add("snapScrollPositionsToPixels", &S::snapScrollPositionsToPixels,
              &S::setSnapScrollPositionsToPixels);
        t.add("isScrolling", &S::isScrolling);
        t.add("revealScrollBarsDuration", &S::revealScrollBarsDuration,
              &S::setRevealScrollBarsDuration);
      },
      &host::makeInstance<Scroller>);
  return info;
}
const host::ClassInfo& Scroller::classInfo() const { return staticClassInfo(); }

// ---- properties

void Scroller::setFlagged(bool& field, bool value, const char* flag) {
  // An equal value returns early and costs no validation; otherwise the flag chosen by the caller
  // decides which steps of draw run again.
  if (field == value) return;
  field = value;
  invalidate(flag);
}

void Scroller::setFlagged(std::string& field, const std::string& value, const char* flag) {
  if (field == value) return;
  field = value;
  invalidate(flag);
}

// Swaps the scrolled object. The type check comes before any change, so a view port that is not a
// control throws and leaves the previous one attached and listening. Null is accepted and just
// detaches the old one; draw then throws until a new one is set.
void Scroller::setViewPort(const Ref<supportClasses::IViewPort>& value) {
  if (_viewPort == value) return;
  core::WidgetControl* control = nullptr;
  if (value) {
    control = dynamic_cast<core::WidgetControl*>(value.get());
    if (!control) throw host::TypeError("A scroller's view port must be a control.");
  }
  const host::Function resize(this, &Scroller::viewPort_resizeHandler);
  // The old control is taken out while _viewPort still holds it, because the assignment below may
  // drop the last reference. It is removed without being disposed.
  if (_viewPortControl) {
    _viewPortControl->removeEventListener(Event::RESIZE, resize);
    removeRawChildInternal(Ref<DisplayObject>(_viewPortControl), false);
  }
  _viewPort = value;
  _viewPortControl = control;
  if (control) {
    control->addEventListener(Event::RESIZE, resize);
    // Index 0 puts it below the bars, but also below a background already shown; the size flag set
    // next makes draw run refreshBackgroundSkin, which moves the background back to the bottom.
    addRawChildAtInternal(Ref<DisplayObject>(control), 0);
  }
  invalidate(INVALIDATION_FLAG_SIZE);
}

void Scroller::setMeasureViewPort(bool value) {
  setFlagged(_measureViewPort, value, INVALIDATION_FLAG_SIZE);
}
void Scroller::setSnapToPages(bool value) {
  setFlagged(_snapToPages, value, INVALIDATION_FLAG_SCROLL);
}

void Scroller::setHorizontalScrollBarFactory(const host::Function& value) {
  if (_horizontalScrollBarFactory == value) return;
  _horizontalScrollBarFactory = value;
  invalidate(INVALIDATION_FLAG_SCROLL_BAR_RENDERER);
}
void Scroller::setVerticalScrollBarFactory(const host::Function& value) {
  if (_verticalScrollBarFactory == value) return;
  _verticalScrollBarFactory = value;
  invalidate(INVALIDATION_FLAG_SCROLL_BAR_RENDERER);
}
void Scroller::setCustomHorizontalScrollBarName(const std::string& value) {
  setFlagged(_customHorizontalScrollBarName, value, INVALIDATION_FLAG_SCROLL_BAR_RENDERER);
}
void Scroller::setCustomVerticalScrollBarName(const std::string& value) {
  setFlagged(_customVerticalScrollBarName, value, INVALIDATION_FLAG_SCROLL_BAR_RENDERER);
}
void Scroller::setVerticalScrollBarPosition(const std::string& value) {
  setFlagged(_verticalScrollBarPosition, value, INVALIDATION_FLAG_STYLES);
}

// NaN means no explicit step, in which case refreshScrollSteps asks the view port. NaN does not
// equal itself, so assigning it again still invalidates.
void Scroller::setHorizontalScrollStep(double value) {
  if (explicitHorizontalScrollStep == value) return;
  explicitHorizontalScrollStep = value;
  invalidate(INVALIDATION_FLAG_SCROLL);
}
void Scroller::setVerticalScrollStep(double value) {
  if (explicitVerticalScrollStep == value) return;
  explicitVerticalScrollStep = value;
  invalidate(INVALIDATION_FLAG_SCROLL);
}
void Scroller::setVerticalMouseWheelScrollStep(double value) {
  if (_verticalMouseWheelScrollStep == value) return;
  _verticalMouseWheelScrollStep = value;
  invalidate(INVALIDATION_FLAG_SCROLL);
}

void Scroller::setScrollPosition(double& field, double value, const char* nanError) {
  // Rounding comes before the comparison: with snapping on and 10 stored, 10.3 becomes 10 and
  // nothing is invalidated.
  if (_snapScrollPositionsToPixels) value = host::Math::round(value);
  if (field == value) return;
  // NaN fails the equality test above and so arrives here; the throw comes before the field is
  // written, which keeps NaN out of the later offset arithmetic.
  if (std::isnan(value)) throw host::ArgumentError(nanError);
  field = value;
  invalidate(INVALIDATION_FLAG_SCROLL);
}
void Scroller::setHorizontalScrollPosition(double value) {
  setScrollPosition(_horizontalScrollPosition, value, "horizontalScrollPosition cannot be NaN.");
}
void Scroller::setVerticalScrollPosition(double value) {
  setScrollPosition(_verticalScrollPosition, value, "verticalScrollPosition cannot be NaN.");
}

// A pending page takes precedence over the current one, so callers already see the destination; a
// negative pending index means there is none.
int32_t Scroller::horizontalPageIndex() const {
  return pendingHorizontalPageIndex >= 0 ? pendingHorizontalPageIndex : _horizontalPageIndex;
}
int32_t Scroller::verticalPageIndex() const {
  return pendingVerticalPageIndex >= 0 ? pendingVerticalPageIndex : _verticalPageIndex;
}

void Scroller::setPolicy(std::string& field, const std::string& value) {
  if (field == value) return;
  field = value;
  // The scroll flag repeats the calculation of view port bounds and range under the new policy;
  // the renderer flag makes draw create, style and enable the bars again.
  invalidate(INVALIDATION_FLAG_SCROLL);
  invalidate(INVALIDATION_FLAG_SCROLL_BAR_RENDERER);
}
void Scroller::setHorizontalScrollPolicy(const std::string& value) {
  setPolicy(_horizontalScrollPolicy, value);
}
void Scroller::setVerticalScrollPolicy(const std::string& value) {
  setPolicy(_verticalScrollPolicy, value);
}

void Scroller::setClipContent(bool value) {
  setFlagged(_clipContent, value, INVALIDATION_FLAG_CLIPPING);
}

// NaN hands the page size back to automatic sizing: the actual size drops to 0 until
// refreshMinAndMaxScrollPositions fills in the visible size. Another value becomes explicit and
// actual at once.
void Scroller::setPageSize(double& explicitSize, double& actualSize, double value) {
  if (explicitSize == value) return;
  if (std::isnan(value)) {
    // NaN == NaN is false, so the test above lets a repeated NaN through; this return keeps it
    // from wiping an actual size that was already computed.
    if (std::isnan(explicitSize)) return;
    explicitSize = value;
    actualSize = 0;
    return;
  }
  explicitSize = actualSize = value;
}
void Scroller::setPageWidth(double value) {
  setPageSize(explicitPageWidth, actualPageWidth, value);
}
void Scroller::setPageHeight(double value) {
  setPageSize(explicitPageHeight, actualPageHeight, value);
}

void Scroller::setScrollBarDisplayMode(const std::string& value) {
  setFlagged(_scrollBarDisplayMode, value, INVALIDATION_FLAG_STYLES);
}
void Scroller::setInteractionMode(const std::string& value) {
  setFlagged(_interactionMode, value, INVALIDATION_FLAG_STYLES);
}

void Scroller::replaceBackgroundSkin(Ref<DisplayObject>& field, const Ref<DisplayObject>& value) {
  if (field == value) return;
  // A skin on display leaves the raw list at once, undisposed, so its setter can use it elsewhere
  // before the next draw. refreshBackgroundSkin picks the replacement then.
  if (field && field == _currentBackgroundSkin) {
    removeRawChildInternal(field, false);
    _currentBackgroundSkin = nullptr;
  }
  field = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}
void Scroller::setBackgroundSkin(const Ref<DisplayObject>& value) {
  replaceBackgroundSkin(_backgroundSkin, value);
}
void Scroller::setBackgroundDisabledSkin(const Ref<DisplayObject>& value) {
  replaceBackgroundSkin(_backgroundDisabledSkin, value);
}
void Scroller::setAutoHideBackground(bool value) {
  setFlagged(_autoHideBackground, value, INVALIDATION_FLAG_STYLES);
}

void Scroller::setPadding(double value) {
  setPaddingTop(value);
  setPaddingRight(value);
  setPaddingBottom(value);
  setPaddingLeft(value);
}
void Scroller::setPaddingTop(double v) { setStyleNumber(_paddingTop, v); }
void Scroller::setPaddingRight(double v) { setStyleNumber(_paddingRight, v); }
void Scroller::setPaddingBottom(double v) { setStyleNumber(_paddingBottom, v); }
void Scroller::setPaddingLeft(double v) { setStyleNumber(_paddingLeft, v); }

void Scroller::setDecelerationRate(double value) {
  if (_decelerationRate == value) return;
  // Its logarithm drives every throw: outside (0, 1) distances and durations lose all sense.
  if (!(value > 0 && value < 1))
    throw host::ArgumentError("decelerationRate must be greater than 0 and less than 1.");
  // For a rate of 0.998 the logarithm is about -0.002 and the power about 0.967, whose logarithm
  // of about -0.0334 gives a fixed throw duration near 3. Rates closer to 1 lengthen it. NaN fails
  // the range check above and is refused too.
  _decelerationRate = value;
  _logDecelerationRate = std::log(value);
  _fixedThrowDuration = -0.1 / std::log(std::pow(value, 1000.0 / 60));
}

void Scroller::setSnapScrollPositionsToPixels(bool value) {
  if (_snapScrollPositionsToPixels == value) return;
  _snapScrollPositionsToPixels = value;
  // Switching on rounds the positions held so far, so the content does not stay between pixels
  // until the next scroll. Switching off leaves them as they are.
  if (value) {
    setHorizontalScrollPosition(host::Math::round(_horizontalScrollPosition));
    setVerticalScrollPosition(host::Math::round(_verticalScrollPosition));
  }
}

core::WidgetControl* Scroller::horizontalScrollBarControl() const {
  return dynamic_cast<core::WidgetControl*>(_horizontalScrollBar.get());
}
core::WidgetControl* Scroller::verticalScrollBarControl() const {
  return dynamic_cast<core::WidgetControl*>(_verticalScrollBar.get());
}

// Stage listeners, tweens and touch listeners go first and the base class disposes the rest last.
// A touch ID below 0 means that no touch is being followed.
void Scroller::dispose() {
  listenToNativeStage(false);
  // Nothing may keep moving a disposed scroller or its bars.
  stopTween(_horizontalAutoScrollTween);
  stopTween(_verticalAutoScrollTween);
  stopTween(_horizontalScrollBarHideTween);
  stopTween(_verticalScrollBarHideTween);
  removeTouchListeners();
  _touchPointID = -1;
  WidgetControl::dispose();
}

// ---- drawing

void Scroller::requireViewPort() const {
  // draw runs this first because the steps after it use _viewPort and _viewPortControl without
  // testing them.
  if (!_viewPort)
    throw host::errors::IllegalOperationError(
        "A scroller cannot be validated without a view port.");
}

// Validates in a fixed order: bars and background come first because their sizes feed the
// measurement, then the layout loop settles offsets, size and scroll range, and after it children
// are placed, bars updated and the clip refreshed. The flags are read into locals at the start;
// size and scroll can still be raised on the way to widen the later steps. Pending scrolls run
// near the end, when the range and pages are current.
void Scroller::draw() {
  requireViewPort();
  bool size = isInvalid(INVALIDATION_FLAG_SIZE);
  const bool data = isInvalid(INVALIDATION_FLAG_DATA);
  bool scroll = isInvalid(INVALIDATION_FLAG_SCROLL);
  const bool clipping = isInvalid(INVALIDATION_FLAG_CLIPPING);
  const bool styles = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool state = isInvalid(INVALIDATION_FLAG_STATE);
  const bool scrollBarRenderer = isInvalid(INVALIDATION_FLAG_SCROLL_BAR_RENDERER);
  const bool pendingScroll = isInvalid(INVALIDATION_FLAG_PENDING_SCROLL);
  const bool pendingRevealScrollBars = isInvalid(INVALIDATION_FLAG_PENDING_REVEAL_SCROLL_BARS);

  if (scrollBarRenderer) createScrollBars();
  if (size || styles || state) refreshBackgroundSkin();
  if (scrollBarRenderer || styles) {
    refreshScrollBarStyles();
    refreshInteractionModeEvents();
  }
  if (scrollBarRenderer || state) refreshEnabled();
  // The offsets are computed from the bars' width and height, so the bars have to be validated
  // before the loop.
  if (core::WidgetControl* bar = horizontalScrollBarControl()) bar->validate();
  if (core::WidgetControl* bar = verticalScrollBarControl()) bar->validate();

  const bool needsMeasurement = std::isnan(explicitWidth) || std::isnan(explicitHeight);
  const double oldMaxHorizontalScrollPosition = _maxHorizontalScrollPosition;
  const double oldMaxVerticalScrollPosition = _maxVerticalScrollPosition;
  constexpr int kMaximumLayoutPasses = 10;
  // A view port that resizes during its own validation sets _hasViewPortBoundsChanged through
  // viewPort_resizeHandler, and offsets computed from its old size need another pass. The limit
  // ends a layout that keeps alternating, for example when a bar's appearance changes the content
  // size and that removes the bar again.
  for (int pass = 1;; ++pass) {
    _hasViewPortBoundsChanged = false;
    const bool boundsChanged = scroll || data || size || styles || scrollBarRenderer;
    if (needsMeasurement && _measureViewPort && boundsChanged) {
      // While a dimension is to be measured, the view port is first laid out with room reserved
      // for both fixed bars, since the size that decides on them is not known yet. The second
      // offset calculation then keeps just the bars that are called for.
      calculateViewPortOffsets(true, false);
      refreshViewPortBoundsWithoutFixedScrollBars();
      calculateViewPortOffsets(false, false);
    }
    // autoSizeIfNeeded stands before the || so that it runs in each pass; the other order would
    // skip it once size is true.
    size = autoSizeIfNeeded() || size;
    calculateViewPortOffsets(false, true);
    if (scroll || data || size || styles || scrollBarRenderer) {
      refreshViewPortBoundsWithFixedScrollBars();
      refreshScrollValues();
    }
    if (!_hasViewPortBoundsChanged || pass >= kMaximumLayoutPasses) break;
  }
  // Recorded so that a later resize event reporting this same size is ignored by
  // viewPort_resizeHandler.
  _lastViewPortWidth = _viewPortControl->width();
  _lastViewPortHeight = _viewPortControl->height();

  // The range can move without a scroll request, for instance when the content grows. That counts
  // as a scroll, so listeners, bars and clip rectangle follow.
  if (oldMaxHorizontalScrollPosition != _maxHorizontalScrollPosition) {
    refreshHorizontalAutoScrollTweenEndRatio();
    scroll = true;
  }
  if (oldMaxVerticalScrollPosition != _maxVerticalScrollPosition) {
    refreshVerticalAutoScrollTweenEndRatio();
    scroll = true;
  }
  if (scroll) dispatchEventWith(Event::SCROLL);

  showOrHideChildren();
  if (scroll || size || styles || state || scrollBarRenderer) layoutChildren();
  if (scroll || size || styles || scrollBarRenderer) refreshScrollBarValues();
  if (scroll || size || styles || scrollBarRenderer || clipping) refreshClipRect();
  if (pendingScroll) handlePendingScroll();
  if (pendingRevealScrollBars) handlePendingRevealScrollBars();
}

// Explicit dimensions are kept. A missing one becomes the view port's visible size, or its full
// size if that is NaN, plus the offsets, but at least the background's recorded size: 200 visible,
// offsets of 10 on each side and a background of 300 give max(220, 300) = 300. Without measuring,
// the background alone counts, or 0 if there is none.
bool Scroller::autoSizeIfNeeded() {
  const bool needsWidth = std::isnan(explicitWidth);
  const bool needsHeight = std::isnan(explicitHeight);
  if (!needsWidth && !needsHeight) return false;
  double newWidth = explicitWidth;
  if (needsWidth) {
    if (_measureViewPort) {
      const double visible = _viewPort->visibleWidth();
      newWidth = (std::isnan(visible) ? _viewPortControl->width() : visible) + _leftViewPortOffset +
                 _rightViewPortOffset;
    } else {
      newWidth = 0;
    }
    if (!std::isnan(originalBackgroundWidth))
      newWidth = std::max(newWidth, originalBackgroundWidth);
  }
  double newHeight = explicitHeight;
  if (needsHeight) {
    if (_measureViewPort) {
      const double visible = _viewPort->visibleHeight();
      newHeight = (std::isnan(visible) ? _viewPortControl->height() : visible) +
                  _topViewPortOffset + _bottomViewPortOffset;
    } else {
      newHeight = 0;
    }
    if (!std::isnan(originalBackgroundHeight))
      newHeight = std::max(newHeight, originalBackgroundHeight);
  }
  return setSizeInternal(newWidth, newHeight, false);
}

void Scroller::calculateViewPortOffsets(bool forceScrollBars, bool useActualBounds) {
  // The offsets start from the paddings on each call; draw comes here up to three times per pass,
  // and the bars' thickness would otherwise add up.
  _topViewPortOffset = _paddingTop;
  _rightViewPortOffset = _paddingRight;
  _bottomViewPortOffset = _paddingBottom;
  _leftViewPortOffset = _paddingLeft;
  if (_scrollBarDisplayMode == SCROLL_BAR_DISPLAY_MODE_FIXED) {
    // The horizontal bar goes first and enlarges the bottom offset, which the vertical check then
    // counts as used height.
    calculateViewPortOffsetsForFixedHorizontalScrollBar(forceScrollBars, useActualBounds);
    calculateViewPortOffsetsForFixedVerticalScrollBar(forceScrollBars, useActualBounds);
    // The vertical bar narrowed the window: the horizontal one may be needed now.
    if (_hasVerticalScrollBar && !_hasHorizontalScrollBar)
      calculateViewPortOffsetsForFixedHorizontalScrollBar(forceScrollBars, useActualBounds);
  } else {
    // Bars that are not fixed lie over the content and take no room; here the flags just say
    // whether the axis is being dragged or animated.
    _hasHorizontalScrollBar = _isDraggingHorizontally || _horizontalAutoScrollTween;
    _hasVerticalScrollBar = _isDraggingVertically || _verticalAutoScrollTween;
  }
}

// Force wins over the policy, even over off, because a forced call reserves room for the worst
// case and draw follows it with an unforced one. Otherwise content plus offsets must exceed the
// scroller's size or its maximum: 310 in a scroller 300 wide needs a bar.
bool Scroller::fixedBarInUse(bool forceScrollBars, const std::string& policy, double total,
                             double scrollerSize, double maximumSize) const {
  // A NaN size compares false: only the maximum size is left to exceed.
  if (forceScrollBars || policy == SCROLL_POLICY_ON) return true;
  if (policy == SCROLL_POLICY_OFF) return false;
  return total > scrollerSize || total > maximumSize;
}

void Scroller::calculateViewPortOffsetsForFixedHorizontalScrollBar(bool forceScrollBars,
                                                                   bool useActualBounds) {
  core::WidgetControl* bar = horizontalScrollBarControl();
  // With measuring off, the explicit size is not used to decide, so that call leaves the flag
  // false. A view port 300 wide without paddings just fits in 300; once a vertical bar 10 wide has
  // been added to the right offset, the total is 310 and the repeated check finds this bar
  // necessary.
  _hasHorizontalScrollBar =
      bar && (_measureViewPort || useActualBounds) &&
      fixedBarInUse(forceScrollBars, _horizontalScrollPolicy,
                    _viewPortControl->width() + _leftViewPortOffset + _rightViewPortOffset,
                    useActualBounds ? actualWidth : explicitWidth, maxWidth());
  if (_hasHorizontalScrollBar) _bottomViewPortOffset += bar->height();
}

void Scroller::calculateViewPortOffsetsForFixedVerticalScrollBar(bool forceScrollBars,
                                                                 bool useActualBounds) {
  core::WidgetControl* bar = verticalScrollBarControl();
  _hasVerticalScrollBar =
      bar && (_measureViewPort || useActualBounds) &&
      fixedBarInUse(forceScrollBars, _verticalScrollPolicy,
                    _viewPortControl->height() + _topViewPortOffset + _bottomViewPortOffset,
                    useActualBounds ? actualHeight : explicitHeight, maxHeight());
  if (!_hasVerticalScrollBar) return;
  // The width goes to the side the bar stands on, so a left bar pushes the view port to the right.
  if (_verticalScrollBarPosition == VERTICAL_SCROLL_BAR_POSITION_LEFT)
    _leftViewPortOffset += bar->width();
  else
    _rightViewPortOffset += bar->width();
}

// Turns the scroller's own limits into limits for the visible area by taking off the offsets. The
// minimum stops at 0: a minimum width of 50 with offsets of 80 gives 0, not -30. The scroll
// positions go along so that the validation that follows works with the current ones.
void Scroller::refreshViewPortLimits(double widthOffset, double heightOffset) {
  supportClasses::IViewPort& viewPort = *_viewPort;
  viewPort.setMinVisibleWidth(std::max(0.0, minWidth() - widthOffset));
  viewPort.setMaxVisibleWidth(maxWidth() - widthOffset);
  viewPort.setMinVisibleHeight(std::max(0.0, minHeight() - heightOffset));
  viewPort.setMaxVisibleHeight(maxHeight() - heightOffset);
  viewPort.setHorizontalScrollPosition(_horizontalScrollPosition);
  viewPort.setVerticalScrollPosition(_verticalScrollPosition);
}

void Scroller::refreshViewPortBoundsWithoutFixedScrollBars() {
  const double widthOffset = _leftViewPortOffset + _rightViewPortOffset;
  const double heightOffset = _topViewPortOffset + _bottomViewPortOffset;
  // NaN while the scroller's size is not explicit: the view port measures itself.
  _viewPort->setVisibleWidth(explicitWidth - widthOffset);
  _viewPort->setVisibleHeight(explicitHeight - heightOffset);
  refreshViewPortLimits(widthOffset, heightOffset);
  const bool oldIgnoreViewPortResizing = ignoreViewPortResizing;
  // With fixed bars this layout is provisional, as room is reserved for bars that may not be
  // needed, so the resize events it causes are ignored instead of requesting another pass.
  if (_scrollBarDisplayMode == SCROLL_BAR_DISPLAY_MODE_FIXED) ignoreViewPortResizing = true;
  // The destructor puts the old value back even when validate throws; otherwise the scroller would
  // go on ignoring resizes.
  struct Restore {
    bool& field;
    bool value;
    ~Restore() { field = value; }
  } restore{ignoreViewPortResizing, oldIgnoreViewPortResizing};
  _viewPort->validate();
}

void Scroller::refreshViewPortBoundsWithFixedScrollBars() {
  const double widthOffset = _leftViewPortOffset + _rightViewPortOffset;
  const double heightOffset = _topViewPortOffset + _bottomViewPortOffset;
  // A measuring pass already set the limits.
  if (!(_measureViewPort && (std::isnan(explicitWidth) || std::isnan(explicitHeight))))
    refreshViewPortLimits(widthOffset, heightOffset);
  // This is the final visible size, from the actual size. Resize events count here, so content
  // that changes its size in this validation brings another pass of the loop in draw.
  _viewPort->setVisibleWidth(actualWidth - widthOffset);
  _viewPort->setVisibleHeight(actualHeight - heightOffset);
  _viewPort->validate();
}

// Updates what depends on the view port's size in order of dependency: the positions are limited
// to the new range, and the page indexes need both the positions and the page counts.
void Scroller::refreshScrollValues() {
  refreshScrollSteps();
  const double oldMaxHorizontalScrollPosition = _maxHorizontalScrollPosition;
  const double oldMaxVerticalScrollPosition = _maxVerticalScrollPosition;
  refreshMinAndMaxScrollPositions();
  const bool maximumChanged = oldMaxHorizontalScrollPosition != _maxHorizontalScrollPosition ||
                              oldMaxVerticalScrollPosition != _maxVerticalScrollPosition;
  // Positions are forced into the range just when the maximum changed and no touch is active;
  // content held by a finger past the edge would otherwise jump.
  if (maximumChanged && _touchPointID < 0) clampScrollPositions();
  refreshPageCount();
  refreshPageIndices();
  if (!maximumChanged) return;
  // A running animation whose target the shrunken range left behind follows it, with the time
  // it had left.
  if (_horizontalAutoScrollTween &&
      _targetHorizontalScrollPosition > _maxHorizontalScrollPosition &&
      oldMaxHorizontalScrollPosition > _maxHorizontalScrollPosition) {
    // The target keeps its distance from the end: if the maximum falls from 500 to 400, a target
    // of 450 becomes 350. throwTo receives kNaN for the axis that is not concerned.
    _targetHorizontalScrollPosition -=
        oldMaxHorizontalScrollPosition - _maxHorizontalScrollPosition;
    const double remaining =
        _horizontalAutoScrollTween->totalTime() - _horizontalAutoScrollTween->currentTime();
    throwTo(_targetHorizontalScrollPosition, host::kNaN, remaining);
  }
  if (_verticalAutoScrollTween && _targetVerticalScrollPosition > _maxVerticalScrollPosition &&
      oldMaxVerticalScrollPosition > _maxVerticalScrollPosition) {
    _targetVerticalScrollPosition -= oldMaxVerticalScrollPosition - _maxVerticalScrollPosition;
    const double remaining =
        _verticalAutoScrollTween->totalTime() - _verticalAutoScrollTween->currentTime();
    throwTo(host::kNaN, _targetVerticalScrollPosition, remaining);
  }
}

void Scroller::refreshScrollSteps() {
  actualHorizontalScrollStep = std::isnan(explicitHorizontalScrollStep)
                                   ? (_viewPort ? _viewPort->horizontalScrollStep() : 1)
                                   : explicitHorizontalScrollStep;
  actualVerticalScrollStep = std::isnan(explicitVerticalScrollStep)
                                 ? (_viewPort ? _viewPort->verticalScrollStep() : 1)
                                 : explicitVerticalScrollStep;
}

// The range starts at the content's origin and ends where the far edge of the content meets that
// of the visible area. With contentX -20, a view port 500 wide and 300 visible, it runs from -20
// to 180. At 200 wide the formula gives -120, which is raised to -20, so the range is empty but
// not inverted.
void Scroller::refreshMinAndMaxScrollPositions() {
  const double visibleWidth = actualWidth - (_leftViewPortOffset + _rightViewPortOffset);
  const double visibleHeight = actualHeight - (_topViewPortOffset + _bottomViewPortOffset);
  if (std::isnan(explicitPageWidth)) actualPageWidth = visibleWidth;
  if (std::isnan(explicitPageHeight)) actualPageHeight = visibleHeight;
  if (!_viewPort) {
    _minHorizontalScrollPosition = _maxHorizontalScrollPosition = 0;
    _minVerticalScrollPosition = _maxVerticalScrollPosition = 0;
    return;
  }
  _minHorizontalScrollPosition = _viewPort->contentX();
  _maxHorizontalScrollPosition =
      _minHorizontalScrollPosition + _viewPortControl->width() - visibleWidth;
  if (_maxHorizontalScrollPosition < _minHorizontalScrollPosition)
    _maxHorizontalScrollPosition = _minHorizontalScrollPosition;
  _minVerticalScrollPosition = _viewPort->contentY();
  _maxVerticalScrollPosition =
      _minVerticalScrollPosition + _viewPortControl->height() - visibleHeight;
  if (_maxVerticalScrollPosition < _minVerticalScrollPosition)
    _maxVerticalScrollPosition = _minVerticalScrollPosition;
  // Both ends are rounded as the positions are, because refreshPageIndices recognises the last
  // page by comparing position and maximum for equality.
  if (_snapScrollPositionsToPixels) {
    _minHorizontalScrollPosition = host::Math::round(_minHorizontalScrollPosition);
    _minVerticalScrollPosition = host::Math::round(_minVerticalScrollPosition);
    _maxHorizontalScrollPosition = host::Math::round(_maxHorizontalScrollPosition);
    _maxVerticalScrollPosition = host::Math::round(_maxVerticalScrollPosition);
  }
}

void Scroller::clampScrollPositions() {
  // An axis with a running tween is left alone; refreshScrollValues moves its target instead. When
  // snapping, the page is chosen first and the limit applied after: with pages of 300 and a
  // maximum of 400, 500 goes to 600 and then back to 400.
  if (!_horizontalAutoScrollTween) {
    if (_snapToPages)
      _horizontalScrollPosition =
          utils::math::roundToNearest(_horizontalScrollPosition, actualPageWidth);
    setHorizontalScrollPosition(limit(_horizontalScrollPosition, _minHorizontalScrollPosition,
                                      _maxHorizontalScrollPosition));
  }
  if (!_verticalAutoScrollTween) {
    if (_snapToPages)
      _verticalScrollPosition =
          utils::math::roundToNearest(_verticalScrollPosition, actualPageHeight);
    setVerticalScrollPosition(
        limit(_verticalScrollPosition, _minVerticalScrollPosition, _maxVerticalScrollPosition));
  }
}

// The count is the range divided into pages, rounded up, plus the first page: a range of 700 with
// pages of 300 gives ceil(2.33) + 1 = 4, at 0, 300, 600 and 700. An empty range gives 1, as does
// scrolling without page snapping.
void Scroller::refreshPageCount() {
  if (!_snapToPages) {
    _horizontalPageCount = _verticalPageCount = 1;
    return;
  }
  // A page size of 0 makes the quotient infinite or NaN, which counts as 0 pages.
  _horizontalPageCount = host::toInt32(
      std::ceil((_maxHorizontalScrollPosition - _minHorizontalScrollPosition) / actualPageWidth) +
      1);
  _verticalPageCount = host::toInt32(
      std::ceil((_maxVerticalScrollPosition - _minVerticalScrollPosition) / actualPageHeight) + 1);
}

void Scroller::refreshPageIndices() {
  auto refresh = [this](int32_t& index, int32_t count, double position, double minimum,
                        double maximum, double pageSize) {
    if (_snapToPages) {
      // The last step can be shorter than a page, so the end is recognised by position: in a range
      // from 0 to 700 with pages of 300, 700 / 300 rounds down to 2, though the last index is 3.
      index = position == maximum ? count - 1
                                  : host::toInt32(std::floor((position - minimum) / pageSize));
    } else {
      index = 0;
    }
    // A position pulled past the edges falls outside the pages: -50 / 300 rounds down to -1 and
    // becomes 0.
    if (index < 0) index = 0;
    if (index > count - 1) index = count - 1;
  };
  // While an animation runs or a page is pending, the index keeps its old value instead of
  // counting through the pages passed on the way.
  if (!_horizontalAutoScrollTween && pendingHorizontalPageIndex < 0)
    refresh(_horizontalPageIndex, _horizontalPageCount, _horizontalScrollPosition,
            _minHorizontalScrollPosition, _maxHorizontalScrollPosition, actualPageWidth);
  if (!_verticalAutoScrollTween && pendingVerticalPageIndex < 0)
    refresh(_verticalPageIndex, _verticalPageCount, _verticalScrollPosition,
            _minVerticalScrollPosition, _maxVerticalScrollPosition, actualPageHeight);
}

void Scroller::viewPort_resizeHandler(Event*) {
  if (ignoreViewPortResizing || !_viewPortControl) return;
  const double width = _viewPortControl->width();
  const double height = _viewPortControl->height();
  // A size the last pass already took in needs nothing; without this test, repeated events would
  // invalidate again.
  if (width == _lastViewPortWidth && height == _lastViewPortHeight) return;
  _lastViewPortWidth = width;
  _lastViewPortHeight = height;
  // While validating, another layout pass takes the new size.
  if (isValidating())
    _hasViewPortBoundsChanged = true;
  else
    invalidate(INVALIDATION_FLAG_SIZE);
}

// ---- children

void Scroller::showOrHideChildren() {
  // The bars belong at the top of the stack. With five raw children the vertical bar goes to index
  // 4 and the horizontal one to 3, or to 4 when it is alone. Fixed bars show when they are in use;
  // in other modes they are kept visible here.
  const bool fixed = _scrollBarDisplayMode == SCROLL_BAR_DISPLAY_MODE_FIXED;
  const int count = numRawChildrenInternal();
  core::WidgetControl* vertical = verticalScrollBarControl();
  core::WidgetControl* horizontal = horizontalScrollBarControl();
  if (vertical) {
    vertical->setVisible(!fixed || _hasVerticalScrollBar);
    setRawChildIndexInternal(Ref<DisplayObject>(vertical), count - 1);
  }
  if (horizontal) {
    horizontal->setVisible(!fixed || _hasHorizontalScrollBar);
    setRawChildIndexInternal(Ref<DisplayObject>(horizontal), vertical ? count - 2 : count - 1);
  }
  if (_currentBackgroundSkin) {
    // The background shows when it could be seen: the view port is smaller than the scroller in
    // one direction, or the position lies outside 0 to the maximum. Content that covers the
    // scroller hides it.
    if (_autoHideBackground) {
      _currentBackgroundSkin->setVisible(
          _viewPortControl->width() < actualWidth || _viewPortControl->height() < actualHeight ||
          _horizontalScrollPosition < 0 ||
          _horizontalScrollPosition > _maxHorizontalScrollPosition || _verticalScrollPosition < 0 ||
          _verticalScrollPosition > _maxVerticalScrollPosition);
    } else {
      _currentBackgroundSkin->setVisible(true);
    }
  }
}

void Scroller::layoutChildren() {
  if (_currentBackgroundSkin) {
    _currentBackgroundSkin->setWidth(actualWidth);
    _currentBackgroundSkin->setHeight(actualHeight);
  }
  core::WidgetControl* horizontal = horizontalScrollBarControl();
  core::WidgetControl* vertical = verticalScrollBarControl();
  if (horizontal) horizontal->validate();
  if (vertical) vertical->validate();
  const double visibleWidth = _viewPort->visibleWidth();
  const double visibleHeight = _viewPort->visibleHeight();
  if (_touchBlocker) {
    _touchBlocker->setX(_leftViewPortOffset);
    _touchBlocker->setY(_topViewPortOffset);
    _touchBlocker->setWidth(visibleWidth);
    _touchBlocker->setHeight(visibleHeight);
  }
  // Scrolling moves the whole view port the opposite way: with a left offset of 10 and a position
  // of 40 it sits at x = -30.
  _viewPortControl->setX(_leftViewPortOffset - _horizontalScrollPosition);
  _viewPortControl->setY(_topViewPortOffset - _verticalScrollPosition);
  const bool fixed = _scrollBarDisplayMode == SCROLL_BAR_DISPLAY_MODE_FIXED;
  if (horizontal) {
    horizontal->setX(_leftViewPortOffset);
    horizontal->setY(_topViewPortOffset + visibleHeight);
    if (fixed) {
      horizontal->setWidth(visibleWidth);
    } else {
      // A bar that is not fixed is drawn over the content: below a visible height of 300 with no
      // top offset it would start at 300, and its own height of 8 moves it up to 292. It is
      // shortened by the other bar's width, also while that one is still being hidden, so the two
      // do not overlap in the corner.
      horizontal->setY(horizontal->y() - horizontal->height());
      const bool verticalShown = vertical && (_hasVerticalScrollBar || _verticalScrollBarHideTween);
      horizontal->setWidth(verticalShown ? visibleWidth - vertical->width() : visibleWidth);
    }
  }
  if (vertical) {
    const bool left = _verticalScrollBarPosition == VERTICAL_SCROLL_BAR_POSITION_LEFT;
    // The width of a fixed left bar is already part of _leftViewPortOffset, so the bar starts at
    // the padding; at the offset it would cover the content.
    vertical->setX(left ? _paddingLeft : _leftViewPortOffset + visibleWidth);
    vertical->setY(_topViewPortOffset);
    if (fixed) {
      vertical->setHeight(visibleHeight);
    } else {
      if (!left) vertical->setX(vertical->x() - vertical->width());
      const bool horizontalShown =
          horizontal && (_hasHorizontalScrollBar || _horizontalScrollBarHideTween);
      vertical->setHeight(horizontalShown ? visibleHeight - horizontal->height() : visibleHeight);
    }
  }
}

void Scroller::refreshClipRect() {
  const bool hasScrollRange = _maxHorizontalScrollPosition != _minHorizontalScrollPosition ||
                              _maxVerticalScrollPosition != _minVerticalScrollPosition;
  const bool touchMode = _interactionMode == INTERACTION_MODE_TOUCH ||
                         _interactionMode == INTERACTION_MODE_TOUCH_AND_SCROLL_BARS;
  // Clipping is needed when there is something to scroll, and also without a range if a touch can
  // pull the content past elastic edges.
  const bool needsClipping = (_hasElasticEdges && touchMode) || hasScrollRange;
  if (_clipContent && needsClipping) {
    // The view port keeps its rectangle and updates it in place.
    const host::geom::Rectangle clip(
        _horizontalScrollPosition, _verticalScrollPosition,
        std::max(0.0, actualWidth - _leftViewPortOffset - _rightViewPortOffset),
        std::max(0.0, actualHeight - _topViewPortOffset - _bottomViewPortOffset));
    // The rectangle is in the view port's own coordinates, which move with the content, so its
    // origin is the scroll position: at position 40, with a width of 300 and offsets of 10 on each
    // side, it starts at 40 and is 280 wide.
    _viewPortControl->setClipRect(&clip);
  } else {
    _viewPortControl->setClipRect(nullptr);
  }
}

void Scroller::refreshBackgroundSkin() {
  // A disabled scroller without a disabled skin keeps the ordinary one. With neither skin set this
  // is null, and the old skin is just taken off.
  const Ref<DisplayObject>& wanted =
      !isEnabled() && _backgroundDisabledSkin ? _backgroundDisabledSkin : _backgroundSkin;
  if (wanted != _currentBackgroundSkin) {
    if (_currentBackgroundSkin) removeRawChildInternal(_currentBackgroundSkin, false);
    _currentBackgroundSkin = wanted;
    if (_currentBackgroundSkin) addRawChildAtInternal(_currentBackgroundSkin, 0);
  }
  if (!_currentBackgroundSkin) return;
  // Repeated even when the skin is unchanged, since a view port set in the meantime was inserted
  // at index 0 and pushed the skin above itself.
  setRawChildIndexInternal(_currentBackgroundSkin, 0);
  // Recorded while still NaN, before layoutChildren stretches the skin; autoSizeIfNeeded uses it
  // as the smallest measured size, and reading the stretched width later would keep the scroller
  // from shrinking.
  if (std::isnan(originalBackgroundWidth))
    originalBackgroundWidth = _currentBackgroundSkin->width();
  if (std::isnan(originalBackgroundHeight))
    originalBackgroundHeight = _currentBackgroundSkin->height();
}

void Scroller::refreshEnabled() {
  // draw also comes here on the renderer flag, so newly created bars take over the current state.
  if (_viewPort) _viewPort->setIsEnabled(isEnabled());
  if (_horizontalScrollBar) _horizontalScrollBar->setIsEnabled(isEnabled());
  if (_verticalScrollBar) _verticalScrollBar->setIsEnabled(isEnabled());
}

void Scroller::refreshInteractionModeEvents() {
  const host::Function touch(this, &Scroller::scroller_touchHandler);
  if (_interactionMode == INTERACTION_MODE_TOUCH ||
      _interactionMode == INTERACTION_MODE_TOUCH_AND_SCROLL_BARS) {
    addEventListener(engine::events::TouchEvent::TOUCH, touch);
    // The blocker is created once per period of touch interaction and is fully transparent;
    // layoutChildren replaces its starting size with the visible area in the same draw.
    if (!_touchBlocker) {
      _touchBlocker = host::make<engine::display::Quad>(100, 100, 0xff00ff);
      _touchBlocker->setAlpha(0);
    }
  } else {
    removeEventListener(engine::events::TouchEvent::TOUCH, touch);
    if (_touchBlocker) {
      // Disposed, unlike the view port and the skins, because the scroller made it itself.
      removeRawChildInternal(_touchBlocker, true);
      _touchBlocker = nullptr;
    }
  }
  // The bars have listeners of their own just in floating mode with mouse or mixed interaction. In
  // other combinations they are taken off, so a change of mode leaves none behind on existing
  // bars.
  const bool barsListen = (_interactionMode == INTERACTION_MODE_MOUSE ||
                           _interactionMode == INTERACTION_MODE_TOUCH_AND_SCROLL_BARS) &&
                          _scrollBarDisplayMode == SCROLL_BAR_DISPLAY_MODE_FLOAT;
  const host::Function horizontalTouch(this, &Scroller::horizontalScrollBar_touchHandler);
  const host::Function verticalTouch(this, &Scroller::verticalScrollBar_touchHandler);
  if (core::WidgetControl* bar = horizontalScrollBarControl()) {
    if (barsListen)
      bar->addEventListener(engine::events::TouchEvent::TOUCH, horizontalTouch);
    else
      bar->removeEventListener(engine::events::TouchEvent::TOUCH, horizontalTouch);
  }
  if (core::WidgetControl* bar = verticalScrollBarControl()) {
    if (barsListen)
      bar->addEventListener(engine::events::TouchEvent::TOUCH, verticalTouch);
    else
      bar->removeEventListener(engine::events::TouchEvent::TOUCH, verticalTouch);
  }
}

// Lets empty space inside the scroller catch touches: if the base class finds nothing, a point
// within the hit area counts as a hit on the scroller itself, so a drag can begin beside the
// content. The base may have returned null because the scroller is hidden or untouchable, so for
// touches that is tested again before the area.
Ref<DisplayObject> Scroller::hitTest(const host::geom::Point& localPoint, bool forTouch) {
  if (Ref<DisplayObject> hit = WidgetControl::hitTest(localPoint, forTouch)) return hit;
  if (forTouch && (!visible() || !touchable())) return nullptr;
  return hitArea().containsPoint(localPoint) ? Ref<DisplayObject>(this) : nullptr;
}

// ---- raw children

int Scroller::numRawChildrenInternal() const {
  // A scroll container redirects numChildren and the other ordinary operations to its content, so
  // the scroller's own code asks for raw access when the object is an IScrollContainer. A plain
  // scroller has a single list and uses it directly.
  if (auto* container = dynamic_cast<const IScrollContainer*>(this))
    return container->numRawChildren();
  return numChildren();
}

Ref<DisplayObject> Scroller::addRawChildInternal(const Ref<DisplayObject>& child) {
  if (auto* container = dynamic_cast<IScrollContainer*>(this)) return container->addRawChild(child);
  return addChild(child);
}

Ref<DisplayObject> Scroller::addRawChildAtInternal(const Ref<DisplayObject>& child, int index) {
  // In a scroll container a direct addChildAt would put bars and skins among the scrolled content,
  // and would try to add the view port to itself.
  if (auto* container = dynamic_cast<IScrollContainer*>(this))
    return container->addRawChildAt(child, index);
  return addChildAt(child, index);
}

Ref<DisplayObject> Scroller::removeRawChildInternal(const Ref<DisplayObject>& child, bool dispose) {
  // The dispose choice is passed through on both paths: false leaves the object to its setter,
  // true destroys a part the scroller made.
  if (auto* container = dynamic_cast<IScrollContainer*>(this))
    return container->removeRawChild(child, dispose);
  return removeChild(child, dispose);
}

Ref<DisplayObject> Scroller::removeRawChildAtInternal(int index, bool dispose) {
  if (auto* container = dynamic_cast<IScrollContainer*>(this))
    return container->removeRawChildAt(index, dispose);
  return removeChildAt(index, dispose);
}

void Scroller::setRawChildIndexInternal(const Ref<DisplayObject>& child, int index) {
  // Position in the raw list is stacking order; showOrHideChildren and refreshBackgroundSkin rely
  // on this to keep bars on top and the skin at the bottom.
  if (auto* container = dynamic_cast<IScrollContainer*>(this)) {
    container->setRawChildIndex(child, index);
    return;
  }
  setChildIndex(child, index);
}

}  // namespace widgets::controls
