// Applies a starting tween's overwrite mode to the other tweens of its
// target. Mode 1 acts when a tween is made (BasicTween); modes 2 to 5 act here,
// when a tween initialises, once init() installed the manager. Its state (the
// default mode and the enabled flag) lives in TweenRuntime.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Object.h"
#include "host/core/PlainObject.h"

namespace com::tweenkit {

namespace core {
class TweenCore;
}
class BasicTween;

class OverwriteManager {
 public:
  OverwriteManager() = delete;

  static constexpr double version = 6.02;
  static constexpr int32_t NONE = 0;
  static constexpr int32_t ALL_IMMEDIATE = 1;
  static constexpr int32_t AUTO = 2;
  static constexpr int32_t CONCURRENT = 3;
  static constexpr int32_t ALL_ONSTART = 4;
  static constexpr int32_t PREEXISTING = 5;

  static int32_t mode();
  static bool enabled();

  // Installs the manager as the tweens' overwrite policy with this default
  // mode; tweens made earlier keep theirs. Returns the mode.
  static int32_t init(int32_t defaultMode = AUTO);
  // Applies `mode` of `tween` to the other entries of `targetTweens`; `props`
  // names the properties the tween animates. True when a disabled plugin
  // changed the target (the tween then initialises again).
  static bool manageOverwrites(BasicTween& tween, const host::Ref<host::PlainObject>& props,
                               const std::vector<host::Ref<BasicTween>>& targetTweens,
                               uint32_t mode);
  // Whether the tween or a timeline above it is paused.
  static bool getGlobalPaused(const core::TweenCore& tween);
};

}  // namespace com::tweenkit
