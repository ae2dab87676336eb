/*
 * Keeps a rectangle as four vertices and answers size, bounds and colour queries from them. The
 * constructor fills the vertices and caches the corner opposite the origin; width(), height() and
 * getBounds() work from that corner while the quad is neither rotated nor skewed, and otherwise
 * take a slower path. The vertex setters write the data, call onVertexDataChanged() and then
 * recompute the tint flag. For drawing, the quad is handed to the render support, and a batch
 * pulls the vertices out through the copy and write methods.
 */
#include "engine/display/Quad.h"

#include "engine/core/RenderSupport.h"
#include "engine/display/Stage.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"

namespace engine::display {

using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Rectangle;
using host::geom::Vector3D;

Quad::Quad(double width, double height, uint32_t color, bool premultipliedAlpha) {
  if (width == 0.0 || height == 0.0)
    throw host::ArgumentError("Invalid size: width and height must not be zero");
  mTinted = color != 0xFFFFFF;
  mVertexData = host::make<utils::VertexData>(4, premultipliedAlpha);
  mVertexData->setPosition(0, 0.0, 0.0);
  mVertexData->setPosition(1, width, 0.0);
  mVertexData->setPosition(2, 0.0, height);
  mVertexData->setPosition(3, width, height);
  mVertexData->setUniformColor(color);
  // The positions must be in place first, since the corner is read back from vertex 3. The hook
  // called next runs as Quad's own empty version: a subclass override is not reached during base
  // construction.
  readCorner();
  onVertexDataChanged();
}

const host::ClassInfo& Quad::staticClassInfo() {
  static const host::ClassInfo info("engine.display::Quad", &DisplayObject::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("color", &Quad::color, &Quad::setColor);
                                      t.add("tinted", &Quad::tinted);
                                      t.add("premultipliedAlpha", &Quad::premultipliedAlpha);
                                    });
  return info;
}

const host::ClassInfo& Quad::classInfo() const { return staticClassInfo(); }

uint32_t Quad::getVertexColor(int vertexID) const { return mVertexData->getColor(vertexID); }

void Quad::setVertexColor(int vertexID, uint32_t color) {
  mVertexData->setColor(vertexID, color);
  onVertexDataChanged();
  // A non-white colour or a quad alpha other than 1 settles the flag at once. Writing white cannot
  // clear it alone, because another vertex may still be coloured or transparent, so the vertex
  // data is asked.
  mTinted = (color != 0xFFFFFF || alpha() != 1.0) ? true : mVertexData->tinted();
}

double Quad::getVertexAlpha(int vertexID) const { return mVertexData->getAlpha(vertexID); }

void Quad::setVertexAlpha(int vertexID, double alpha) {
  mVertexData->setAlpha(vertexID, alpha);
  onVertexDataChanged();
  mTinted = (alpha != 1.0 || this->alpha() != 1.0) ? true : mVertexData->tinted();
}

uint32_t Quad::color() const { return mVertexData->getColor(0); }

void Quad::setColor(uint32_t value) {
  mVertexData->setUniformColor(value);
  onVertexDataChanged();
  mTinted = (value != 0xFFFFFF || alpha() != 1.0) ? true : mVertexData->tinted();
}

void Quad::setAlpha(double value) {
  DisplayObject::setAlpha(value);
  // Tests the stored alpha, so the base class has to store it first. Back at full alpha the
  // vertices decide: a red quad stays tinted.
  mTinted = alpha() < 1.0 ? true : mVertexData->tinted();
}

bool Quad::premultipliedAlpha() const { return mVertexData->premultipliedAlpha(); }

void Quad::copyVertexDataTo(utils::VertexData& targetData, int targetVertexID) {
  mVertexData->copyTo(targetData, targetVertexID, 0, 4);
}

void Quad::copyVertexDataTransformedTo(utils::VertexData& targetData, int targetVertexID,
                                       const Matrix* matrix) {
  mVertexData->copyTransformedTo(targetData, targetVertexID, matrix, 0, 4);
}

void Quad::writeTransformedVertices(float* target, const Matrix& matrix) {
  mVertexData->writeTransformedFloats(target, matrix, 0, 4);
}

Rectangle Quad::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  if (!mCornerKnown) readCorner();
  const Point corner(mCornerX, mCornerY);
  Rectangle result;
  if (targetSpace == this) {
    result.setTo(0.0, 0.0, corner.x, corner.y);
  } else if (targetSpace == parent() && rotation() == 0.0 && skewX() == 0.0 && skewY() == 0.0) {
    // No matrix needed. Skew is checked as well: a skewed quad takes the matrix path.
    double sx = scaleX(), sy = scaleY();
    // A negative scale gives a negative extent, which the steps below turn round. With x 200,
    // pivot 0, corner 100 and scaleX -0.5 this yields x 200 and width -50, corrected to width 50
    // and x 150.
    result.setTo(x() - pivotX() * sx, y() - pivotY() * sy, corner.x * sx, corner.y * sy);
    if (sx < 0.0) {
      result.width *= -1.0;
      result.x -= result.width;
    }
    if (sy < 0.0) {
      result.height *= -1.0;
      result.y -= result.height;
    }
  } else if (Stage* s = is3D() ? stage() : nullptr) {
    // Reached only for a 3D quad that is on a stage, since the projection needs the stage's
    // camera. Without a stage, the flat matrix below is used.
    Vector3D camera = s->getCameraPosition(targetSpace);
    Matrix3D matrix = getTransformationMatrix3D(targetSpace);
    result = mVertexData->getBoundsProjected(&matrix, &camera, 0, 4);
  } else {
    Matrix matrix = getTransformationMatrix(targetSpace);
    result = mVertexData->getBounds(&matrix, 0, 4);
  }
  if (resultRect != nullptr) *resultRect = result;
  return result;
}

// The position of the last vertex, the corner opposite the origin.
constexpr size_t kCorner =
    3 * utils::VertexData::ELEMENTS_PER_VERTEX + utils::VertexData::POSITION_OFFSET;

[[gnu::noinline]] void Quad::readCorner() const {
  mCornerX = mVertexData->rawData()[kCorner + 0];
  mCornerY = mVertexData->rawData()[kCorner + 1];
  mCornerKnown = true;
}

// The size from the bounds, for a rotated or skewed quad; kept out of line so that the common
// path needs no room for a rectangle.
[[gnu::noinline]] double Quad::boundsWidth() const { return DisplayObject::width(); }
[[gnu::noinline]] double Quad::boundsHeight() const { return DisplayObject::height(); }

double Quad::width() const {
  double sx, sy;
  // sx and sy hold usable values only when this returns true. The corner is unscaled, so a scale
  // of -0.5 on a corner of 100 gives -50, returned as 50.
  if (!axisAlignedScale(sx, sy)) return boundsWidth();
  if (!mCornerKnown) readCorner();
  const double w = mCornerX * sx;
  return sx < 0.0 ? -w : w;
}

double Quad::height() const {
  double sx, sy;
  if (!axisAlignedScale(sx, sy)) return boundsHeight();
  if (!mCornerKnown) readCorner();
  const double h = mCornerY * sy;
  return sy < 0.0 ? -h : h;
}

void Quad::render(core::RenderSupport& support, double parentAlpha) {
  support.batchQuad(*this, parentAlpha, nullptr, {});
}

}  // namespace engine::display
