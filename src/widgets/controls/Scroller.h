// The base of every scrolling control: one view port (IViewPort) shown through a window whose
// place is given by two scroll positions, with an optional background skin and up to two
// scroll bars (IScrollBar) around it.
//
// Setters only record and invalidate; `draw` runs a fixed order of steps: bars, background,
// bar styles and interaction listeners, enabling, then a layout loop (at most 10 passes while
// the view port keeps resizing) that measures, computes the window's offsets and the scroll
// ranges, steps and pages; then it dispatches "scroll", places and stacks the children,
// feeds the bars, clips the view port and carries out pending scroll requests.
//
// A finger on the window drags the content once it has travelled minimumDragDistance inches
// (claiming the touch through ExclusiveTouch, so nested scrollers never drag together),
// follows it with elastic edges, and at release becomes a throw (a tween of the scroll
// position), a page snap or a snap back into the range. "scrollStart" and "scrollComplete"
// frame every scroll; "beginInteraction" and "endInteraction" frame a drag.
//
// Sources: Scroller.cpp (properties, measurement, drawing, children), ScrollerTouch.cpp (drag
// and throw), ScrollerBars.cpp (bars, wheel, programmatic scrolling, the stage).
//
// Ownership: the view port and the skins stay their setters' (removed, never disposed); the
// bars and the touch blocker are the scroller's. The scroll and fade tweens hold the scroller
// (or bar) while they run; `dispose` stops them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Tween.h"
#include "engine/display/Quad.h"
#include "host/core/Function.h"
#include "host/core/Math.h"
#include "host/core/Value.h"
#include "widgets/controls/IScrollBar.h"
#include "widgets/controls/supportClasses/IViewPort.h"
#include "widgets/core/PropertyProxy.h"
#include "widgets/core/WidgetControl.h"

namespace engine::display {
class Stage;
}
namespace engine::events {
class TouchEvent;
}
namespace host::events {
class Event;
class EventDispatcher;
class MouseEvent;
}  // namespace host::events

namespace widgets::controls {

class Scroller : public core::WidgetControl {
 public:
  static constexpr const char* INVALIDATION_FLAG_SCROLL_BAR_RENDERER = "scrollBarRenderer";
  static constexpr const char* INVALIDATION_FLAG_PENDING_SCROLL = "pendingScroll";
  static constexpr const char* INVALIDATION_FLAG_PENDING_REVEAL_SCROLL_BARS =
      "pendingRevealScrollBars";
  static constexpr const char* INVALIDATION_FLAG_CLIPPING = "clipping";
  static constexpr const char* SCROLL_POLICY_AUTO = "auto";
  static constexpr const char* SCROLL_POLICY_ON = "on";
  static constexpr const char* SCROLL_POLICY_OFF = "off";
  static constexpr const char* SCROLL_BAR_DISPLAY_MODE_FLOAT = "float";
  static constexpr const char* SCROLL_BAR_DISPLAY_MODE_FIXED = "fixed";
  static constexpr const char* SCROLL_BAR_DISPLAY_MODE_NONE = "none";
  static constexpr const char* VERTICAL_SCROLL_BAR_POSITION_RIGHT = "right";
  static constexpr const char* VERTICAL_SCROLL_BAR_POSITION_LEFT = "left";
  static constexpr const char* INTERACTION_MODE_TOUCH = "touch";
  static constexpr const char* INTERACTION_MODE_MOUSE = "mouse";
  static constexpr const char* INTERACTION_MODE_TOUCH_AND_SCROLL_BARS = "touchAndScrollBars";
  static constexpr const char* DEFAULT_CHILD_NAME_HORIZONTAL_SCROLL_BAR =
      "widgets-scroller-horizontal-scroll-bar";
  static constexpr const char* DEFAULT_CHILD_NAME_VERTICAL_SCROLL_BAR =
      "widgets-scroller-vertical-scroll-bar";
  // Pixels per millisecond.
  static constexpr double MINIMUM_VELOCITY = 0.02;
  static constexpr double CURRENT_VELOCITY_WEIGHT = 2.33;
  static constexpr double VELOCITY_WEIGHTS[4] = {1, 1.33, 1.66, 2};
  static constexpr int MAXIMUM_SAVED_VELOCITY_COUNT = 4;
  static constexpr double DECELERATION_RATE_NORMAL = 0.998;
  static constexpr double DECELERATION_RATE_FAST = 0.99;

