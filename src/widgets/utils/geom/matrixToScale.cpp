/*
 * Takes scales as vector lengths, so rotation leaves them unchanged: a = 0, b = 2 gives 2.
 */
#include "widgets/utils/geom/matrixToScale.h"

#include <cmath>

namespace widgets::utils::geom {

double matrixToScaleX(const host::geom::Matrix& m) { return std::sqrt(m.a * m.a + m.b * m.b); }
double matrixToScaleY(const host::geom::Matrix& m) { return std::sqrt(m.c * m.c + m.d * m.d); }

}  // namespace widgets::utils::geom
