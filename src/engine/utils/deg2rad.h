#pragma once

#include <numbers>

namespace engine::utils {

// Degrees to radians (divides first, then multiplies).
constexpr double deg2rad(double deg) { return deg / 180 * std::numbers::pi; }

}  // namespace engine::utils
