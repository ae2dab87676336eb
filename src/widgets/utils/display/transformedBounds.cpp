/*
 * Maps the four corners of a box into another coordinate space and takes their smallest and
 * largest coordinates. The scratch matrix and point are shared by all calls, so calls must not
 * overlap.
 */
#include "widgets/utils/display/transformedBounds.h"

#include <algorithm>
#include <limits>

#include "engine/display/DisplayObject.h"
#include "engine/utils/MatrixUtil.h"

namespace widgets::utils::display {

namespace {
// Scratch objects: valid within one call only.
host::geom::Matrix HELPER_MATRIX;
host::geom::Point HELPER_POINT;
}  // namespace

host::geom::Rectangle& transformedBounds(const engine::display::DisplayObject& object,
                                         const engine::display::DisplayObject* targetSpace,
                                         const host::geom::Rectangle& box,
                                         host::geom::Rectangle& result) {
  if (targetSpace == &object) {
    result = box;
    return result;
  }
  object.getTransformationMatrix(targetSpace, &HELPER_MATRIX);
  // Starting from the opposite extremes lets the first corner replace all four values.
  double minX = std::numeric_limits<double>::max(), maxX = -minX;
  double minY = minX, maxY = maxX;
  const double right = box.x + box.width;
  const double bottom = box.y + box.height;
  const double corners[4][2] = {{box.x, box.y}, {box.x, bottom}, {right, box.y}, {right, bottom}};
  for (const auto& c : corners) {
    engine::utils::MatrixUtil::transformCoords(HELPER_MATRIX, c[0], c[1], &HELPER_POINT);
    minX = std::min(minX, HELPER_POINT.x);
    maxX = std::max(maxX, HELPER_POINT.x);
    minY = std::min(minY, HELPER_POINT.y);
    maxY = std::max(maxY, HELPER_POINT.y);
  }
  // The corners were copied beforehand, so box and result may be the same object. A quarter turn
  // (x' = -y, y' = x) takes (0, 0, 10, 20) to (-20, 0, 20, 10).
  result.setTo(minX, minY, maxX - minX, maxY - minY);
  return result;
}

}  // namespace widgets::utils::display
