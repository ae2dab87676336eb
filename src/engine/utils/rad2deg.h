#pragma once

#include <numbers>

namespace engine::utils {

// Radians to degrees (divides first, then multiplies).
constexpr double rad2deg(double rad) { return rad / std::numbers::pi * 180; }

}  // namespace engine::utils
