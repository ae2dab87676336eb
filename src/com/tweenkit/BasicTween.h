// The property tween: animates the numeric properties named in its options
// from the target's values (read at its first render) to the given ones, with
// an ease, a delay, callbacks, property plugins and an overwrite rule towards
// the other tweens of its target. It also owns the ticker that drives the two
// root timelines, and the per-target lists.
//
// A target is any value: an object reached through its property table (a
// dynamic object by key), an Array by index, or a function (delayed calls).
// The tween holds its target strongly, so a target disposed meanwhile is
// still written harmlessly. `vars` is the caller's options map; keys that
// are not reserved options are properties (a number is an end value, any
// other value is converted to a number and used as a change).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/tweenkit/core/PropTween.h"
#include "com/tweenkit/core/TweenCore.h"
#include "host/core/Function.h"

namespace host {
class Array;
}

namespace com::tweenkit {

namespace plugins {
class TweenPlugin;
}

class BasicTween : public core::TweenCore {
 public:
  static constexpr double version = 11.36;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Tweens come from a pool: those made one after the other lie together in
  // memory, as their timeline walks them.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  BasicTween(const host::Value& target, double duration, const host::Ref<host::PlainObject>& vars);
  ~BasicTween() override;

  void renderTime(double time, bool suppressEvents = false, bool force = false) override;
  void invalidate() override;
  bool setEnabled(bool enabled, bool ignoreTimeline = false) override;
  // Removes the named properties from this tween (and, when permanent, from
  // every later initialisation). True when a plugin that changes its target
  // on disabling was disabled.
  virtual bool killVars(const host::Ref<host::PlainObject>& vars, bool permanent = true);

  static host::Ref<BasicTween> to(const host::Value& target, double duration,
                                  const host::Ref<host::PlainObject>& vars);
  // Sets vars "runBackwards" and (unless present) "immediateRender" in the
  // caller's map.
  static host::Ref<BasicTween> from(const host::Value& target, double duration,
                                    const host::Ref<host::PlainObject>& vars);
  static host::Ref<BasicTween> delayedCall(double delay, const host::Function& onComplete,
                                           const host::Ref<host::Array>& onCompleteParams = nullptr,
                                           bool useFrames = false);
  static void killTweensOf(const host::Value& target, bool complete = false,
                           const host::Ref<host::PlainObject>& vars = nullptr);
  static void killDelayedCallsTo(const host::Value& target, bool complete = false,
                                 const host::Ref<host::PlainObject>& vars = nullptr) {
    killTweensOf(target, complete, vars);
  }

  // Ticker: starts it (called by the first tween core made) and renders
  // both roots (each host frame).
  static void initClass();
  static void updateAll();
  static double rootFrame();
  static core::SimpleTimeline* rootTimeline();
  static core::SimpleTimeline* rootFramesTimeline();
  // The per-target list of `target`, oldest first (empty when it has none).
  static std::vector<host::Ref<BasicTween>> masterListOf(const host::Value& target);

  // The reserved option keys.
  static bool isReservedKey(std::string_view key);
  // The default ease: 1 − (1 − t/d)², ignoring b and c.
  static double easeOut(double t, double b, double c, double d);
  // easeOut as a Function, the same each time: the runtime's first default ease.
  static const host::Function& easeOutFunction();

  // What a render reads comes first (see TweenCore).
  double ratio = host::kNaN;
  host::Ref<core::PropTween> cachedPT1;
  host::Function _ease;

 private:
  using PlainEase = double (*)(double, double, double, double);
  // The Function easeRatio last looked at, and the built-in ease it is (null: none).
  const void* _easeSeen = nullptr;
  PlainEase _plainEase = nullptr;
  // writeRecords() walks the records by plain pointer: while it runs (a setter may kill,
  // re-initialise or invalidate this tween), records let go of are held here until it ends.
  uint32_t _writing = 0;
  bool _holding = false;  // _heldWhileWriting is not empty
  std::vector<host::Ref<core::PropTween>> _heldWhileWriting;

 public:
  host::Value target;
  // The records by property (or plugin overwrite) name, in insertion order.
  std::vector<std::pair<std::string, host::Ref<core::PropTween>>> propTweenLookup;
  uint32_t _overwrite = 0;
  host::Ref<host::PlainObject> _overwrittenProps;
  bool _hasPlugins = false;
  bool _notifyPluginsOfEnabled = false;

  // internal:
  core::PropTween* findPropTween(std::string_view name) const;
  void setPropTween(std::string_view name, const host::Ref<core::PropTween>& pt);
  bool erasePropTween(std::string_view name);
  // propTweenLookup's names as a map of name → 1 (for killVars).
  host::Ref<host::PlainObject> propTweenNames() const;
  // The plugin behind a plugin record.
  static plugins::TweenPlugin* pluginOf(const core::PropTween& pt);

 protected:
  struct DeferRender {};
  // Leaves the render at construction to the subclass's constructor, which
  // calls renderAtConstruction() once its own fields are set.
  BasicTween(const host::Value& target, double duration, const host::Ref<host::PlainObject>& vars,
             DeferRender);
  void renderAtConstruction();
  // Unlinks the tween from its timeline and its target's list when its
  // construction fails: the object is gone with the exception.
  void abandonConstruction();

  virtual void init();
  // The shared start of a render: places `time` against the end `end` of
  // the total time (the cycle's end for cachedTime), with the rules for zero
  // durations and reversed ends. True when the time lies inside, where the
  // caller computes the ratio.
  bool placeRenderTime(double time, double end, double prevTime, bool& force, bool& isComplete);
  // What from-tweens set in the caller's map.
  static void markFrom(const host::Ref<host::PlainObject>& vars);
  static host::Ref<host::PlainObject> delayedCallVars(double delay,
                                                      const host::Function& onComplete,
                                                      const host::Ref<host::Array>& params,
                                                      bool useFrames);
  double easeProxy(double t, double b, double c, double d);
  // The ease's value at `t` of `d` (from 0 to 1): a built-in ease is called as the plain
  // function it is, any other through its Function.
  double easeRatio(double t, double d);
  // Writes every record.
  void writeRecords();
  // Unlinks a record from cachedPT1's list.
  void unlinkPropTween(core::PropTween* pt);
  // Empties cachedPT1's list.
  void dropPropTweens();
  // Keeps `pt` until writeRecords() ends, when it runs.
  void holdWhileWriting(const host::Ref<core::PropTween>& pt);
};

}  // namespace com::tweenkit
