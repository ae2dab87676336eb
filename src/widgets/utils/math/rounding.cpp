/*
 * Rounds by scaling the number, rounding to a whole number and scaling back; the multiple-based
 * functions share roundToPrecision to remove floating-point noise first.
 */
#include "widgets/utils/math/rounding.h"

#include <cmath>

#include "host/core/Math.h"

namespace widgets::utils::math {

double roundToPrecision(double number, int32_t precision) {
  const double p = std::pow(10.0, precision);
  return host::Math::round(number * p) / p;
}

double roundToNearest(double number, double nearest) {
  if (nearest == 0) return number;
  // The product is cleaned too: 3 * 0.1 gives 0.30000000000000004, which becomes 0.3.
  return roundToPrecision(host::Math::round(roundToPrecision(number / nearest, 10)) * nearest, 10);
}

double roundUpToNearest(double number, double nearest) {
  if (nearest == 0) return number;
  return std::ceil(roundToPrecision(number / nearest, 10)) * nearest;
}

double roundDownToNearest(double number, double nearest) {
  if (nearest == 0) return number;
  return std::floor(roundToPrecision(number / nearest, 10)) * nearest;
}

}  // namespace widgets::utils::math
