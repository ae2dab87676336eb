// An axis-aligned rectangle given by its top-left corner and its size: a plain
// value with public fields. Edges derived from them (left, right, top,
// bottom) move one side and keep the opposite one.
#pragma once

#include "host/geom/Point.h"

namespace host::geom {

class Rectangle {
 public:
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  constexpr Rectangle() = default;
  constexpr Rectangle(double x, double y, double width, double height)
      : x(x), y(y), width(width), height(height) {}

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  Point topLeft() const { return Point(x, y); }
  Point bottomRight() const { return Point(right(), bottom()); }
  Point size() const { return Point(width, height); }

  // Moving the left or top edge keeps the right or bottom edge in place.
  void setLeft(double value);
  void setTop(double value);
  void setRight(double value);
  void setBottom(double value);

  void setTo(double x, double y, double width, double height);
  void setEmpty();
  void copyFrom(const Rectangle& source);
  Rectangle clone() const { return *this; }
  bool equals(const Rectangle& other) const;

  // True when width or height is zero or negative.
  bool isEmpty() const;

  // The left and top edges belong to the rectangle, the right and bottom ones
  // do not.
  bool contains(double px, double py) const;
  bool containsPoint(const Point& point) const;
  bool containsRect(const Rectangle& rect) const;

  // The overlap of two rectangles; an empty (all zero) rectangle when they do
  // not overlap with a positive area.
  Rectangle intersection(const Rectangle& toIntersect) const;
  bool intersects(const Rectangle& toIntersect) const;
  // The smallest rectangle holding both; an empty operand is ignored.
  Rectangle union_(const Rectangle& toUnion) const;

  void offset(double dx, double dy);
  void offsetPoint(const Point& point);
  void inflate(double dx, double dy);
};

}  // namespace host::geom