  // Makes a SimpleScrollBar.
  static host::Ref<IScrollBar> defaultScrollBarFactory();

  Scroller();
  ~Scroller() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual supportClasses::IViewPort* viewPort() const { return _viewPort.get(); }
  // The view port must be a control; the old one is removed (not disposed).
  virtual void setViewPort(const host::Ref<supportClasses::IViewPort>& value);
  virtual bool measureViewPort() const { return _measureViewPort; }
  virtual void setMeasureViewPort(bool value);
  virtual bool snapToPages() const { return _snapToPages; }
  virtual void setSnapToPages(bool value);
  // () -> IScrollBar. A factory that returns nothing gives no bar.
  virtual const host::Function& horizontalScrollBarFactory() const {
    return _horizontalScrollBarFactory;
  }
  virtual void setHorizontalScrollBarFactory(const host::Function& value);
  virtual const std::string& customHorizontalScrollBarName() const {
    return _customHorizontalScrollBarName;
  }
  // Empty stands for none.
  virtual void setCustomHorizontalScrollBarName(const std::string& value);
  // Made on first read; a plain object given is copied into a new proxy, null gives an
  // empty one.
  virtual core::PropertyProxy* horizontalScrollBarProperties() const;
  virtual void setHorizontalScrollBarProperties(const host::Value& value);
  virtual const std::string& verticalScrollBarPosition() const {
    return _verticalScrollBarPosition;
  }
  virtual void setVerticalScrollBarPosition(const std::string& value);
  virtual const host::Function& verticalScrollBarFactory() const {
    return _verticalScrollBarFactory;
  }
  virtual void setVerticalScrollBarFactory(const host::Function& value);
  virtual const std::string& customVerticalScrollBarName() const {
    return _customVerticalScrollBarName;
  }
  virtual void setCustomVerticalScrollBarName(const std::string& value);
  virtual core::PropertyProxy* verticalScrollBarProperties() const;
  virtual void setVerticalScrollBarProperties(const host::Value& value);

