// Linear easing: c × t / d + b, under four names. As option values they are
// reached as Functions through the `...Function()` accessors, which hand out
// the same Function each time.
#pragma once

#include "host/core/Function.h"

namespace com::tweenkit::easing {

class Linear {
 public:
  Linear() = delete;

  static constexpr double power = 0;

  static double easeNone(double t, double b, double c, double d);
  static double easeIn(double t, double b, double c, double d);
  static double easeOut(double t, double b, double c, double d);
  static double easeInOut(double t, double b, double c, double d);

  static const host::Function& easeNoneFunction();
  static const host::Function& easeInFunction();
  static const host::Function& easeOutFunction();
  static const host::Function& easeInOutFunction();
};

}  // namespace com::tweenkit::easing
