// A 4×4 transform of homogeneous 3D points: a plain value holding 16 numbers
// in column-major order (entry `column * 4 + row`), so entries 12, 13 and 14
// hold the translation. Points are column vectors: a point p maps to M·p.
// `append(m)` adds a step applied after this transform (M = m·M), `prepend(m)`
// one applied before it (M = M·m).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "host/geom/Vector3D.h"

namespace host::geom {

class Matrix3D {
 public:
  using RawData = std::array<double, 16>;

  // The identity.
  Matrix3D();
  explicit Matrix3D(const RawData& rawData);

  const RawData& rawData() const { return mRawData; }
  void setRawData(const RawData& rawData);

  void identity();
  void copyFrom(const Matrix3D& source);
  Matrix3D clone() const { return *this; }

  // Copies the 16 entries into `vector` starting at `index`, growing it when
  // it is too short; with `transpose` the entries are written row by row.
  void copyRawDataTo(std::vector<double>& vector, std::size_t index = 0,
                     bool transpose = false) const;
  // Reads 16 entries from `vector` starting at `index`; with `transpose` they
  // are read row by row. Fewer than 16 entries from `index` on throw the
  // runtime's index error (a RangeError) and leave the matrix unchanged.
  void copyRawDataFrom(std::span<const double> vector, std::size_t index = 0,
                       bool transpose = false);

  void append(const Matrix3D& lhs);
  void prepend(const Matrix3D& rhs);
  void appendScale(double xScale, double yScale, double zScale);
  void prependScale(double xScale, double yScale, double zScale);
  void appendTranslation(double x, double y, double z);
  void prependTranslation(double x, double y, double z);
  // Rotation by `degrees` about `axis` through the origin, or through
  // `pivotPoint` when one is given. Positive angles turn the x axis towards
  // the y axis for a rotation about the z axis. The axis may have any length
  // but zero (or not-a-number): such an axis throws ArgumentError.
  void appendRotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint = nullptr);
  void prependRotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint = nullptr);

  double determinant() const;
  // Replaces the matrix by its inverse and returns true; a singular matrix
  // (determinant 0) is left unchanged and false is returned.
  bool invert();
  void transpose();

  Vector3D position() const { return Vector3D(mRawData[12], mRawData[13], mRawData[14]); }
  void setPosition(const Vector3D& position);

  // Maps a point (w taken as 1); all four components of the result are set.
  Vector3D transformVector(const Vector3D& v) const;
  // Maps a direction: the translation is left out and w of the result is 0.
  Vector3D deltaTransformVector(const Vector3D& v) const;

 private:
  RawData mRawData;
};

}  // namespace host::geom
