/*
 * Builds and combines 4×4 transforms stored as 16 numbers in column-major order. The append and
 * prepend variants mostly build a step matrix and pass it to multiply, differing only in which
 * side the step stands on. The right-hand factor acts on a point first, so appended steps go on
 * the left and prepended ones on the right. Inversion and the determinant share one adjugate
 * computation, and the raw copies can swap rows and columns on the way in or out.
 */
#include "host/geom/Matrix3D.h"

#include <cmath>
#include <numbers>

#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"

namespace host::geom {

namespace {

using RawData = Matrix3D::RawData;

constexpr RawData kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// p = l·r, both column-major.
RawData multiply(const RawData& l, const RawData& r) {
  RawData p{};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += l[k * 4 + row] * r[col * 4 + k];
      p[col * 4 + row] = sum;
    }
  }
  return p;
}

RawData scaling(double sx, double sy, double sz) {
  return RawData{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1};
}

RawData translation(double x, double y, double z) {
  return RawData{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Builds the rotation from axis and angle as cos·I + (1 - cos)·n·nᵀ plus sin times the
// cross-product matrix of n. This holds only for a unit axis, hence the normalised copy. For 90
// degrees about z, entry 0 is about 0 and entry 1 is 1, which sends the x axis to y.
RawData rotation(double degrees, const Vector3D& axis, const Vector3D* pivot) {
  Vector3D n = axis;
  // Written as a negated comparison so that a not-a-number result is rejected along with zero.
  if (!(n.normalize() > 0)) {
    throw host::ArgumentError("Rotation axis must have a length");
  }
  double angle = degrees / 180 * std::numbers::pi;
  double c = std::cos(angle);
  double s = std::sin(angle);
  double t = 1 - c;
  double x = n.x, y = n.y, z = n.z;
  RawData r{t * x * x + c,
            t * x * y + s * z,
            t * x * z - s * y,
            0,
            t * x * y - s * z,
            t * y * y + c,
            t * y * z + s * x,
            0,
            t * x * z + s * y,
            t * y * z - s * x,
            t * z * z + c,
            0,
            0,
            0,
            0,
            1};
  if (pivot) {
    // Move the pivot to the origin, turn, move it back.
    r = multiply(r, translation(-pivot->x, -pivot->y, -pivot->z));
    // The right factor acts first, so the two products must stay in this order. With pivot (1, 0,
    // 0) and 90 degrees about z, the point (2, 0, 0) becomes (1, 0, 0), then (0, 1, 0), and ends
    // at (1, 1, 0).
    r = multiply(translation(pivot->x, pivot->y, pivot->z), r);
  }
  return r;
}

}  // namespace

Matrix3D::Matrix3D() : mRawData(kIdentity) {}

Matrix3D::Matrix3D(const RawData& rawData) : mRawData(rawData) {}

void Matrix3D::setRawData(const RawData& rawData) { mRawData = rawData; }

void Matrix3D::identity() { mRawData = kIdentity; }

void Matrix3D::copyFrom(const Matrix3D& source) { mRawData = source.mRawData; }

void Matrix3D::copyRawDataTo(std::vector<double>& vector, std::size_t index, bool transpose) const {
  // Growing never shortens the vector: entries outside the 16 written keep their values, and a gap
  // between the old end and `index` is filled with zeros.
  if (vector.size() < index + 16) vector.resize(index + 16);
  for (int i = 0; i < 16; ++i) {
    // Swaps row and column of position i: for i = 1 the source is entry 4, which is column 1 of
    // row 0.
    int from = transpose ? (i % 4) * 4 + i / 4 : i;
    vector[index + i] = mRawData[from];
  }
}

void Matrix3D::copyRawDataFrom(std::span<const double> vector, std::size_t index, bool transpose) {
  // Testing `index` against the size first keeps the unsigned subtraction from wrapping around.
  // With 20 entries and index 5 only 15 remain, so the call throws and reports index 20, the last
  // one it would have read.
  if (index > vector.size() || vector.size() - index < 16) {
    throw host::runtime_errors::indexOutOfRange(static_cast<double>(index) + 15,
                                                static_cast<double>(vector.size()));
  }
  for (int i = 0; i < 16; ++i) {
    int to = transpose ? (i % 4) * 4 + i / 4 : i;
    mRawData[to] = vector[index + i];
  }
}

void Matrix3D::append(const Matrix3D& lhs) { mRawData = multiply(lhs.mRawData, mRawData); }

void Matrix3D::prepend(const Matrix3D& rhs) { mRawData = multiply(mRawData, rhs.mRawData); }

void Matrix3D::appendScale(double xScale, double yScale, double zScale) {
  mRawData = multiply(scaling(xScale, yScale, zScale), mRawData);
}

void Matrix3D::prependScale(double xScale, double yScale, double zScale) {
  mRawData = multiply(mRawData, scaling(xScale, yScale, zScale));
}

void Matrix3D::appendTranslation(double x, double y, double z) {
  // Adding to the translation column is exact, unlike a full product.
  for (int col = 0; col < 4; ++col) {
    // Each column gains the offset times its own fourth-row entry, as the full product would give.
    // When that row is 0, 0, 0, 1, only the translation column changes for finite offsets.
    double w = mRawData[col * 4 + 3];
    mRawData[col * 4 + 0] += x * w;
    mRawData[col * 4 + 1] += y * w;
    mRawData[col * 4 + 2] += z * w;
  }
}

void Matrix3D::prependTranslation(double x, double y, double z) {
  mRawData = multiply(mRawData, translation(x, y, z));
}

void Matrix3D::appendRotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint) {
  // A bad axis throws inside rotation(), before the assignment, so the matrix keeps its old value.
  mRawData = multiply(rotation(degrees, axis, pivotPoint), mRawData);
}

