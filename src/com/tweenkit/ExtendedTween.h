// The extended tween: the property tween with repeats (or endless play), a
// delay between cycles, back-and-forth cycles (yoyo), a live time scale,
// progress accessors, events for listeners (TweenEvent), start values given
// apart from end values ("startAt"), rounded properties ("roundProps") and
// live changes of end values (updateTo). Its first use installs the
// overwrite manager in AUTO mode and activates the property plugins.
//
// The static operations make tweens singly or in batches, find and kill or
// pause the live ones, and scale the speed of all of them.
//
// Events go through a host event dispatcher, made on first need, with the
// tween as the events' target.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "com/tweenkit/BasicTween.h"
#include "host/core/Array.h"
#include "host/events/EventDispatcher.h"

namespace host::display {
class DisplayObjectContainer;
}

namespace com::tweenkit {

class ExtendedTween : public BasicTween {
 public:
  static constexpr double version = 11.37;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  ExtendedTween(const host::Value& target, double duration,
                const host::Ref<host::PlainObject>& vars);
  ~ExtendedTween() override;

  void renderTime(double time, bool suppressEvents = false, bool force = false) override;
  void complete(bool skipRender = false, bool suppressEvents = false) override;
  void invalidate() override;

  // Takes the new values into vars; without resetDuration the tween goes on
  // from where the target stands to the new ends without a jump, with it the
  // tween starts over from the target's values at its next render.
  virtual void updateTo(const host::Ref<host::PlainObject>& vars, bool resetDuration = false);
  virtual void setDestination(std::string_view property, const host::Value& value,
                              bool adjustStartValues = true);
  virtual void killProperties(std::span<const std::string> names);
  virtual host::Ref<core::PropTween> insertPropTween(const host::Value& target,
                                                     const std::string& property, double start,
                                                     const host::Value& end,
                                                     const std::string& name, bool isPlugin,
                                                     const host::Ref<core::PropTween>& nextNode);
  virtual bool removePropTween(core::PropTween* propTween);

  void addEventListener(std::string_view type, const host::Function& listener,
                        bool useCapture = false, int32_t priority = 0,
                        bool useWeakReference = false);
  void removeEventListener(std::string_view type, const host::Function& listener,
                           bool useCapture = false);
  bool hasEventListener(std::string_view type) const;
  bool willTrigger(std::string_view type) const;
  bool dispatchEvent(const host::Ref<host::events::Event>& event);

  double currentProgress() const;
  void setCurrentProgress(double n);
  double totalProgress();
  void setTotalProgress(double n);
  void setCurrentTime(double n) override;
  double totalDuration() override;
  void setTotalDuration(double n) override;
  double timeScale() const { return cachedTimeScale; }
  void setTimeScale(double n);
  int32_t repeat() const { return _repeat; }
  void setRepeat(int32_t n);
  double repeatDelay() const { return _repeatDelay; }
  void setRepeatDelay(double n);

  // Batches, queries and global control.
  static host::Ref<ExtendedTween> to(const host::Value& target, double duration,
                                     const host::Ref<host::PlainObject>& vars);
  static host::Ref<ExtendedTween> from(const host::Value& target, double duration,
                                       const host::Ref<host::PlainObject>& vars);
  static host::Ref<ExtendedTween> fromTo(const host::Value& target, double duration,
                                         const host::Ref<host::PlainObject>& fromVars,
                                         const host::Ref<host::PlainObject>& toVars);
  static std::vector<host::Ref<ExtendedTween>> allTo(
      std::span<const host::Value> targets, double duration,
      const host::Ref<host::PlainObject>& vars, double stagger = 0,
      const host::Function& onCompleteAll = nullptr,
      const host::Ref<host::Array>& onCompleteAllParams = nullptr);
  static std::vector<host::Ref<ExtendedTween>> allFrom(
      std::span<const host::Value> targets, double duration,
      const host::Ref<host::PlainObject>& vars, double stagger = 0,
      const host::Function& onCompleteAll = nullptr,
      const host::Ref<host::Array>& onCompleteAllParams = nullptr);
  static std::vector<host::Ref<ExtendedTween>> allFromTo(
      std::span<const host::Value> targets, double duration,
      const host::Ref<host::PlainObject>& fromVars, const host::Ref<host::PlainObject>& toVars,
      double stagger = 0, const host::Function& onCompleteAll = nullptr,
      const host::Ref<host::Array>& onCompleteAllParams = nullptr);
  static host::Ref<ExtendedTween> delayedCall(
      double delay, const host::Function& onComplete,
      const host::Ref<host::Array>& onCompleteParams = nullptr, bool useFrames = false);
  // The target's live tweens, newest first.
  static std::vector<host::Ref<BasicTween>> getTweensOf(const host::Value& target);
  static bool isTweening(const host::Value& target);
  static std::vector<host::Ref<BasicTween>> getAllTweens();
  static void killAll(bool complete = false, bool tweens = true, bool delayedCalls = true);
  static void killChildTweensOf(const host::display::DisplayObjectContainer* parent,
                                bool complete = false);
  static void pauseAll(bool tweens = true, bool delayedCalls = true);
  static void resumeAll(bool tweens = true, bool delayedCalls = true);
  static void changePause(bool pause, bool tweens = true, bool delayedCalls = false);
  static double globalTimeScale();
  static void setGlobalTimeScale(double n);
  static void killTweensOf(const host::Value& target, bool complete = false,
                           const host::Ref<host::PlainObject>& vars = nullptr);
  static void killDelayedCallsTo(const host::Value& target, bool complete = false,
                                 const host::Ref<host::PlainObject>& vars = nullptr);

  // The class initialiser (runs once, on the class's first use).
  static void initExtendedClass();
  static int32_t overwriteModeAtInit();

  host::Ref<host::events::EventDispatcher> _dispatcher;
  bool _hasUpdateListener = false;
  int32_t _repeat = 0;
  double _repeatDelay = 0;
  uint32_t _cyclesComplete = 0;
  uint32_t _easePower = 0;
  uint32_t _easeType = 0;
  bool yoyo = false;

 protected:
  void init() override;
  void initDispatcher();

 private:
  void dispatch(std::string_view type);
  // The "roundProps" option: listed properties are written as whole numbers.
  void roundProperties();
  // What from-to tweens set in the caller's map.
  static void markFromTo(const host::Ref<host::PlainObject>& fromVars,
                         const host::Ref<host::PlainObject>& toVars);
  // Every key of `vars` with its value, in a new map.
  static host::Ref<host::PlainObject> copyVars(const host::Ref<host::PlainObject>& vars);
};

}  // namespace com::tweenkit
