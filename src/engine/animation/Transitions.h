// The registry of easing functions by name, with the seventeen built-in ones.
// An easing function maps a ratio (normally 0..1) to a progress; every
// built-in gives 0 at 0 and 1 at 1. The registry is filled on first use and
// lives for the process (`resetForTests` puts the defaults back).
#pragma once

#include <string>
#include <string_view>

#include "host/core/Function.h"

namespace engine::animation {

class Transitions {
 public:
  static constexpr const char* LINEAR = "linear";
  static constexpr const char* EASE_IN = "easeIn";
  static constexpr const char* EASE_OUT = "easeOut";
  static constexpr const char* EASE_IN_OUT = "easeInOut";
  static constexpr const char* EASE_OUT_IN = "easeOutIn";
  static constexpr const char* EASE_IN_BACK = "easeInBack";
  static constexpr const char* EASE_OUT_BACK = "easeOutBack";
  static constexpr const char* EASE_IN_OUT_BACK = "easeInOutBack";
  static constexpr const char* EASE_OUT_IN_BACK = "easeOutInBack";
  static constexpr const char* EASE_IN_ELASTIC = "easeInElastic";
  static constexpr const char* EASE_OUT_ELASTIC = "easeOutElastic";
  static constexpr const char* EASE_IN_OUT_ELASTIC = "easeInOutElastic";
  static constexpr const char* EASE_OUT_IN_ELASTIC = "easeOutInElastic";
  static constexpr const char* EASE_IN_BOUNCE = "easeInBounce";
  static constexpr const char* EASE_OUT_BOUNCE = "easeOutBounce";
  static constexpr const char* EASE_IN_OUT_BOUNCE = "easeInOutBounce";
  static constexpr const char* EASE_OUT_IN_BOUNCE = "easeOutInBounce";

  // Static members only: constructing throws AbstractClassError.
  Transitions();

  // The function registered under `name`, or an empty Function.
  static host::Function getTransition(std::string_view name);
  // Adds or replaces a name (the defaults are registered first, so a replaced
  // default stays replaced).
  static void register_(std::string_view name, const host::Function& func);

  // internal:
  // Puts the registry back to "not yet filled".
  static void resetForTests();

 protected:
  using Easing = double (*)(double);

  static double linear(double ratio);
  static double easeIn(double ratio);
  static double easeOut(double ratio);
  static double easeInOut(double ratio);
  static double easeOutIn(double ratio);
  static double easeInBack(double ratio);
  static double easeOutBack(double ratio);
  static double easeInOutBack(double ratio);
  static double easeOutInBack(double ratio);
  static double easeInElastic(double ratio);
  static double easeOutElastic(double ratio);
  static double easeInOutElastic(double ratio);
  static double easeOutInElastic(double ratio);
  static double easeInBounce(double ratio);
  static double easeOutBounce(double ratio);
  static double easeInOutBounce(double ratio);
  static double easeOutInBounce(double ratio);
  static double easeCombined(Easing startFunc, Easing endFunc, double ratio);

 private:
  static void registerDefaults();
};

}  // namespace engine::animation
