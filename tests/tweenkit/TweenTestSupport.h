// Shared by the tweening tests: a fresh library on a fresh virtual clock, and
// small helpers for option maps, targets and call logs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/TweenRuntime.h"
#include "host/core/Array.h"
#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "support/VirtualClock.h"

namespace tweentest {

using Vars = host::Ref<host::PlainObject>;

// An options map (or any plain object) in the given key order.
inline Vars V(std::initializer_list<std::pair<std::string_view, host::Value>> entries = {}) {
  auto map = host::make<host::PlainObject>();
  for (const auto& [key, value] : entries) map->set(key, value);
  return map;
}

inline double num(const Vars& object, std::string_view key) { return object->get(key).toNumber(); }

// At 4 frames per second the seconds root reads 0.25, 0.5, ... after each frame.
class TweenTest : public testing::Test {
 protected:
  TweenTest() : clock(4) { com::tweenkit::resetForTests(); }
  ~TweenTest() override { com::tweenkit::resetForTests(); }

  // A function that appends `name` to the log.
  host::Function logger(std::string name) {
    return host::Function([this, name] { log.push_back(name); });
  }
  // A function that appends `name` and its one argument to the log.
  host::Function loggerWithArgument(std::string name) {
    return host::Function(
        [this, name](const host::Value& v) { log.push_back(name + ":" + v.toString()); });
  }

  testsupport::VirtualClock clock;
  std::vector<std::string> log;
};

}  // namespace tweentest