  // The step in use; writing sets the explicit step (NaN: the view port's).
  virtual double horizontalScrollStep() const { return actualHorizontalScrollStep; }
  virtual void setHorizontalScrollStep(double value);
  virtual double horizontalScrollPosition() const { return _horizontalScrollPosition; }
  // Neither clamps nor dispatches; NaN throws ArgumentError.
  virtual void setHorizontalScrollPosition(double value);
  virtual double minHorizontalScrollPosition() const { return _minHorizontalScrollPosition; }
  virtual double maxHorizontalScrollPosition() const { return _maxHorizontalScrollPosition; }
  virtual int32_t horizontalPageIndex() const;
  virtual int32_t horizontalPageCount() const { return _horizontalPageCount; }
  virtual const std::string& horizontalScrollPolicy() const { return _horizontalScrollPolicy; }
  virtual void setHorizontalScrollPolicy(const std::string& value);
  virtual double verticalScrollStep() const { return actualVerticalScrollStep; }
  virtual void setVerticalScrollStep(double value);
  virtual double verticalMouseWheelScrollStep() const { return _verticalMouseWheelScrollStep; }
  virtual void setVerticalMouseWheelScrollStep(double value);
  virtual double verticalScrollPosition() const { return _verticalScrollPosition; }
  virtual void setVerticalScrollPosition(double value);
  virtual double minVerticalScrollPosition() const { return _minVerticalScrollPosition; }
  virtual double maxVerticalScrollPosition() const { return _maxVerticalScrollPosition; }
  virtual int32_t verticalPageIndex() const;
  virtual int32_t verticalPageCount() const { return _verticalPageCount; }
  virtual const std::string& verticalScrollPolicy() const { return _verticalScrollPolicy; }
  virtual void setVerticalScrollPolicy(const std::string& value);
  virtual bool clipContent() const { return _clipContent; }
  virtual void setClipContent(bool value);
  // The page size in use; writing sets the explicit one (NaN: the visible size).
  virtual double pageWidth() const { return actualPageWidth; }
  virtual void setPageWidth(double value);
  virtual double pageHeight() const { return actualPageHeight; }
  virtual void setPageHeight(double value);
  virtual bool hasElasticEdges() const { return _hasElasticEdges; }
  virtual void setHasElasticEdges(bool value) { _hasElasticEdges = value; }
  virtual double elasticity() const { return _elasticity; }
  virtual void setElasticity(double value) { _elasticity = value; }
  virtual double throwElasticity() const { return _throwElasticity; }
  virtual void setThrowElasticity(double value) { _throwElasticity = value; }
  virtual const std::string& scrollBarDisplayMode() const { return _scrollBarDisplayMode; }
  virtual void setScrollBarDisplayMode(const std::string& value);
  virtual const std::string& interactionMode() const { return _interactionMode; }
  virtual void setInteractionMode(const std::string& value);
  virtual engine::display::DisplayObject* backgroundSkin() const { return _backgroundSkin.get(); }
  virtual void setBackgroundSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* backgroundDisabledSkin() const {
    return _backgroundDisabledSkin.get();
  }
  virtual void setBackgroundDisabledSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual bool autoHideBackground() const { return _autoHideBackground; }
  virtual void setAutoHideBackground(bool value);
  // Inches.
  virtual double minimumDragDistance() const { return _minimumDragDistance; }
  virtual void setMinimumDragDistance(double value) { _minimumDragDistance = value; }
  // Inches per second.
  virtual double minimumPageThrowVelocity() const { return _minimumPageThrowVelocity; }
  virtual void setMinimumPageThrowVelocity(double value) { _minimumPageThrowVelocity = value; }
  virtual double padding() const { return _paddingTop; }
  virtual void setPadding(double value);
  virtual double paddingTop() const { return _paddingTop; }
  virtual void setPaddingTop(double value);
  virtual double paddingRight() const { return _paddingRight; }
  virtual void setPaddingRight(double value);
  virtual double paddingBottom() const { return _paddingBottom; }
  virtual void setPaddingBottom(double value);
  virtual double paddingLeft() const { return _paddingLeft; }
  virtual void setPaddingLeft(double value);
  // Seconds.
  virtual double hideScrollBarAnimationDuration() const { return _hideScrollBarAnimationDuration; }
  virtual void setHideScrollBarAnimationDuration(double value) {
    _hideScrollBarAnimationDuration = value;
  }
  // A transition name or easing Function.
  virtual const host::Value& hideScrollBarAnimationEase() const {
    return _hideScrollBarAnimationEase;
  }
  virtual void setHideScrollBarAnimationEase(const host::Value& value) {
    _hideScrollBarAnimationEase = value;
  }
  virtual double elasticSnapDuration() const { return _elasticSnapDuration; }
  virtual void setElasticSnapDuration(double value) { _elasticSnapDuration = value; }
  virtual double decelerationRate() const { return _decelerationRate; }
  // Strictly between 0 and 1, else ArgumentError (nothing changes).
  virtual void setDecelerationRate(double value);
  virtual bool useFixedThrowDuration() const { return _useFixedThrowDuration; }
  virtual void setUseFixedThrowDuration(bool value) { _useFixedThrowDuration = value; }
  virtual double pageThrowDuration() const { return _pageThrowDuration; }
  virtual void setPageThrowDuration(double value) { _pageThrowDuration = value; }
  virtual double mouseWheelScrollDuration() const { return _mouseWheelScrollDuration; }
  virtual void setMouseWheelScrollDuration(double value) { _mouseWheelScrollDuration = value; }
  virtual const host::Value& throwEase() const { return _throwEase; }
  virtual void setThrowEase(const host::Value& value) { _throwEase = value; }
  virtual bool snapScrollPositionsToPixels() const { return _snapScrollPositionsToPixels; }
  virtual void setSnapScrollPositionsToPixels(bool value);
  virtual bool isScrolling() const { return _isScrolling; }
  virtual double revealScrollBarsDuration() const { return _revealScrollBarsDuration; }
  virtual void setRevealScrollBarsDuration(double value) { _revealScrollBarsDuration = value; }

