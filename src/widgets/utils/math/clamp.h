#pragma once

namespace widgets::utils::math {

// `minimum` below it, `maximum` above it, else the value (NaN stays NaN). ArgumentError
// "minimum should be smaller than maximum." when minimum > maximum.
double clamp(double value, double minimum, double maximum);

}  // namespace widgets::utils::math
