#include "engine/utils/RectangleUtil.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/utils/MatrixUtil.h"
#include "host/core/Error.h"
#include "host/core/Math.h"

namespace engine::utils {

using host::geom::Matrix;
using host::geom::Point;
using host::geom::Rectangle;

namespace {

using host::kNaN;

// Smaller and larger of two numbers, not-a-number when either is.
double minOf(double a, double b) { return std::isnan(a) || std::isnan(b) ? kNaN : std::min(a, b); }
double maxOf(double a, double b) { return std::isnan(a) || std::isnan(b) ? kNaN : std::max(a, b); }

Rectangle store(const Rectangle& value, Rectangle* result) {
  if (result) *result = value;
  return value;
}

// The smallest whole d >= 1 for which `done(d)` holds, where `done` turns from
// false to true once as d grows. `guess` lies within a few steps of the answer;
// the walk from it takes a bounded number of steps, so the search ends even
// where floating-point steps of 1 are lost (d beyond 2^53).
template <class Done>
double smallestDivisor(double guess, Done done) {
  double d = std::max(1.0, guess);
  for (int i = 0; i < 8 && d > 1 && done(d - 1); ++i) d -= 1;
  for (int i = 0; i < 8 && !done(d); ++i) d += 1;
  return d;
}

}  // namespace

Rectangle RectangleUtil::intersect(const Rectangle& rect1, const Rectangle& rect2,
                                   Rectangle* resultRect) {
  double left = std::max(rect1.x, rect2.x);
  double right = std::min(rect1.right(), rect2.right());
  double top = std::max(rect1.y, rect2.y);
  double bottom = std::min(rect1.bottom(), rect2.bottom());
  if (left > right || top > bottom) return store(Rectangle(), resultRect);
  return store(Rectangle(left, top, right - left, bottom - top), resultRect);
}

Rectangle RectangleUtil::fit(const Rectangle& rectangle, const Rectangle& into,
                             std::string_view scaleMode, bool pixelPerfect, Rectangle* resultRect) {
  if (!ScaleMode::isValid(scaleMode)) {
    throw host::ArgumentError("Invalid scaleMode: " + std::string(scaleMode));
  }
  double width = rectangle.width;
  double height = rectangle.height;
  double factorX = into.width / width;
  double factorY = into.height / height;
  double factor = 1.0;
  if (scaleMode == ScaleMode::SHOW_ALL) {
    factor = minOf(factorX, factorY);
    if (pixelPerfect) factor = nextSuitableScaleFactor(factor, false);
  } else if (scaleMode == ScaleMode::NO_BORDER) {
    factor = maxOf(factorX, factorY);
    if (pixelPerfect) factor = nextSuitableScaleFactor(factor, true);
  }
  width *= factor;
  height *= factor;
  return store(Rectangle(into.x + (into.width - width) * 0.5, into.y + (into.height - height) * 0.5,
                         width, height),
               resultRect);
}

double RectangleUtil::nextSuitableScaleFactor(double factor, bool up) {
  // Only a finite positive factor has a next suitable one; searching for one
  // below 0 or not-a-number (a zero-sized rectangle) would never end.
  if (!(factor > 0) || !std::isfinite(factor)) return factor;
  if (up) {
    if (factor >= 0.5) return std::ceil(factor);
    // The smallest d with 1/(d + 1) <= factor, so 1/d lies strictly above it.
    double d = smallestDivisor(std::floor(1 / factor) - 1,
                               [factor](double d) { return !(1 / (d + 1) > factor); });
    return 1 / d;
  }
  if (factor >= 1) return std::floor(factor);
  // The smallest d with 1/d <= factor.
  double d = smallestDivisor(std::ceil(1 / factor), [factor](double d) { return 1 / d <= factor; });
  return 1 / d;
}

void RectangleUtil::normalize(Rectangle& rect) {
  if (rect.width < 0) {
    rect.width = -rect.width;
    rect.x -= rect.width;
  }
  if (rect.height < 0) {
    rect.height = -rect.height;
    rect.y -= rect.height;
  }
}

Rectangle RectangleUtil::getBounds(const Rectangle& rectangle, const Matrix& transformationMatrix,
                                   Rectangle* resultRect) {
  static constexpr Point kPositions[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  double minX = std::numeric_limits<double>::max();
  double maxX = -std::numeric_limits<double>::max();
  double minY = minX;
  double maxY = maxX;
  for (const Point& corner : kPositions) {
    Point p = MatrixUtil::transformCoords(transformationMatrix, corner.x * rectangle.width,
                                          corner.y * rectangle.height);
    if (minX > p.x) minX = p.x;
    if (maxX < p.x) maxX = p.x;
    if (minY > p.y) minY = p.y;
    if (maxY < p.y) maxY = p.y;
  }
  return store(Rectangle(minX, minY, maxX - minX, maxY - minY), resultRect);
}

}  // namespace engine::utils
