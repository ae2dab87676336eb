/*
 * Takes exact powers of two directly and reaches the others by doubling from 1.
 */
#include "engine/utils/getNextPowerOfTwo.h"

#include <cmath>

#include "host/core/Error.h"
#include "host/core/Value.h"

namespace engine::utils {

namespace {
constexpr double kLargest = 1073741824;  // 2^30, the largest power of two in an int
}

int getNextPowerOfTwo(double number) {
  if (number > kLargest) {
    throw host::RangeError("No power of two within the int range is at least " +
                           host::numberToString(number));
  }
  if (number > 0 && number == std::floor(number)) {
    int n = static_cast<int>(number);
    // A power of two has a single bit set: 8 & 7 is 0, but 12 & 11 is 8.
    if ((n & (n - 1)) == 0) return n;
  }
  int result = 1;
  while (result < number - 0.000000001) result *= 2;
  return result;
}

}  // namespace engine::utils
