// The engine's vertex list: eight numbers per vertex (x, y, red, green, blue, alpha, u, v) in
// one flat array, which is also the GPU vertex format of every quad batch. Colours are stored
// as channel / 255, with red, green and blue multiplied by the vertex's alpha when the list is
// in premultiplied mode; alpha itself is always stored straight.
//
// Vertex ranges: a negative count, or one reaching past the last vertex, means "up to the last
// vertex". A single-vertex access outside the list throws the runtime's index error; nothing
// outside the array is ever read or written.
#pragma once

#include <string>
#include <vector>

#include "host/core/Object.h"
#include "host/geom/Matrix.h"
#include "host/geom/Matrix3D.h"
#include "host/geom/Point.h"
#include "host/geom/Rectangle.h"
#include "host/geom/Vector3D.h"

namespace engine::utils {

class VertexData : public host::Object {
 public:
  static constexpr int ELEMENTS_PER_VERTEX = 8;
  static constexpr int POSITION_OFFSET = 0;
  static constexpr int COLOR_OFFSET = 2;
  static constexpr int TEXCOORD_OFFSET = 6;

  // Every vertex starts at (0, 0), black, alpha 1, texture coordinates (0, 0).
  explicit VertexData(int numVertices, bool premultipliedAlpha = false);

  host::Ref<VertexData> clone(int vertexID = 0, int numVertices = -1) const;
  void copyTo(VertexData& targetData, int targetVertexID = 0, int vertexID = 0,
              int numVertices = -1) const;
  // The target is not resized: it must already hold targetVertexID + numVertices vertices.
  void copyTransformedTo(VertexData& targetData, int targetVertexID = 0,
                         const host::geom::Matrix* matrix = nullptr, int vertexID = 0,
                         int numVertices = -1) const;
  void append(const VertexData& data);

  void setPosition(int vertexID, double x, double y);
  void getPosition(int vertexID, host::geom::Point& position) const;
  void setColorAndAlpha(int vertexID, uint32_t color, double alpha);
  void setColor(int vertexID, uint32_t color);
  uint32_t getColor(int vertexID) const;
  void setAlpha(int vertexID, double alpha);
  double getAlpha(int vertexID) const;
  void setTexCoords(int vertexID, double u, double v);
  void getTexCoords(int vertexID, host::geom::Point& texCoords) const;
  void translateVertex(int vertexID, double deltaX, double deltaY);
  void transformVertex(int vertexID, const host::geom::Matrix& matrix, int numVertices = 1);
  void setUniformColor(uint32_t color);
  void setUniformAlpha(double alpha);
  void scaleAlpha(int vertexID, double factor, int numVertices = 1);

  // internal:
  // Writes `numVertices` vertices from `vertexID`, positions transformed by the matrix, as 32-bit
  // floats (the upload format: the same values copyTransformedTo gives, converted) to `target`,
  // which must hold them. The range must lie inside the list (checked).
  void writeTransformedFloats(float* target, const host::geom::Matrix& matrix, int vertexID,
                              int numVertices) const;

  host::geom::Rectangle getBounds(const host::geom::Matrix* transformationMatrix = nullptr,
                                  int vertexID = 0, int numVertices = -1,
                                  host::geom::Rectangle* resultRect = nullptr) const;
  // camPos null throws ArgumentError "camPos must not be null".
  host::geom::Rectangle getBoundsProjected(const host::geom::Matrix3D* transformationMatrix,
                                           const host::geom::Vector3D* camPos, int vertexID = 0,
                                           int numVertices = -1,
                                           host::geom::Rectangle* resultRect = nullptr) const;

  std::string toString() const override;

  // True when any vertex has a red, green, blue or alpha value other than 1.
  bool tinted() const;

  void setPremultipliedAlpha(bool value, bool updateData = true);
  bool premultipliedAlpha() const { return mPremultipliedAlpha; }

  int numVertices() const { return mNumVertices; }
  // Added vertices get alpha 1 and zeros elsewhere; a negative count throws RangeError.
  void setNumVertices(int value);

  // The live array itself: batches upload it, textures rewrite u and v in it.
  std::vector<double>& rawData() { return mRawData; }
  const std::vector<double>& rawData() const { return mRawData; }

 private:
  // Index of element `offset` of vertex `vertexID`, checked against the array.
  size_t index(int vertexID, int offset) const;
  // The clipped count of a range, never negative; throws when the range starts before 0.
  int clipRange(int vertexID, int numVertices) const;

  std::vector<double> mRawData;
  bool mPremultipliedAlpha;
  int mNumVertices = 0;
};

}  // namespace engine::utils
