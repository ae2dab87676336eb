/*
 * Maps texture coordinates and quad corners from a region's own 0 to 1 space into its parent's.
 * The constructor condenses region and quarter turn into one matrix, and adjustTexCoords chains
 * the matrices of all nested levels before touching the list. adjustVertexData runs that over a
 * vertex buffer, then shrinks a framed quad to the trimmed pixels. Questions about the GPU texture
 * itself are passed on to the parent.
 */
#include "engine/textures/SubTexture.h"

#include "engine/utils/MatrixUtil.h"
#include "engine/utils/RectangleUtil.h"
#include "engine/utils/VertexData.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"

namespace engine::textures {

using host::geom::Matrix;
using host::geom::Point;
using host::geom::Rectangle;

// mParent is declared before mRegion, and mRegion before mWidth, so the null check runs before the
// parent's size is read and the region is settled before the size is taken from it. A rotated
// region swaps its sides, so width() and height() describe the upright image.
SubTexture::SubTexture(const host::Ref<Texture>& parent, const Rectangle* region, bool ownsParent,
                       const Rectangle* frame, bool rotated)
    : mParent(host::notNull(parent)),
      mOwnsParent(ownsParent),
      mRegion(region != nullptr ? *region : Rectangle(0, 0, parent->width(), parent->height())),
      mFrame(frame != nullptr ? *frame : Rectangle()),
      mHasFrame(frame != nullptr),
      mRotated(rotated),
      mWidth(rotated ? mRegion.height : mRegion.width),
      mHeight(rotated ? mRegion.width : mRegion.height) {
  // base() and repeat() are the parent's, which holds the chain below it.
  setStateTwin(mParent->stateTwin());
  if (rotated) {
    // Together the two steps send (u, v) to (1 - v, u). The shift by -1 comes first so that the
    // turned unit square lands on 0 to 1 again instead of beside it.
    mTransformationMatrix.translate(0, -1);
    mTransformationMatrix.rotate(3.141592653589793 / 2.0);
  }
  // Scale goes before translate, or the offset would be scaled too. With a parent 256 wide and a
  // region at x 64 with width 128, u 0 becomes 0.25 and u 1 becomes 0.75.
  mTransformationMatrix.scale(mRegion.width / mParent->width(), mRegion.height / mParent->height());
  mTransformationMatrix.translate(mRegion.x / mParent->width(), mRegion.y / mParent->height());
}

const host::ClassInfo& SubTexture::staticClassInfo() {
  static const host::ClassInfo info("engine.textures::SubTexture", &Texture::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("ownsParent", &SubTexture::ownsParent);
                                      t.add("rotated", &SubTexture::rotated);
                                    });
  return info;
}

const host::ClassInfo& SubTexture::classInfo() const { return staticClassInfo(); }

// A parent that is not owned stays alive for the other textures showing it.
void SubTexture::dispose() {
  if (mOwnsParent) mParent->dispose();
  Texture::dispose();
}

void SubTexture::adjustTexCoords(std::vector<double>& texCoords, int startIndex, int stride,
                                 int count) {
  // A step below one pair would never reach the end.
  if (stride + 2 <= 0)
    throw host::runtime_errors::indexOutOfRange(stride, static_cast<double>(texCoords.size()));
  long long step = stride + 2;
  long long length = static_cast<long long>(texCoords.size());
  if (count < 0) {
    // The integer part, truncated toward zero as the original converts it.
    long long available = length - startIndex - 2;
    // With 16 numbers, start 6 and stride 6, the step is 8 and 8 / 8 + 1 gives 2 pairs, at 6 and
    // 14. A lone number left at the end is not counted as a pair.
    count = static_cast<int>(available / step + 1);
  }
  // A count of 0 returns before the range check, so the start index is not examined then.
  if (count <= 0) return;
  long long endIndex = startIndex + static_cast<long long>(count) * step;
  long long lastPair = endIndex - step;
  if (startIndex < 0 || lastPair + 1 >= length)
    throw host::runtime_errors::indexOutOfRange(
        static_cast<double>(startIndex < 0 ? startIndex : lastPair + 1),
        static_cast<double>(length));

  // Innermost level first: coordinates pass through this region, then the parent's, and so on.
  Matrix matrix;
  // The walk ends at the first texture that is not a SubTexture. Joining the matrices first means
  // each pair is transformed once, however deep the nesting.
  for (const Texture* texture = this; auto* sub = dynamic_cast<const SubTexture*>(texture);
       texture = sub->mParent.get())
    matrix.concat(sub->mTransformationMatrix);

  for (long long i = startIndex; i < endIndex; i += step) {
    size_t u = static_cast<size_t>(i);
    // Both numbers are read before either is written, because a turned region derives the new u
    // from the old v.
    Point p = utils::MatrixUtil::transformCoords(matrix, texCoords[u], texCoords[u + 1]);
    texCoords[u] = p.x;
    texCoords[u + 1] = p.y;
  }
}

void SubTexture::adjustVertexData(utils::VertexData& vertexData, int vertexID, int count) {
  // The stride is the gap after a pair, so the two numbers of the pair itself are taken off the
  // vertex size.
  adjustTexCoords(
      vertexData.rawData(),
      vertexID * utils::VertexData::ELEMENTS_PER_VERTEX + utils::VertexData::TEXCOORD_OFFSET,
      utils::VertexData::ELEMENTS_PER_VERTEX - 2, count);
  if (!mHasFrame) return;
  if (count != 4) throw host::ArgumentError("Textures with a frame can only be used on quads");
  // Vertices run top left, top right, bottom left, bottom right. For a 40 wide region with frame x
  // -10 and width 64, deltaRight is 64 - 10 - 40 = 14, so a quad from 0 to 64 shrinks to 10 to 50,
  // the region's 40.
  double deltaRight = mFrame.width + mFrame.x - mWidth;
  double deltaBottom = mFrame.height + mFrame.y - mHeight;
  vertexData.translateVertex(vertexID, -mFrame.x, -mFrame.y);
  vertexData.translateVertex(vertexID + 1, -deltaRight, -mFrame.y);
  vertexData.translateVertex(vertexID + 2, -mFrame.x, -deltaBottom);
  vertexData.translateVertex(vertexID + 3, -deltaRight, -deltaBottom);
}

Rectangle SubTexture::clipping() const {
  Point topLeft = utils::MatrixUtil::transformCoords(mTransformationMatrix, 0.0, 0.0);
  Point bottomRight = utils::MatrixUtil::transformCoords(mTransformationMatrix, 1.0, 1.0);
  Rectangle clipping(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
  // For a turned region the corner (0, 0) lands on the right edge and (1, 1) on the left, so the
  // width is negative until normalized.
  utils::RectangleUtil::normalize(clipping);
  return clipping;
}

bool SubTexture::repeat() const { return mParent->repeat(); }
// Sizes are kept in points. A region 50 points wide in a parent of scale 2 reports 100 pixels.
double SubTexture::nativeWidth() const { return mWidth * scale(); }
double SubTexture::nativeHeight() const { return mHeight * scale(); }
double SubTexture::scale() const { return mParent->scale(); }
host::gpu::textures::TextureBase* SubTexture::base() const { return mParent->base(); }
ConcreteTexture* SubTexture::root() const { return mParent->root(); }
std::string SubTexture::format() const { return mParent->format(); }
bool SubTexture::mipMapping() const { return mParent->mipMapping(); }
bool SubTexture::premultipliedAlpha() const { return mParent->premultipliedAlpha(); }

}  // namespace engine::textures
