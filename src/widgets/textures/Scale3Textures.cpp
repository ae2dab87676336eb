/*
 * Cuts a texture into three slices along one direction, the middle one between two end regions.
 * The constructor checks its arguments, converts the sizes to the texture's scale and lays the
 * regions out over the texture's frame, which can be larger than its stored pixels when
 * transparent edges were trimmed. Each slice is a subtexture that carries a frame of its own only
 * where trimming makes one necessary.
 */
#include "widgets/textures/Scale3Textures.h"

#include "host/core/Error.h"
#include "widgets/textures/Scale9Textures.h"

namespace widgets::textures {

using engine::textures::Texture;
using host::Ref;
using host::geom::Rectangle;

Scale3Textures::Scale3Textures(const Ref<Texture>& texture, double firstRegionSize,
                               double secondRegionSize, const std::string& direction) {
  // Written as negated comparisons so that NaN is refused too. The first region may be 0, the
  // second may not.
  if (!(secondRegionSize > 0)) throw host::ArgumentError(SECOND_REGION_ERROR);
  if (!(firstRegionSize >= 0)) throw host::ArgumentError(FIRST_REGION_ERROR);
  if (direction != DIRECTION_HORIZONTAL && direction != DIRECTION_VERTICAL)
    throw host::ArgumentError(DIRECTION_ERROR + direction);
  if (!texture) throw host::ArgumentError(Scale9Textures::NULL_TEXTURE_ERROR);
  const double scale = texture->scale();
  if (scale != 1) {
    // Sizes arrive in unscaled pixels: at scale 2 a first region of 20 becomes 10. The stored
    // sizes are the divided ones.
    firstRegionSize /= scale;
    secondRegionSize /= scale;
  }
  const Rectangle F = textureFrame(*texture);
  const bool vertical = direction == DIRECTION_VERTICAL;
  const double available = vertical ? F.height : F.width;
  // A sum equal to the available length passes and leaves a third region of 0.
  if (firstRegionSize + secondRegionSize > available) throw host::ArgumentError(SUM_REGIONS_ERROR);
  _texture = texture;
  _firstRegionSize = firstRegionSize;
  _secondRegionSize = secondRegionSize;
  _direction = direction;

  const double first = firstRegionSize, second = secondRegionSize;
  const double third = available - first - second;
  // Region and frame are the lambda's own copies, so their addresses hold for the call; a null
  // frame stands for an untrimmed slice.
  auto slice = [&](Rectangle region, Rectangle frame, bool framed) {
    return Texture::fromTexture(texture, &region, framed ? &frame : nullptr, false);
  };
  if (vertical) {
    // Frame offsets are zero or negative for trimmed edges, so these lengths count stored pixels
    // only. With F.y -4, F.height 100, a texture height of 90 and regions of 30 and 40, third is
    // 30, rF is 26 and rT3 is 30 - 10 + 4 = 24; 26 + 40 + 24 gives the 90 stored pixels.
    const double rF = first + F.y;
    const double rT3 = third - (F.height - texture->height()) - F.y;
    const bool untrimmedAcross = F.x == 0 && F.width == texture->width();
    const double w = texture->width();
    _first = slice({0, 0, w, rF}, {F.x, F.y, F.width, first}, !(rF == first && untrimmedAcross));
    _second = slice({0, rF, w, second}, {F.x, 0, F.width, second}, !untrimmedAcross);
    // The offset along the cut is 0, since trimming at the far end only makes the frame longer
    // than the region, as 30 against 24 above.
    _third = slice({0, rF + second, w, rT3}, {F.x, 0, F.width, third},
                   !(rT3 == third && untrimmedAcross));
  } else {
    // The same layout with the axes exchanged; a change to one branch belongs in the other as
    // well.
    const double rF = first + F.x;
    const double rT3 = third - (F.width - texture->width()) - F.x;
    const bool untrimmedAcross = F.y == 0 && F.height == texture->height();
    const double h = texture->height();
    _first = slice({0, 0, rF, h}, {F.x, F.y, first, F.height}, !(rF == first && untrimmedAcross));
    _second = slice({rF, 0, second, h}, {0, F.y, second, F.height}, !untrimmedAcross);
    _third = slice({rF + second, 0, rT3, h}, {0, F.y, third, F.height},
                   !(rT3 == third && untrimmedAcross));
  }
}

const host::ClassInfo& Scale3Textures::staticClassInfo() {
  static const host::ClassInfo info("widgets.textures::Scale3Textures",
                                    &host::Object::staticClassInfo(), host::ClassKind::Sealed,
                                    [](host::PropertyTable& t) {
                                      t.add("texture", &Scale3Textures::texture);
                                      t.add("firstRegionSize", &Scale3Textures::firstRegionSize);
                                      t.add("secondRegionSize", &Scale3Textures::secondRegionSize);
                                      t.add("direction", &Scale3Textures::direction);
                                      t.add("first", &Scale3Textures::first);
                                      t.add("second", &Scale3Textures::second);
                                      t.add("third", &Scale3Textures::third);
                                    });
  return info;
}
const host::ClassInfo& Scale3Textures::classInfo() const { return staticClassInfo(); }

}  // namespace widgets::textures
