// The scale factors a 2D matrix applies along its axes (never negative).
#pragma once

#include "host/geom/Matrix.h"

namespace widgets::utils::geom {

// sqrt(a² + b²).
double matrixToScaleX(const host::geom::Matrix& matrix);
// sqrt(c² + d²).
double matrixToScaleY(const host::geom::Matrix& matrix);

}  // namespace widgets::utils::geom
