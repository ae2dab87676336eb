/*
 * Computes a value that moves at constant speed, and wraps each of the four equal formulas in its
 * own Function for use as an option.
 */
#include "com/tweenkit/easing/Linear.h"

namespace com::tweenkit::easing {

// With t 1, b 10, c 20 and d 4 the result is 15. A d of zero gives NaN or infinity.
double Linear::easeNone(double t, double b, double c, double d) { return c * t / d + b; }
double Linear::easeIn(double t, double b, double c, double d) { return c * t / d + b; }
double Linear::easeOut(double t, double b, double c, double d) { return c * t / d + b; }
double Linear::easeInOut(double t, double b, double c, double d) { return c * t / d + b; }

const host::Function& Linear::easeNoneFunction() {
  static const host::Function f(&Linear::easeNone);
  return f;
}
const host::Function& Linear::easeInFunction() {
  static const host::Function f(&Linear::easeIn);
  return f;
}
const host::Function& Linear::easeOutFunction() {
  static const host::Function f(&Linear::easeOut);
  return f;
}
const host::Function& Linear::easeInOutFunction() {
  static const host::Function f(&Linear::easeInOut);
  return f;
}

}  // namespace com::tweenkit::easing
