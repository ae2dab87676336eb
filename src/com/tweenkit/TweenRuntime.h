// The tweening library's static state in one place: the ticker (frame count,
// roots, the never-displayed shape), the per-target lists, the overwrite
// policy, the plugin registry and hook, the eases and the class-initialised
// flags. resetForTests() puts all of it back to the start, so tests can run
// before and after the extended tween's first use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/tweenkit/MasterList.h"
#include "host/core/ClassInfo.h"
#include "host/core/Function.h"
#include "host/core/Object.h"

namespace host::display {
class Shape;
}

namespace com::tweenkit {

namespace core {
class SimpleTimeline;
}
class BasicTween;

// What BasicTween::overwriteManager holds: nothing before the ticker starts,
// the plain map {"mode": 1, "enabled": false} after, the OverwriteManager
// class once its init ran.
enum class OverwritePolicy : uint8_t { None, PlainMap, Manager };

// The plugin-event hook: (event name, tween) → whether a plugin changed the
// target (activeDisable).
using PluginEventHook = bool (*)(std::string_view type, BasicTween& tween);

struct TweenRuntime {
  // Ticker.
  double rootFrame;
  host::Ref<core::SimpleTimeline> rootTimeline;
  host::Ref<core::SimpleTimeline> rootFramesTimeline;
  host::Ref<host::display::Shape> shape;
  MasterList masterList;
  bool coreClassInitted = false;  // TweenCore::_classInitted
  uint64_t tweensMade = 0;        // tweens and timelines made so far, for measurements

  // BasicTween.
  OverwritePolicy overwritePolicy = OverwritePolicy::None;
  std::map<std::string, const host::ClassInfo*, std::less<>> plugins;
  PluginEventHook onPluginEvent = nullptr;
  std::vector<std::pair<host::Function, std::pair<uint32_t, uint32_t>>> fastEaseLookup;
  host::Function defaultEase;

  // OverwriteManager.
  int32_t overwriteMode = 0;
  bool overwriteEnabled = false;

  // ExtendedTween.
  bool extendedClassInitted = false;
  int32_t extendedOverwriteMode = 0;

  TweenRuntime();
};

TweenRuntime& runtime();
// Stops the ticker and forgets every tween, plugin and policy.
void resetForTests();

}  // namespace com::tweenkit