  // Stops animations and freezes the touch held now until its release.
  virtual void stopScrolling();
  // At the next validation; NaN leaves a direction alone, a NaN duration picks one.
  virtual void scrollToPosition(double horizontalScrollPosition, double verticalScrollPosition,
                                double animationDuration = host::kNaN);
  // At the next validation; a negative index leaves a direction alone.
  virtual void scrollToPageIndex(int32_t horizontalPageIndex, int32_t verticalPageIndex,
                                 double animationDuration = host::kNaN);
  // Shows floating bars for revealScrollBarsDuration at the next validation.
  virtual void revealScrollBars();

  host::Ref<engine::display::DisplayObject> hitTest(const host::geom::Point& localPoint,
                                                    bool forTouch = false) override;
  void dispose() override;

  // The bars in use (null for none).
  IScrollBar* horizontalScrollBar() const { return _horizontalScrollBar.get(); }
  IScrollBar* verticalScrollBar() const { return _verticalScrollBar.get(); }

  // Style names given to new bars when no custom name is set.
  std::string horizontalScrollBarName = DEFAULT_CHILD_NAME_HORIZONTAL_SCROLL_BAR;
  std::string verticalScrollBarName = DEFAULT_CHILD_NAME_VERTICAL_SCROLL_BAR;
  // While true the view port's "resize" is ignored.
  bool ignoreViewPortResizing = false;

  // internal:
  engine::display::DisplayObject* currentBackgroundSkin() const {
    return _currentBackgroundSkin.get();
  }
  engine::display::Quad* touchBlocker() const { return _touchBlocker.get(); }
  engine::animation::Tween* horizontalAutoScrollTween() const {
    return _horizontalAutoScrollTween.get();
  }
  engine::animation::Tween* verticalAutoScrollTween() const {
    return _verticalAutoScrollTween.get();
  }
  double horizontalAutoScrollTweenEndRatio() const { return _horizontalAutoScrollTweenEndRatio; }
  double verticalAutoScrollTweenEndRatio() const { return _verticalAutoScrollTweenEndRatio; }
  bool isDraggingHorizontally() const { return _isDraggingHorizontally; }
  bool isDraggingVertically() const { return _isDraggingVertically; }
  int32_t touchPointID() const { return _touchPointID; }
  double fixedThrowDuration() const { return _fixedThrowDuration; }
  double topViewPortOffset() const { return _topViewPortOffset; }
  double rightViewPortOffset() const { return _rightViewPortOffset; }
  double bottomViewPortOffset() const { return _bottomViewPortOffset; }
  double leftViewPortOffset() const { return _leftViewPortOffset; }
  bool hasHorizontalScrollBar() const { return _hasHorizontalScrollBar; }
  bool hasVerticalScrollBar() const { return _hasVerticalScrollBar; }

 protected:
  // Measurement and drawing.
  void draw() override;
  virtual bool autoSizeIfNeeded();
  virtual void createScrollBars();
  virtual void refreshBackgroundSkin();
  virtual void refreshScrollBarStyles();
  virtual void refreshEnabled();
  virtual void refreshViewPortBoundsWithoutFixedScrollBars();
  virtual void refreshViewPortBoundsWithFixedScrollBars();
  virtual void refreshScrollValues();
  virtual void clampScrollPositions();
  virtual void refreshScrollSteps();
  virtual void refreshMinAndMaxScrollPositions();
  virtual void refreshPageCount();
  virtual void refreshPageIndices();
  virtual void refreshScrollBarValues();
  virtual void showOrHideChildren();
  virtual void calculateViewPortOffsetsForFixedHorizontalScrollBar(bool forceScrollBars = false,
                                                                   bool useActualBounds = false);
  virtual void calculateViewPortOffsetsForFixedVerticalScrollBar(bool forceScrollBars = false,
                                                                 bool useActualBounds = false);
  virtual void calculateViewPortOffsets(bool forceScrollBars = false, bool useActualBounds = false);
  virtual void refreshInteractionModeEvents();
  virtual void layoutChildren();
  virtual void refreshClipRect();

