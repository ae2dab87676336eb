#pragma once

namespace engine::utils {

// The smallest power of two that is at least `number`, allowing `number` to
// exceed a power of two by up to 1e-9 (a rounding error). Numbers up to 1,
// and not-a-number, give 1. Beyond 2^30 no power of two fits an int: such a
// number throws RangeError.
int getNextPowerOfTwo(double number);

}  // namespace engine::utils
