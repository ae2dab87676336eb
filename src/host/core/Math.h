// The runtime's Math: constants and functions with ECMAScript results where
// the C library differs (round, pow, min, max), and a seedable
// random source so that runs and tests can be repeated.
#pragma once

#include <cstdint>
#include <limits>

namespace host {

// The quiet NaN the whole project writes for "no value" (an unset size, a position not yet
// known).
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Math {
 public:
  Math() = delete;

  static constexpr double PI = 3.141592653589793;
  static constexpr double E = 2.718281828459045;
  static constexpr double LN2 = 0.6931471805599453;
  static constexpr double LN10 = 2.302585092994046;
  static constexpr double LOG2E = 1.4426950408889634;
  static constexpr double LOG10E = 0.4342944819032518;
  static constexpr double SQRT1_2 = 0.7071067811865476;
  static constexpr double SQRT2 = 1.4142135623730951;

  static double abs(double x);
  static double acos(double x);
  static double asin(double x);
  static double atan(double x);
  static double atan2(double y, double x);
  static double ceil(double x);
  static double cos(double x);
  static double exp(double x);
  static double floor(double x);
  static double log(double x);
  // NaN when either argument is NaN; otherwise -0 is below +0.
  static double max(double a, double b);
  static double min(double a, double b);
  // As ECMAScript: pow(x, NaN) is NaN even for x = 1, pow(±1, ±Infinity) is NaN.
  static double pow(double x, double y);
  // A number in [0, 1) from the shared random source.
  static double random();
  // Halves round up (towards +Infinity): round(-2.5) is -2, round(2.5) is 3.
  static double round(double x);
  static double sin(double x);
  static double sqrt(double x);
  static double tan(double x);

  // Restarts the random source from `seed`: the same seed gives the same
  // sequence.
  static void seed(uint64_t seed);

  // internal:
  // Seeds the random source with a fixed value.
  static void resetForTests();
};

}  // namespace host
