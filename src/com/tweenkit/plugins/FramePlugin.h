// "frame": plays a native movie clip to a frame number (a number, or any
// other value as a change), through whole frames only. FrameLabelPlugin
// ("frameLabel") plays it to the frame of a label.
#pragma once

#include <cstdint>

#include "com/tweenkit/plugins/TweenPlugin.h"
#include "host/display/MovieClip.h"

namespace com::tweenkit::plugins {

class FramePlugin : public TweenPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  FramePlugin();
  // Refuses a target that is no native movie clip and a value that is no number.
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
  void setChangeFactor(double n) override;

  int32_t frameNumber() const { return frame; }
  void setFrameNumber(int32_t value) { frame = value; }

  int32_t frame = 0;

 protected:
  // A tween of this plugin's "frame" from the current frame to `end`.
  void tweenFrame(const host::Value& end);

  host::Ref<host::display::MovieClip> _target;
};

class FrameLabelPlugin : public FramePlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  FrameLabelPlugin();
  // Refuses a target that is no native movie clip; an unknown label leaves
  // the clip where it is.
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
};

}  // namespace com::tweenkit::plugins
