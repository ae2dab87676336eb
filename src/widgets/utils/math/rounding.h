// Rounding to a precision or to a multiple; the quotient is first rounded to 10 decimal
// places, so 10.000000000001 / 5 counts as exactly 2. Rounding sends halves towards positive
// infinity. A `nearest` of 0 returns the number itself; a NaN `nearest` gives NaN.
#pragma once

#include <cstdint>

namespace widgets::utils::math {

double roundToPrecision(double number, int32_t precision = 0);
double roundToNearest(double number, double nearest = 1);
double roundUpToNearest(double number, double nearest = 1);
double roundDownToNearest(double number, double nearest = 1);

}  // namespace widgets::utils::math