  // Every display child of the scroller goes through these: an IScrollContainer's raw-child
  // operations when the scroller is one, the plain container's otherwise.
  virtual int numRawChildrenInternal() const;
  virtual host::Ref<engine::display::DisplayObject> addRawChildInternal(
      const host::Ref<engine::display::DisplayObject>& child);
  virtual host::Ref<engine::display::DisplayObject> addRawChildAtInternal(
      const host::Ref<engine::display::DisplayObject>& child, int index);
  virtual host::Ref<engine::display::DisplayObject> removeRawChildInternal(
      const host::Ref<engine::display::DisplayObject>& child, bool dispose = false);
  virtual host::Ref<engine::display::DisplayObject> removeRawChildAtInternal(int index,
                                                                             bool dispose = false);
  virtual void setRawChildIndexInternal(const host::Ref<engine::display::DisplayObject>& child,
                                        int index);

  // Drag and throw.
  virtual void updateHorizontalScrollFromTouchPosition(double touchX);
  virtual void updateVerticalScrollFromTouchPosition(double touchY);
  virtual void throwTo(double targetHorizontalScrollPosition = host::kNaN,
                       double targetVerticalScrollPosition = host::kNaN, double duration = 0.5);
  virtual void throwToPage(int32_t targetHorizontalPageIndex = -1,
                           int32_t targetVerticalPageIndex = -1, double duration = 0.5);
  virtual double calculateDynamicThrowDuration(double pixelsPerMS);
  virtual double calculateThrowDistance(double pixelsPerMS);
  virtual void finishScrollingHorizontally();
  virtual void finishScrollingVertically();
  virtual void throwHorizontally(double pixelsPerMS);
  virtual void throwVertically(double pixelsPerMS);
  virtual void onHorizontalAutoScrollTweenUpdate();
  virtual void onVerticalAutoScrollTweenUpdate();
  virtual void refreshHorizontalAutoScrollTweenEndRatio();
  virtual void refreshVerticalAutoScrollTweenEndRatio();

  // Bars.
  virtual void hideHorizontalScrollBar(double delay = 0);
  virtual void hideVerticalScrollBar(double delay = 0);
  virtual void revealHorizontalScrollBar();
  virtual void revealVerticalScrollBar();

  virtual void startScroll();
  virtual void completeScroll();
  virtual void handlePendingScroll();
  virtual void handlePendingRevealScrollBars();

  // Listeners.
  virtual void viewPort_resizeHandler(engine::events::Event* event);
  virtual void childProperties_onChange(core::PropertyProxy* proxy, const std::string& name);
  virtual void verticalScrollBar_changeHandler(engine::events::Event* event);
  virtual void horizontalScrollBar_changeHandler(engine::events::Event* event);
  virtual void horizontalScrollBar_beginInteractionHandler(engine::events::Event* event);
  virtual void horizontalScrollBar_endInteractionHandler(engine::events::Event* event);
  virtual void verticalScrollBar_beginInteractionHandler(engine::events::Event* event);
  virtual void verticalScrollBar_endInteractionHandler(engine::events::Event* event);
  virtual void horizontalAutoScrollTween_onComplete();
  virtual void verticalAutoScrollTween_onComplete();
  virtual void horizontalScrollBarHideTween_onComplete();
  virtual void verticalScrollBarHideTween_onComplete();
  virtual void scroller_touchHandler(engine::events::TouchEvent* event);
  virtual void scroller_enterFrameHandler(engine::events::Event* event);
  virtual void stage_touchHandler(engine::events::TouchEvent* event);
  virtual void exclusiveTouch_changeHandler(engine::events::Event* event,
                                            const host::Value& touchID);
  virtual void nativeStage_mouseWheelHandler(host::events::MouseEvent* event);
  virtual void nativeStage_orientationChangeHandler(host::events::Event* event);
  virtual void horizontalScrollBar_touchHandler(engine::events::TouchEvent* event);
  virtual void verticalScrollBar_touchHandler(engine::events::TouchEvent* event);
  virtual void scroller_addedToStageHandler(engine::events::Event* event);
  virtual void scroller_removedFromStageHandler(engine::events::Event* event);

  // The view port and bars as controls (null when absent).
  core::WidgetControl* viewPortControl() const { return _viewPortControl; }
  core::WidgetControl* horizontalScrollBarControl() const;
  core::WidgetControl* verticalScrollBarControl() const;

