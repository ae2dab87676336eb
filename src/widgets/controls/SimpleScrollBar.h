// The scroll bar a scroller makes by default: a thumb (a Button) moving over an invisible
// track, no arrow buttons. Dragging the thumb sets the value ("change" while dragging, or once
// at the end without liveDragging); pressing the track pages towards the press, once at once
// and then repeatedly after five ticks of repeatDelay.
//
// The thumb's length shows the page against the range and shrinks while the value is pulled
// past either end. A bar with something to scroll measures only its paddings along its
// direction: whoever places it sets its length.
//
// Ownership: the bar owns its track and thumb (a new thumb disposes the old one) and its
// repeat timer, stopped when the followed track touch is dropped, on leaving the stage and in
// dispose.
#pragma once

#include <cstdint>
#include <string>

#include "engine/display/Quad.h"
#include "host/core/Function.h"
#include "host/utils/Timer.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/IDirectionalScrollBar.h"
#include "widgets/core/PropertyProxy.h"
#include "widgets/core/WidgetControl.h"

namespace engine::events {
class TouchEvent;
}
namespace host::events {
class Event;
}

namespace widgets::controls {

class SimpleScrollBar : public core::WidgetControl, public virtual IDirectionalScrollBar {
 public:
  static constexpr const char* INVALIDATION_FLAG_THUMB_FACTORY = "thumbFactory";
  static constexpr const char* DIRECTION_HORIZONTAL = "horizontal";
  static constexpr const char* DIRECTION_VERTICAL = "vertical";
  static constexpr const char* DEFAULT_CHILD_NAME_THUMB = "widgets-simple-scroll-bar-thumb";

  static host::Ref<skins::IStyleProvider> globalStyleProvider;
  // Makes a Button.
  static host::Ref<Button> defaultThumbFactory();

  SimpleScrollBar();
  ~SimpleScrollBar() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  const std::string& direction() const override { return _direction; }
  void setDirection(const std::string& value) override;
  double value() const override { return _value; }
  // Clamped into the range first with clampToRange; "change" unless a drag without
  // liveDragging is under way.
  void setValue(double value) override;
  double minimum() const override { return _minimum; }
  void setMinimum(double value) override;
  double maximum() const override { return _maximum; }
  void setMaximum(double value) override;
  double step() const override { return _step; }
  // Stored only.
  void setStep(double value) override { _step = value; }
  double page() const override { return _page; }
  void setPage(double value) override;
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
  // Seconds between repeated pages.
  virtual double repeatDelay() const { return _repeatDelay; }
  virtual void setRepeatDelay(double value);
  // () -> Button; empty: defaultThumbFactory.
  virtual const host::Function& thumbFactory() const { return _thumbFactory; }
  virtual void setThumbFactory(const host::Function& value);
  virtual const std::string& customThumbName() const { return _customThumbName; }
  virtual void setCustomThumbName(const std::string& value);
  virtual core::PropertyProxy* thumbProperties() const;
  virtual void setThumbProperties(const host::Value& value);

  void dispose() override;

  // Clamp assigned values into the range.
  bool clampToRange = false;
  // "change" during a drag (true) or once at its end (false).
  bool liveDragging = true;
  std::string thumbName = DEFAULT_CHILD_NAME_THUMB;

  // internal:
  Button* thumb() const { return _thumb.get(); }
  engine::display::Quad* track() const { return _track.get(); }
  bool isDragging() const { return _isDragging; }
  host::utils::Timer* repeatTimer() const { return _repeatTimer.get(); }
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
  void initialize() override;
  void draw() override;
  virtual bool autoSizeIfNeeded();
  virtual void createThumb();
  virtual void refreshThumbStyles();
  virtual void layout();
  virtual double locationToValue(const host::geom::Point& location);
  virtual void adjustPage();
  virtual void startRepeatTimer(const host::Function& action);
  virtual void thumbProperties_onChange(core::PropertyProxy* proxy, const std::string& name);
  virtual void removedFromStageHandler(engine::events::Event* event);
  virtual void track_touchHandler(engine::events::TouchEvent* event);
  virtual void thumb_touchHandler(engine::events::TouchEvent* event);
  virtual void repeatTimer_timerHandler(host::events::Event* event);

  double thumbOriginalWidth;
  double thumbOriginalHeight;
  host::Function currentRepeatAction;

 private:
  void setData(double& field, double value);
  void setStyle(double& field, double value);
  void stopRepeatTimer();
  double steppedValue(double value) const;

  host::Ref<Button> _thumb;
  host::Ref<engine::display::Quad> _track;
  std::string _direction = DIRECTION_HORIZONTAL;
  double _value = 0;
  double _minimum = 0;
  double _maximum = 0;
  double _step = 0;
  double _page = 0;
  double _paddingTop = 0;
  double _paddingRight = 0;
  double _paddingBottom = 0;
  double _paddingLeft = 0;
  host::Ref<host::utils::Timer> _repeatTimer;
  double _repeatDelay = 0.05;
  bool _isDragging = false;
  host::Function _thumbFactory;
  std::string _customThumbName;
  mutable host::Ref<core::PropertyProxy> _thumbProperties;
  int32_t _touchPointID = -1;
  double _touchStartX;
  double _touchStartY;
  double _thumbStartX;
  double _thumbStartY;
  double _touchValue;
};

}  // namespace widgets::controls
