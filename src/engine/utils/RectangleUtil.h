// Static rectangle helpers: intersection, fitting one rectangle into another
// by scale mode, normalising negative sizes and bounds under a matrix.
//
// A result argument is optional: when given it is filled and its value is
// returned as well; otherwise a fresh value is returned.
#pragma once

#include <string_view>

#include "engine/utils/ScaleMode.h"
#include "host/geom/Matrix.h"
#include "host/geom/Rectangle.h"

namespace engine::utils {

class RectangleUtil {
 public:
  // A holder of static members only: it cannot be instantiated.
  RectangleUtil() = delete;

  // The overlap of two rectangles. Rectangles that only touch give a
  // rectangle of zero width or height; disjoint ones an empty (all zero) one.
  static host::geom::Rectangle intersect(const host::geom::Rectangle& rect1,
                                         const host::geom::Rectangle& rect2,
                                         host::geom::Rectangle* resultRect = nullptr);

  // The size of `rectangle` scaled by `scaleMode` and centred in `into`; the
  // position of `rectangle` is not used. With `pixelPerfect`, "showAll" and
  // "noBorder" round the scale to a whole number or the reciprocal of one.
  // Throws ArgumentError "Invalid scaleMode: <mode>" before writing anything.
  static host::geom::Rectangle fit(const host::geom::Rectangle& rectangle,
                                   const host::geom::Rectangle& into,
                                   std::string_view scaleMode = ScaleMode::SHOW_ALL,
                                   bool pixelPerfect = false,
                                   host::geom::Rectangle* resultRect = nullptr);

  // Makes width and height non-negative, keeping the covered area.
  static void normalize(host::geom::Rectangle& rect);

  // The axis-aligned bounds of (0, 0, width, height) mapped by the matrix; the
  // rectangle's own x and y are not used.
  static host::geom::Rectangle getBounds(const host::geom::Rectangle& rectangle,
                                         const host::geom::Matrix& transformationMatrix,
                                         host::geom::Rectangle* resultRect = nullptr);

 private:
  static double nextSuitableScaleFactor(double factor, bool up);
};

}  // namespace engine::utils