  double actualHorizontalScrollStep = 1;
  double explicitHorizontalScrollStep = host::kNaN;
  double actualVerticalScrollStep = 1;
  double explicitVerticalScrollStep = host::kNaN;
  double actualPageWidth = 0;
  double explicitPageWidth = host::kNaN;
  double actualPageHeight = 0;
  double explicitPageHeight = host::kNaN;
  double originalBackgroundWidth = host::kNaN;
  double originalBackgroundHeight = host::kNaN;
  double pendingHorizontalScrollPosition = host::kNaN;
  double pendingVerticalScrollPosition = host::kNaN;
  int32_t pendingHorizontalPageIndex = -1;
  int32_t pendingVerticalPageIndex = -1;
  double pendingScrollDuration = host::kNaN;
  bool isScrollBarRevealPending = false;

 private:
  enum class Axis { Horizontal, Vertical };
  // The value within [minimum, maximum] (minimum wins when they cross).
  static double limit(double value, double minimum, double maximum);
  // Whether a fixed bar takes room, given the content plus offsets along its direction.
  bool fixedBarInUse(bool forceScrollBars, const std::string& policy, double total,
                     double scrollerSize, double maximumSize) const;
  // The view port's visible limits and scroll positions from the scroller's.
  void refreshViewPortLimits(double widthOffset, double heightOffset);
  // A position the finger pulled past an edge: damped, or held at the edge.
  double elasticPosition(double position, double minimum, double maximum) const;
  // The bar listeners of one direction, by event type.
  std::vector<std::pair<const char*, host::Function>> scrollBarListeners(bool horizontal);
  void setFlagged(bool& field, bool value, const char* flag);
  void setFlagged(std::string& field, const std::string& value, const char* flag);
  void setPolicy(std::string& field, const std::string& value);
  void setScrollPosition(double& field, double value, const char* nanError);
  void setPageSize(double& explicitSize, double& actualSize, double value);
  void replaceBackgroundSkin(host::Ref<engine::display::DisplayObject>& field,
                             const host::Ref<engine::display::DisplayObject>& value);
  core::PropertyProxy* barProperties(host::Ref<core::PropertyProxy>& field) const;
  void setBarProperties(host::Ref<core::PropertyProxy>& field, const host::Value& value);
  void removeScrollBar(host::Ref<IScrollBar>& bar, bool horizontal);
  host::Ref<IScrollBar> makeScrollBar(bool horizontal);
  void stopTween(host::Ref<engine::animation::Tween>& tween);
  void hideScrollBar(Axis axis, double delay);
  void revealScrollBar(Axis axis);
  void scrollBarTouch(engine::events::TouchEvent* event, Axis axis);
  void removeTouchListeners();
  void stopListeningToClaims();
  void resetVelocities();
  double weightedVelocity(double current, std::vector<double>& previous) const;
  void throwAlong(Axis axis, double pixelsPerMS);
  void refreshEndRatio(Axis axis);
  void onAutoScrollTweenUpdate(Axis axis);
  void finishScrolling(Axis axis);
  void autoScrollTweenComplete(Axis axis);
  void listenToNativeStage(bool listen);
  double pixelsPerInch() const;
  void requireViewPort() const;

