/*
 * Gives a quad a texture by leaving its own vertices as set and deriving two texture-adjusted
 * copies from them. Changes to vertices or texture end in onVertexDataChanged, which marks both
 * copies stale. The copy methods then refresh a VertexData before reading it, while
 * writeTransformedVertices refreshes plain arrays inside the image and turns them into floats.
 * Code that writes to vertexData() directly must call onVertexDataChanged afterwards, or both
 * copies keep the old values.
 */
#include "engine/display/Image.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // The frame wins over the texture's own size: a texture 20 wide with a frame 32 wide gives 32.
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

// A null texture throws while the arguments for Quad are computed, so neither the base nor this
// body runs with one.
Image::Image(const host::Ref<textures::Texture>& texture)
    : Quad(frameWidth(texture), frameHeight(texture), 0xFFFFFF, premultiplied(texture)),
      mTexture(texture) {
  // Vertices run top left, top right, bottom left, bottom right, the order readjustSize uses too.
  // No invalidation is needed here because both stale flags start out true.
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

// Two flags are needed because each copy is refreshed on its own: clearing one must not make the
// other look current.
void Image::onVertexDataChanged() {
  mVertexDataCacheInvalid = true;
  mDrawCacheInvalid = true;
}

void Image::readjustSize() {
  // Both sizes are read before any vertex is written. Only positions change; colours and texture
  // coordinates stay.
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
  // The check precedes every change, so a refused null leaves the old texture in place.
  requireTexture(value);
  if (value == mTexture) return;
  mTexture = value;
  vertexData().setPremultipliedAlpha(value->premultipliedAlpha(), true);
  // The cache's present values do not matter, since the next update copies the vertices over them.
  // Its alpha mode does: updateVertexDataCache sets it only when making the cache, so a later
  // texture must pass it on here.
  if (mVertexDataCache) mVertexDataCache->setPremultipliedAlpha(value->premultipliedAlpha(), false);
  onVertexDataChanged();
}

void Image::setSmoothing(std::string value) {
  // Checked before the assignment, so a bad name keeps the old mode. Smoothing does not touch the
  // vertices, hence no cache is marked stale.
  if (!textures::TextureSmoothing::isValid(value))
    throw host::ArgumentError("Invalid smoothing mode: " + value);
  mSmoothing = std::move(value);
}

void Image::copyVertexDataTo(utils::VertexData& targetData, int targetVertexID) {
  copyVertexDataTransformedTo(targetData, targetVertexID, nullptr);
}

void Image::copyVertexDataTransformedTo(utils::VertexData& targetData, int targetVertexID,
                                        const Matrix* matrix) {
  // Must come before the next line: the cache reference is null until the first update makes it.
  updateVertexDataCache();
  mVertexDataCache->copyTransformedTo(targetData, targetVertexID, matrix, 0, 4);
}

void Image::writeTransformedVertices(float* target, const Matrix& matrix) {
  updateDrawCache();
  // The arithmetic of VertexData::writeTransformedFloats, on the image's own copy.
#if defined(__SSE2__)
  // x and y side by side: (tx + (x·a + y·c), ty + (y·d + x·b)), term for term as the scalar
  // form, and converted to floats as it converts them.
  const __m128d ad = _mm_set_pd(matrix.d, matrix.a);
  // _mm_set_pd takes the high half first, so ad is (a, d) and cb is (c, b) from low to high. With
  // a=2, d=3, b=c=0, tx=10, ty=20, the point (4, 5) becomes (10+8, 20+15) = (18, 35).
  const __m128d cb = _mm_set_pd(matrix.b, matrix.c);
  const __m128d t = _mm_set_pd(matrix.ty, matrix.tx);
#pragma GCC unroll 4
  for (int vertex = 0; vertex < 4; ++vertex, target += utils::VertexData::ELEMENTS_PER_VERTEX) {
    // An unaligned load, because an array of doubles is not bound to start on a 16-byte boundary.
    const __m128d xy = _mm_loadu_pd(mDrawPositions + vertex * 2);
    const __m128d yx = _mm_shuffle_pd(xy, xy, 1);
    // The two products are added first and the translation last; another grouping could round
    // differently from the scalar branch.
    const __m128d p = _mm_add_pd(t, _mm_add_pd(_mm_mul_pd(xy, ad), _mm_mul_pd(yx, cb)));
    // Stores just the two low floats, x and y; the six attributes follow from target + 2.
    _mm_storel_pi(reinterpret_cast<__m64*>(target), _mm_cvtpd_ps(p));
    std::memcpy(target + 2, mDrawAttributes + vertex * 6, 6 * sizeof(float));
  }
#else
  const Matrix m = matrix;
  for (int vertex = 0; vertex < 4; ++vertex, target += utils::VertexData::ELEMENTS_PER_VERTEX) {
    const double x = mDrawPositions[vertex * 2], y = mDrawPositions[vertex * 2 + 1];
    target[0] = static_cast<float>(m.tx + (x * m.a + y * m.c));
    target[1] = static_cast<float>(m.ty + (y * m.d + x * m.b));
    std::memcpy(target + 2, mDrawAttributes + vertex * 6, 6 * sizeof(float));
  }
#endif
}

void Image::updateVertexDataCache() {
  if (!mVertexDataCache) {
    // The cache takes its alpha mode from the texture of the moment, and is filled at once
    // whatever the flag said.
    mVertexDataCache = host::make<utils::VertexData>(4, mTexture->premultipliedAlpha());
    mVertexDataCacheInvalid = true;
  }
  if (mVertexDataCacheInvalid) {
    mVertexDataCacheInvalid = false;
    // Fresh vertices are copied in before each adjustment, because the texture changes the cache
    // in place and must not work on coordinates it has already adjusted.
    vertexData().copyTo(*mVertexDataCache, 0, 0, -1);
    mTexture->adjustVertexData(*mVertexDataCache, 0, 4);
  }
}

void Image::rebuildDrawCache() {
  mDrawCacheInvalid = false;
  // The texture adjusts a shared scratch copy, as it would the double cache.
  static const host::Ref<utils::VertexData> scratch = host::make<utils::VertexData>(4);
  // The scratch is shared by all images and may still carry another texture's alpha mode, so it is
  // set on every rebuild. Nothing refers to the scratch once this method returns, and rebuilds
  // must not overlap.
  scratch->setPremultipliedAlpha(mTexture->premultipliedAlpha(), false);
  vertexData().copyTo(*scratch, 0, 0, -1);
  mTexture->adjustVertexData(*scratch, 0, 4);
  const double* from = scratch->rawData().data();
  for (int vertex = 0; vertex < 4; ++vertex, from += utils::VertexData::ELEMENTS_PER_VERTEX) {
    mDrawPositions[vertex * 2] = from[0];
    mDrawPositions[vertex * 2 + 1] = from[1];
    // Vertex 2, for example, fills positions 4 and 5 and attributes 12 to 17, the last from
    // elements 2 to 7 of its source vertex.
    for (int k = 0; k < 6; ++k) mDrawAttributes[vertex * 6 + k] = static_cast<float>(from[2 + k]);
  }
}

void Image::render(core::RenderSupport& support, double parentAlpha) {
  // Texture and smoothing are passed with each draw, so a new smoothing mode takes effect without
  // rebuilding anything.
  support.batchQuad(*this, parentAlpha, mTexture.get(), mSmoothing);
}

}  // namespace engine::display