void Matrix3D::prependRotation(double degrees, const Vector3D& axis, const Vector3D* pivotPoint) {
  mRawData = multiply(mRawData, rotation(degrees, axis, pivotPoint));
}

namespace {

// Entries of the adjugate (transposed cofactor matrix), column-major, so that
// inverse = adjugate / determinant. Also yields the determinant.
RawData adjugate(const RawData& m, double& det) {
  RawData inv{};
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first column of `m`, reusing cofactors 0, 4, 8 and 12, which must be filled
  // in by now. For a scaling by 2, 3 and 4, inv[0] is 12 and det is 24, so the inverse entry
  // becomes 0.5.
  det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  return inv;
}

}  // namespace

// Computes the whole adjugate and keeps only the determinant, so it costs nearly as much as
// invert().
double Matrix3D::determinant() const {
  double det = 0;
  adjugate(mRawData, det);
  return det;
}

bool Matrix3D::invert() {
  double det = 0;
  RawData inv = adjugate(mRawData, det);
  // A determinant that overflowed to infinity or is not-a-number is refused like 0. The matrix is
  // assigned only after this test, so a false return leaves it as it was.
  if (det == 0 || !std::isfinite(det)) return false;
  for (double& v : inv) v /= det;
  mRawData = inv;
  return true;
}

void Matrix3D::transpose() {
  // A separate array is needed because writing in place would overwrite entries that are still to
  // be read.
  RawData t{};
  for (int i = 0; i < 16; ++i) t[(i % 4) * 4 + i / 4] = mRawData[i];
  mRawData = t;
}

// Replaces the translation instead of adding to it as appendTranslation does; the other 13 entries
// stay.
void Matrix3D::setPosition(const Vector3D& position) {
  mRawData[12] = position.x;
  mRawData[13] = position.y;
  mRawData[14] = position.z;
}

// The result is not divided by its w. That w is 1 for finite points when the fourth row is 0, 0,
// 0, 1; with other rows a caller wanting plain coordinates has to divide.
Vector3D Matrix3D::transformVector(const Vector3D& v) const {
  const RawData& r = mRawData;
  return Vector3D(
      r[0] * v.x + r[4] * v.y + r[8] * v.z + r[12], r[1] * v.x + r[5] * v.y + r[9] * v.z + r[13],
      r[2] * v.x + r[6] * v.y + r[10] * v.z + r[14], r[3] * v.x + r[7] * v.y + r[11] * v.z + r[15]);
}

Vector3D Matrix3D::deltaTransformVector(const Vector3D& v) const {
  const RawData& r = mRawData;
  return Vector3D(r[0] * v.x + r[4] * v.y + r[8] * v.z, r[1] * v.x + r[5] * v.y + r[9] * v.z,
                  r[2] * v.x + r[6] * v.y + r[10] * v.z, 0);
}

}  // namespace host::geom
