/*
 * Edits, copies, transforms and measures vertices held as doubles in one flat array. Accessors for
 * a single vertex find their slots through index(), which throws outside the array, while cloning,
 * copying, alpha scaling and bounds first cut their range down with clipRange(). Methods here that
 * resize the array also update mNumVertices, since the range checks rely on the two agreeing. In
 * premultiplied mode the colour methods depend on the alpha stored in the same vertex, so changing
 * alpha means rebuilding red, green and blue.
 */
#include "engine/utils/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/utils/MathUtil.h"
#include "engine/utils/MatrixUtil.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"

namespace engine::utils {

using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Rectangle;
using host::geom::Vector3D;

namespace {

constexpr int kStride = VertexData::ELEMENTS_PER_VERTEX;
// Alpha is the last of the four colour slots (2 to 5), so index(id, kAlpha) - 3 is the slot of
// red.
constexpr int kAlpha = 5;

// Scratch results of the bounds methods, shared by all instances and overwritten for each
// transformed vertex, so they must be read before the next transform.
Point sHelperPoint;
Vector3D sHelperPoint3D;

// Truncation toward zero as the original converts numbers to int.
uint32_t channel(double value) { return static_cast<uint32_t>(host::toInt32(value)); }

}  // namespace

VertexData::VertexData(int numVertices, bool premultipliedAlpha)
    : mPremultipliedAlpha(premultipliedAlpha) {
  // mNumVertices is already 0 here, so every vertex counts as added and gets its alpha of 1.
  setNumVertices(numVertices);
}

size_t VertexData::index(int vertexID, int offset) const {
  // Computed in long long because vertexID * 8 can exceed an int. Only the requested slot is
  // checked against the size, so callers ask for the highest slot they touch and step back from
  // it: index(2, 1) is 17, which also covers slot 16.
  long long i = static_cast<long long>(vertexID) * kStride + offset;
  if (vertexID < 0 || i >= static_cast<long long>(mRawData.size()))
    throw host::runtime_errors::indexOutOfRange(static_cast<double>(i),
                                                static_cast<double>(mRawData.size()));
  return static_cast<size_t>(i);
}

int VertexData::clipRange(int vertexID, int numVertices) const {
  // In a list of 4 vertices, start 1 with count -1 gives 3, and start 3 with count 5 gives 1. A
  // start at or past the end gives 0 or less, which the next step turns into an empty range.
  if (numVertices < 0 || static_cast<long long>(vertexID) + numVertices > mNumVertices)
    numVertices = mNumVertices - vertexID;
  if (numVertices <= 0) return 0;
  // Tested after the empty case, so an empty range is accepted whatever its start.
  if (vertexID < 0)
    throw host::runtime_errors::indexOutOfRange(static_cast<double>(vertexID) * kStride,
                                                static_cast<double>(mRawData.size()));
  return numVertices;
}

void VertexData::setNumVertices(int value) {
  if (value < 0)
    throw host::runtime_errors::indexOutOfRange(value, static_cast<double>(mNumVertices));
  size_t oldLength = static_cast<size_t>(mNumVertices) * kStride;
  size_t newLength = static_cast<size_t>(value) * kStride;
  mRawData.resize(newLength, 0.0);
  // resize() has filled the added slots with 0, and this puts 1 into each added alpha. Growing
  // from 2 to 4 vertices sets slots 21 and 29; when shrinking, the start already lies past the end
  // and nothing is written.
  for (size_t i = oldLength + kAlpha; i < newLength; i += kStride) mRawData[i] = 1.0;
  mNumVertices = value;
}

host::Ref<VertexData> VertexData::clone(int vertexID, int numVertices) const {
  numVertices = clipRange(vertexID, numVertices);
  // Made with no vertices, as the assignment below supplies all the slots; the count must then be
  // set by hand because setNumVertices is bypassed.
  auto result = host::make<VertexData>(0, mPremultipliedAlpha);
  if (numVertices > 0) {
    auto first = mRawData.begin() + static_cast<std::ptrdiff_t>(vertexID) * kStride;
    result->mRawData.assign(first, first + static_cast<std::ptrdiff_t>(numVertices) * kStride);
  }
  result->mNumVertices = numVertices;
  return result;
}

void VertexData::copyTo(VertexData& targetData, int targetVertexID, int vertexID,
                        int numVertices) const {
  copyTransformedTo(targetData, targetVertexID, nullptr, vertexID, numVertices);
}

void VertexData::copyTransformedTo(VertexData& targetData, int targetVertexID, const Matrix* matrix,
                                   int vertexID, int numVertices) const {
  numVertices = clipRange(vertexID, numVertices);
  // An empty range returns before the target is checked, so any target index is accepted with it.
  if (numVertices == 0) return;
  // Check the whole target range first, so that a short target is left untouched.
  long long targetEnd = (static_cast<long long>(targetVertexID) + numVertices) * kStride;
  if (targetVertexID < 0 || targetEnd > static_cast<long long>(targetData.mRawData.size()))
    throw host::runtime_errors::indexOutOfRange(static_cast<double>(targetEnd - 1),
                                                static_cast<double>(targetData.mRawData.size()));

  size_t source = static_cast<size_t>(vertexID) * kStride;
  size_t sourceEnd = source + static_cast<size_t>(numVertices) * kStride;
  size_t target = static_cast<size_t>(targetVertexID) * kStride;
  std::vector<double>& out = targetData.mRawData;
  // A copy within one list may overlap: copy through a temporary in that case.
  std::vector<double> overlapCopy;
  const double* in = mRawData.data();
  if (&targetData == this) {
    // The whole array is copied, not just the range, so the same source offsets fit either
    // pointer.
    overlapCopy = mRawData;
    in = overlapCopy.data();
  }
  // Plain pointer loops: batches run this for every quad of every frame.
  double* to = out.data() + target;
  if (matrix == nullptr) {
    // Without a matrix all eight slots are copied unchanged. Colours go over as stored in both
    // branches, with no conversion to the target's alpha mode.
    std::copy(in + source, in + sourceEnd, to);
    return;
  }
  // Writes through `to` cannot alias this local copy, so its values need not be reloaded for each
  // vertex.
  const Matrix m = *matrix;
  for (const double* from = in + source; from != in + sourceEnd; from += kStride, to += kStride) {
    const double x = from[0], y = from[1];
    // With a = 2, c = 0 and tx = 10, an x of 3 becomes 16.
    to[0] = m.tx + (x * m.a + y * m.c);
    to[1] = m.ty + (y * m.d + x * m.b);
    to[2] = from[2];
    to[3] = from[3];
    to[4] = from[4];
    to[5] = from[5];
    to[6] = from[6];
    to[7] = from[7];
  }
}

void VertexData::writeTransformedFloats(float* target, const Matrix& matrix, int vertexID,
                                        int numVertices) const {
  // Unlike the copy methods this does not clip: a count of -1 throws, so on return exactly
  // numVertices * 8 floats have been written.
  if (vertexID < 0 || numVertices < 0 ||
      static_cast<long long>(vertexID) + numVertices > mNumVertices)
    throw host::runtime_errors::indexOutOfRange(static_cast<double>(vertexID) * kStride,
                                                static_cast<double>(mRawData.size()));
  const Matrix m = matrix;
  const double* from = mRawData.data() + static_cast<size_t>(vertexID) * kStride;
  const double* end = from + static_cast<size_t>(numVertices) * kStride;
  for (; from != end; from += kStride, target += kStride) {
    const double x = from[0], y = from[1];
    target[0] = static_cast<float>(m.tx + (x * m.a + y * m.c));
    target[1] = static_cast<float>(m.ty + (y * m.d + x * m.b));
#if defined(__SSE2__)
    // Colour and texture coordinates, two at a time; the conversion rounds as the scalar one.
    const __m128 rg = _mm_cvtpd_ps(_mm_loadu_pd(from + 2));
    const __m128 ba = _mm_cvtpd_ps(_mm_loadu_pd(from + 4));
    const __m128 uv = _mm_cvtpd_ps(_mm_loadu_pd(from + 6));
    // Each conversion leaves its two floats in the lower half of the register, and this store
    // writes just that half. The three stores fill slots 2 to 7.
    _mm_storel_pi(reinterpret_cast<__m64*>(target + 2), rg);
    _mm_storel_pi(reinterpret_cast<__m64*>(target + 4), ba);
    _mm_storel_pi(reinterpret_cast<__m64*>(target + 6), uv);
#else
    for (int k = 2; k < kStride; ++k) target[k] = static_cast<float>(from[k]);
#endif
  }
}

void VertexData::append(const VertexData& data) {
  // Read the source size first: appending a list to itself doubles it.
  std::vector<double> copy = data.mRawData;
  int count = data.mNumVertices;
  // The iterators belong to the temporary, so they stay valid when the insertion moves this list's
  // storage, even if `data` is this list. Colours are appended as stored, without regard to the
  // alpha mode of either list.
  mRawData.insert(mRawData.end(), copy.begin(), copy.end());
  mNumVertices += count;
}

void VertexData::setPosition(int vertexID, double x, double y) {
  // Checking the slot of y covers x as well, which lies just before it.
  size_t i = index(vertexID, POSITION_OFFSET + 1);
  mRawData[i - 1] = x;
  mRawData[i] = y;
}

void VertexData::getPosition(int vertexID, Point& position) const {
  size_t i = index(vertexID, POSITION_OFFSET + 1);
  position.x = mRawData[i - 1];
  position.y = mRawData[i];
}

void VertexData::setColorAndAlpha(int vertexID, uint32_t color, double alpha) {
  // Alpha is kept at 0.001 or more because a premultiplied colour times 0 would be lost, and
  // getColor() could not recover it.
  if (alpha < 0.001)
    alpha = 0.001;
  else if (alpha > 1.0)
    alpha = 1.0;
  size_t i = index(vertexID, kAlpha) - 3;
  double multiplier = mPremultipliedAlpha ? alpha : 1.0;
  // In premultiplied mode 0xFF8000 with alpha 0.5 stores red 0.5, green about 0.251 (128 / 255 *
  // 0.5) and blue 0.
  mRawData[i] = ((color >> 16) & 0xFF) / 255.0 * multiplier;
  mRawData[i + 1] = ((color >> 8) & 0xFF) / 255.0 * multiplier;
  mRawData[i + 2] = (color & 0xFF) / 255.0 * multiplier;
  mRawData[i + 3] = alpha;
}

void VertexData::setColor(int vertexID, uint32_t color) {
  size_t i = index(vertexID, kAlpha) - 3;
  // Uses the alpha already stored and leaves it unchanged.
  double multiplier = mPremultipliedAlpha ? mRawData[i + 3] : 1.0;
  mRawData[i] = ((color >> 16) & 0xFF) / 255.0 * multiplier;
  mRawData[i + 1] = ((color >> 8) & 0xFF) / 255.0 * multiplier;
  mRawData[i + 2] = (color & 0xFF) / 255.0 * multiplier;
}

uint32_t VertexData::getColor(int vertexID) const {
  size_t i = index(vertexID, kAlpha) - 3;
  double divisor = mPremultipliedAlpha ? mRawData[i + 3] : 1.0;
  // With a premultiplied alpha of 0 there is no colour to recover, and the divisions below would
  // not give finite numbers.
  if (divisor == 0) return 0;
  // Undoes the premultiplication before scaling back to 0..255. The result is truncated, not
  // rounded: 127.9 gives 127.
  uint32_t red = channel(mRawData[i] / divisor * 255);
  uint32_t green = channel(mRawData[i + 1] / divisor * 255);
  uint32_t blue = channel(mRawData[i + 2] / divisor * 255);
  return (red << 16) | (green << 8) | blue;
}

void VertexData::setAlpha(int vertexID, double alpha) {
  // Premultiplied colours contain the old alpha, so the plain colour is read first and written
  // back with the new one. In straight mode the colours do not depend on alpha; only its slot
  // changes, and the limits of setColorAndAlpha do not apply.
  if (mPremultipliedAlpha)
    setColorAndAlpha(vertexID, getColor(vertexID), alpha);
  else
    mRawData[index(vertexID, kAlpha)] = alpha;
}

double VertexData::getAlpha(int vertexID) const { return mRawData[index(vertexID, kAlpha)]; }

void VertexData::setTexCoords(int vertexID, double u, double v) {
  size_t i = index(vertexID, TEXCOORD_OFFSET + 1);
  mRawData[i - 1] = u;
  mRawData[i] = v;
}

void VertexData::getTexCoords(int vertexID, Point& texCoords) const {
  size_t i = index(vertexID, TEXCOORD_OFFSET + 1);
  texCoords.x = mRawData[i - 1];
  texCoords.y = mRawData[i];
}

void VertexData::translateVertex(int vertexID, double deltaX, double deltaY) {
  size_t i = index(vertexID, POSITION_OFFSET + 1);
  mRawData[i - 1] += deltaX;
  mRawData[i] += deltaY;
}

void VertexData::transformVertex(int vertexID, const Matrix& matrix, int numVertices) {
  for (int n = 0; n < numVertices; ++n) {
    // The count is not clipped: each vertex is checked as it is reached, so a range that runs past
    // the end throws after the vertices before it have been transformed.
    size_t i = index(vertexID + n, POSITION_OFFSET + 1) - 1;
    // Both old values are saved first, as each new coordinate needs both. With a = 0, b = 1, c =
    // -1, d = 0 and no translation, (3, 4) becomes (-4, 3).
    double x = mRawData[i];
    double y = mRawData[i + 1];
    mRawData[i] = matrix.a * x + matrix.c * y + matrix.tx;
    mRawData[i + 1] = matrix.d * y + matrix.b * x + matrix.ty;
  }
}

void VertexData::setUniformColor(uint32_t color) {
  // Each vertex keeps its own alpha, which in premultiplied mode also scales its new colour.
  for (int i = 0; i < mNumVertices; ++i) setColor(i, color);
}

void VertexData::setUniformAlpha(double alpha) {
  for (int i = 0; i < mNumVertices; ++i) setAlpha(i, alpha);
}

void VertexData::scaleAlpha(int vertexID, double factor, int numVertices) {
  // Returns before the range is looked at, so a factor of 1 never throws.
  if (factor == 1.0) return;
  numVertices = clipRange(vertexID, numVertices);
  for (int i = vertexID; i < vertexID + numVertices; ++i) {
    // Premultiplied vertices go through setAlpha so that their colours follow, with the result
    // held within 0.001 to 1: a factor of 0 leaves 0.001. Straight ones are multiplied in place,
    // without limits.
    if (mPremultipliedAlpha)
      setAlpha(i, getAlpha(i) * factor);
    else
      mRawData[static_cast<size_t>(i) * kStride + kAlpha] *= factor;
  }
}

Rectangle VertexData::getBounds(const Matrix* transformationMatrix, int vertexID, int numVertices,
                                Rectangle* resultRect) const {
  Rectangle result;
  numVertices = clipRange(vertexID, numVertices);
  if (numVertices == 0) {
    if (transformationMatrix != nullptr) {
      // An empty range still has a place: the origin as the matrix maps it, with zero size.
      MatrixUtil::transformCoords(*transformationMatrix, 0, 0, &sHelperPoint);
      result.setTo(sHelperPoint.x, sHelperPoint.y, 0, 0);
    } else {
      result.setEmpty();
    }
  } else {
    // Starting from the opposite extremes makes the first vertex replace all four limits. Points
    // (1, 5) and (4, 2) give x 1, y 2, width 3 and height 3.
    double minX = std::numeric_limits<double>::max(), maxX = -minX;
    double minY = minX, maxY = -minX;
    size_t offset = static_cast<size_t>(vertexID) * kStride + POSITION_OFFSET;
    for (int i = 0; i < numVertices; ++i, offset += kStride) {
      double x = mRawData[offset];
      double y = mRawData[offset + 1];
      if (transformationMatrix != nullptr) {
        MatrixUtil::transformCoords(*transformationMatrix, x, y, &sHelperPoint);
        x = sHelperPoint.x;
        y = sHelperPoint.y;
      }
      if (minX > x) minX = x;
      if (maxX < x) maxX = x;
      if (minY > y) minY = y;
      if (maxY < y) maxY = y;
    }
    result.setTo(minX, minY, maxX - minX, maxY - minY);
  }
  if (resultRect != nullptr) *resultRect = result;
  return result;
}

Rectangle VertexData::getBoundsProjected(const Matrix3D* transformationMatrix,
                                         const Vector3D* camPos, int vertexID, int numVertices,
                                         Rectangle* resultRect) const {
  if (camPos == nullptr) throw host::ArgumentError("camPos must not be null");
  Rectangle result;
  numVertices = clipRange(vertexID, numVertices);
  // Places the vertex at z = 0, moves it by the matrix if there is one, then intersects the line
  // through camPos and that point with the xy plane. The answer is left in sHelperPoint, which the
  // callers below read before projecting again.
  auto project = [&](double x, double y) {
    if (transformationMatrix != nullptr)
      MatrixUtil::transformCoords3D(*transformationMatrix, x, y, 0, &sHelperPoint3D);
    else
      sHelperPoint3D.setTo(x, y, 0);
    MathUtil::intersectLineWithXYPlane(*camPos, sHelperPoint3D, &sHelperPoint);
  };
  if (numVertices == 0) {
    // An empty range gives the projected origin with zero size, and here that holds without a
    // matrix too.
    project(0, 0);
    result.setTo(sHelperPoint.x, sHelperPoint.y, 0, 0);
  } else {
    double minX = std::numeric_limits<double>::max(), maxX = -minX;
    double minY = minX, maxY = -minX;
    size_t offset = static_cast<size_t>(vertexID) * kStride + POSITION_OFFSET;
    for (int i = 0; i < numVertices; ++i, offset += kStride) {
      project(mRawData[offset], mRawData[offset + 1]);
      if (minX > sHelperPoint.x) minX = sHelperPoint.x;
      if (maxX < sHelperPoint.x) maxX = sHelperPoint.x;
      if (minY > sHelperPoint.y) minY = sHelperPoint.y;
      if (maxY < sHelperPoint.y) maxY = sHelperPoint.y;
    }
    result.setTo(minX, minY, maxX - minX, maxY - minY);
  }
  if (resultRect != nullptr) *resultRect = result;
  return result;
}

std::string VertexData::toString() const {
  std::string text = "[VertexData \n";
  Point position, texCoords;
  for (int i = 0; i < mNumVertices; ++i) {
    getPosition(i, position);
    getTexCoords(i, texCoords);
    char rgb[16];
    // getColor() yields the plain colour in either alpha mode. No leading zeros are printed, so
    // 0x0000FF reads "ff".
    std::snprintf(rgb, sizeof rgb, "%x", getColor(i));
    text += "  [Vertex " + std::to_string(i) + ": x=" + host::toFixed(position.x, 1) +
            ", y=" + host::toFixed(position.y, 1) + ", rgb=" + rgb +
            ", a=" + host::toFixed(getAlpha(i), 2) + ", u=" + host::toFixed(texCoords.x, 4) +
            ", v=" + host::toFixed(texCoords.y, 4) + "]";
    text += i == mNumVertices - 1 ? "\n" : ",\n";
  }
  return text + "]";
}

bool VertexData::tinted() const {
  // Compares the four colour slots of each vertex exactly with 1, stopping at the first
  // difference. A newly added vertex is black and so counts as tinted, while an empty list does
  // not.
  for (size_t offset = COLOR_OFFSET; offset < mRawData.size(); offset += kStride)
    for (size_t j = 0; j < 4; ++j)
      if (mRawData[offset + j] != 1.0) return true;
  return false;
}

void VertexData::setPremultipliedAlpha(bool value, bool updateData) {
  if (value == mPremultipliedAlpha) return;
  // Without updateData only the flag changes, and the stored numbers are read under the new mode
  // from then on.
  if (updateData) {
    for (size_t i = 0; i < mRawData.size(); i += kStride) {
      double alpha = mRawData[i + kAlpha];
      // The modes differ here, so at most one of the two factors is alpha and the other is 1. With
      // alpha 0.5, a red of 0.8 becomes 0.4 when premultiplying and 0.8 again on the way back.
      double divisor = mPremultipliedAlpha ? alpha : 1.0;
      double multiplier = value ? alpha : 1.0;
      // A premultiplied vertex with alpha 0 cannot be divided back, so its colours stay as stored.
      if (divisor == 0) continue;
      for (size_t k = COLOR_OFFSET; k < COLOR_OFFSET + 3; ++k)
        mRawData[i + k] = mRawData[i + k] / divisor * multiplier;
    }
  }
  // Changed last, because the loop needs the old mode to choose its divisor.
  mPremultipliedAlpha = value;
}

}  // namespace engine::utils
