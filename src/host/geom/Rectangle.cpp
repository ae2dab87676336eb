/*
 * Implements edge moves, containment tests and set operations on a rectangle stored as corner and
 * size. The set operations convert to edges, compare those, and convert back to a size. isEmpty()
 * guards them, because a zero or negative size has no area to combine.
 */
#include "host/geom/Rectangle.h"

#include <algorithm>

namespace host::geom {

void Rectangle::setLeft(double value) {
  // The width must change before x, since it needs the old edge. With x = 10 and width = 20,
  // setLeft(15) gives width 15 and the right edge stays at 30.
  width -= value - x;
  x = value;
}

void Rectangle::setTop(double value) {
  height -= value - y;
  y = value;
}

void Rectangle::setRight(double value) { width = value - x; }

void Rectangle::setBottom(double value) { height = value - y; }

void Rectangle::setTo(double newX, double newY, double newWidth, double newHeight) {
  x = newX;
  y = newY;
  width = newWidth;
  height = newHeight;
}

void Rectangle::setEmpty() { setTo(0, 0, 0, 0); }

void Rectangle::copyFrom(const Rectangle& source) { *this = source; }

bool Rectangle::equals(const Rectangle& other) const {
  return x == other.x && y == other.y && width == other.width && height == other.height;
}

bool Rectangle::isEmpty() const { return width <= 0 || height <= 0; }

bool Rectangle::contains(double px, double py) const {
  return px >= x && px < x + width && py >= y && py < y + height;
}

bool Rectangle::containsPoint(const Point& point) const { return contains(point.x, point.y); }

bool Rectangle::containsRect(const Rectangle& rect) const {
  if (rect.isEmpty()) return false;
  // Edges may coincide here, so a non-empty rectangle with finite edges contains itself, although
  // contains() excludes points on the right and bottom edges.
  return rect.x >= x && rect.y >= y && rect.right() <= right() && rect.bottom() <= bottom();
}

Rectangle Rectangle::intersection(const Rectangle& toIntersect) const {
  if (isEmpty() || toIntersect.isEmpty()) return Rectangle();
  double l = std::max(x, toIntersect.x);
  double t = std::max(y, toIntersect.y);
  double r = std::min(right(), toIntersect.right());
  double b = std::min(bottom(), toIntersect.bottom());
  // Rectangles that merely touch give r == l or b == t and count as not overlapping. The negated
  // form also catches a not-a-number edge.
  if (!(r > l && b > t)) return Rectangle();
  return Rectangle(l, t, r - l, b - t);
}

bool Rectangle::intersects(const Rectangle& toIntersect) const {
  return !intersection(toIntersect).isEmpty();
}

Rectangle Rectangle::union_(const Rectangle& toUnion) const {
  // Without these two checks, the corner of an empty rectangle would stretch the result. If both
  // are empty, `toUnion` is returned as it is.
  if (isEmpty()) return toUnion;
  if (toUnion.isEmpty()) return *this;
  double l = std::min(x, toUnion.x);
  double t = std::min(y, toUnion.y);
  double r = std::max(right(), toUnion.right());
  double b = std::max(bottom(), toUnion.bottom());
  return Rectangle(l, t, r - l, b - t);
}

void Rectangle::offset(double dx, double dy) {
  x += dx;
  y += dy;
}

void Rectangle::offsetPoint(const Point& point) { offset(point.x, point.y); }

// Moves each side by its amount, so the size changes by twice that and the centre stays. Negative
// amounts shrink, and may leave a negative size that isEmpty() reports as empty.
void Rectangle::inflate(double dx, double dy) {
  x -= dx;
  y -= dy;
  width += 2 * dx;
  height += 2 * dy;
}

}  // namespace host::geom