  host::Ref<IScrollBar> _horizontalScrollBar;
  host::Ref<IScrollBar> _verticalScrollBar;
  double _topViewPortOffset = host::kNaN;
  double _rightViewPortOffset = host::kNaN;
  double _bottomViewPortOffset = host::kNaN;
  double _leftViewPortOffset = host::kNaN;
  bool _hasHorizontalScrollBar = false;
  bool _hasVerticalScrollBar = false;
  int32_t _horizontalScrollBarTouchPointID = -1;
  int32_t _verticalScrollBarTouchPointID = -1;
  int32_t _touchPointID = -1;
  double _startTouchX = host::kNaN;
  double _startTouchY = host::kNaN;
  double _startHorizontalScrollPosition = host::kNaN;
  double _startVerticalScrollPosition = host::kNaN;
  double _currentTouchX = host::kNaN;
  double _currentTouchY = host::kNaN;
  int32_t _previousTouchTime = 0;
  double _previousTouchX = host::kNaN;
  double _previousTouchY = host::kNaN;
  double _velocityX = 0;
  double _velocityY = 0;
  std::vector<double> _previousVelocityX;
  std::vector<double> _previousVelocityY;
  double _lastViewPortWidth = 0;
  double _lastViewPortHeight = 0;
  bool _hasViewPortBoundsChanged = false;
  host::Ref<engine::animation::Tween> _horizontalAutoScrollTween;
  host::Ref<engine::animation::Tween> _verticalAutoScrollTween;
  bool _isDraggingHorizontally = false;
  bool _isDraggingVertically = false;
  host::Ref<engine::display::Quad> _touchBlocker;
  host::Ref<supportClasses::IViewPort> _viewPort;
  core::WidgetControl* _viewPortControl = nullptr;  // the same object as _viewPort
  bool _measureViewPort = true;
  bool _snapToPages = false;
  host::Function _horizontalScrollBarFactory;
  std::string _customHorizontalScrollBarName;
  mutable host::Ref<core::PropertyProxy> _horizontalScrollBarProperties;
  std::string _verticalScrollBarPosition = VERTICAL_SCROLL_BAR_POSITION_RIGHT;
  host::Function _verticalScrollBarFactory;
  std::string _customVerticalScrollBarName;
  mutable host::Ref<core::PropertyProxy> _verticalScrollBarProperties;
  double _targetHorizontalScrollPosition = host::kNaN;
  double _horizontalScrollPosition = 0;
  double _minHorizontalScrollPosition = 0;
  double _maxHorizontalScrollPosition = 0;
  int32_t _horizontalPageIndex = 0;
  int32_t _horizontalPageCount = 1;
  std::string _horizontalScrollPolicy = SCROLL_POLICY_AUTO;
  double _verticalMouseWheelScrollStep = host::kNaN;
  double _targetVerticalScrollPosition = host::kNaN;
  double _verticalScrollPosition = 0;
  double _minVerticalScrollPosition = 0;
  double _maxVerticalScrollPosition = 0;
  int32_t _verticalPageIndex = 0;
  int32_t _verticalPageCount = 1;
  std::string _verticalScrollPolicy = SCROLL_POLICY_AUTO;
  bool _clipContent = true;
  bool _hasElasticEdges = true;
  double _elasticity = 0.33;
  double _throwElasticity = 0.05;
  std::string _scrollBarDisplayMode = SCROLL_BAR_DISPLAY_MODE_FLOAT;
  std::string _interactionMode = INTERACTION_MODE_TOUCH;
  host::Ref<engine::display::DisplayObject> _currentBackgroundSkin;
  host::Ref<engine::display::DisplayObject> _backgroundSkin;
  host::Ref<engine::display::DisplayObject> _backgroundDisabledSkin;
  bool _autoHideBackground = false;
  double _minimumDragDistance = 0.04;
  double _minimumPageThrowVelocity = 5;
  double _paddingTop = 0;
  double _paddingRight = 0;
  double _paddingBottom = 0;
  double _paddingLeft = 0;
  host::Ref<engine::animation::Tween> _horizontalScrollBarHideTween;
  host::Ref<engine::animation::Tween> _verticalScrollBarHideTween;
  double _hideScrollBarAnimationDuration = 0.2;
  host::Value _hideScrollBarAnimationEase;
  double _elasticSnapDuration = 0.5;
  double _logDecelerationRate = -0.0020020026706730793;
  double _decelerationRate = DECELERATION_RATE_NORMAL;
  double _fixedThrowDuration = 2.996998998998728;
  bool _useFixedThrowDuration = true;
  double _pageThrowDuration = 0.5;
  double _mouseWheelScrollDuration = 0.35;
  host::Value _throwEase;
  bool _snapScrollPositionsToPixels = false;
  bool _horizontalScrollBarIsScrolling = false;
  bool _verticalScrollBarIsScrolling = false;
  bool _isScrolling = false;
  bool _isScrollingStopped = false;
  double _revealScrollBarsDuration = 1.0;
  double _horizontalAutoScrollTweenEndRatio = 1;
  double _verticalAutoScrollTweenEndRatio = 1;
  // The native stage our wheel and orientation listeners sit on.
  host::Weak<host::events::EventDispatcher> _nativeStage;
  // The stage whose "touch" we follow while a finger drives the scroller.
  host::Weak<engine::display::Stage> _touchStage;
  // The arbiter whose "change" we listen to while a touch waits for its drag.
  host::Weak<engine::events::EventDispatcher> _exclusiveTouch;
};

}  // namespace widgets::controls
