#include "engine/display/Image.h"

#include "engine/core/RenderSupport.h"
#include "engine/textures/TextureSmoothing.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"

namespace engine::display {

using host::geom::Matrix;
using host::geom::Point;
using host::geom::Rectangle;

namespace {

const textures::Texture& requireTexture(const host::Ref<textures::Texture>& texture) {
  if (!texture) throw host::ArgumentError("Texture cannot be null");
  return *texture;
}

// Each of these checks the texture itself: constructor arguments are evaluated in any order.
double frameWidth(const host::Ref<textures::Texture>& texture) {
  const textures::Texture& t = requireTexture(texture);
  return t.frame() != nullptr ? t.frame()->width : t.width();
}
double frameHeight(const host::Ref<textures::Texture>& texture) {
  const textures::Texture& t = requireTexture(texture);
  return t.frame() != nullptr ? t.frame()->height : t.height();
}
bool premultiplied(const host::Ref<textures::Texture>& texture) {
  return requireTexture(texture).premultipliedAlpha();
}

}  // namespace

Image::Image(const host::Ref<textures::Texture>& texture)
    : Quad(frameWidth(texture), frameHeight(texture), 0xFFFFFF, premultiplied(texture)),
      mTexture(texture),
      mVertexDataCache(host::make<utils::VertexData>(4, texture->premultipliedAlpha())) {
  vertexData().setTexCoords(0, 0.0, 0.0);
  vertexData().setTexCoords(1, 1.0, 0.0);
  vertexData().setTexCoords(2, 0.0, 1.0);
  vertexData().setTexCoords(3, 1.0, 1.0);
}

const host::ClassInfo& Image::staticClassInfo() {
  static const host::ClassInfo info("engine.display::Image", &Quad::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("texture", &Image::texture, &Image::setTexture);
                                      t.add("smoothing", &Image::smoothing, &Image::setSmoothing);
                                    });
  return info;
}

const host::ClassInfo& Image::classInfo() const { return staticClassInfo(); }

host::Ref<Image> Image::fromBitmap(const host::Ref<host::display::Bitmap>& bitmap,
                                   bool generateMipMaps, double scale) {
  return host::make<Image>(
      textures::Texture::fromBitmap(bitmap, generateMipMaps, false, scale, "bgra", false));
}

void Image::onVertexDataChanged() { mVertexDataCacheInvalid = true; }

void Image::readjustSize() {
  double width = frameWidth(mTexture);
  double height = frameHeight(mTexture);
  vertexData().setPosition(0, 0.0, 0.0);
  vertexData().setPosition(1, width, 0.0);
  vertexData().setPosition(2, 0.0, height);
  vertexData().setPosition(3, width, height);
  onVertexDataChanged();
}

void Image::setTexCoords(int vertexID, const Point& coords) {
  vertexData().setTexCoords(vertexID, coords.x, coords.y);
  onVertexDataChanged();
}

void Image::setTexCoordsTo(int vertexID, double u, double v) {
  vertexData().setTexCoords(vertexID, u, v);
  onVertexDataChanged();
}

Point Image::getTexCoords(int vertexID, Point* resultPoint) const {
  Point result;
  vertexData().getTexCoords(vertexID, result);
  if (resultPoint != nullptr) *resultPoint = result;
  return result;
}

void Image::setTexture(const host::Ref<textures::Texture>& value) {
  requireTexture(value);
  if (value == mTexture) return;
  mTexture = value;
  vertexData().setPremultipliedAlpha(value->premultipliedAlpha(), true);
  mVertexDataCache->setPremultipliedAlpha(value->premultipliedAlpha(), false);
  onVertexDataChanged();
}

void Image::setSmoothing(std::string value) {
  if (!textures::TextureSmoothing::isValid(value))
    throw host::ArgumentError("Invalid smoothing mode: " + value);
  mSmoothing = std::move(value);
}

void Image::copyVertexDataTo(utils::VertexData& targetData, int targetVertexID) {
  copyVertexDataTransformedTo(targetData, targetVertexID, nullptr);
}

void Image::copyVertexDataTransformedTo(utils::VertexData& targetData, int targetVertexID,
                                        const Matrix* matrix) {
  updateVertexDataCache();
  mVertexDataCache->copyTransformedTo(targetData, targetVertexID, matrix, 0, 4);
}

void Image::writeTransformedVertices(float* target, const Matrix& matrix) {
  updateVertexDataCache();
  mVertexDataCache->writeTransformedFloats(target, matrix, 0, 4);
}

void Image::updateVertexDataCache() {
  if (mVertexDataCacheInvalid) {
    mVertexDataCacheInvalid = false;
    vertexData().copyTo(*mVertexDataCache, 0, 0, -1);
    mTexture->adjustVertexData(*mVertexDataCache, 0, 4);
  }
}

void Image::render(core::RenderSupport& support, double parentAlpha) {
  support.batchQuad(*this, parentAlpha, mTexture.get(), mSmoothing);
}

}  // namespace engine::display
