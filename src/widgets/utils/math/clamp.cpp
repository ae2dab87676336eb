/*
 * Checks the limits before the value; NaN fails both comparisons and so reaches the last return.
 */
#include "widgets/utils/math/clamp.h"

#include "host/core/Error.h"

namespace widgets::utils::math {

double clamp(double value, double minimum, double maximum) {
  if (minimum > maximum) throw host::ArgumentError("minimum should be smaller than maximum.");
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

}  // namespace widgets::utils::math
