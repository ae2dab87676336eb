/*
 * Cuts a texture into nine slices after checking the grid and turning it from pixels into points.
 * The grid is measured against the untrimmed image, so the constructor works out two sets of edge
 * sizes: the nominal ones, and the ones that remain in the stored pixels after trimming. The
 * slices are cut by the second set and, where the two differ, get a frame that restores the first.
 */
#include "widgets/textures/Scale9Textures.h"

#include <cmath>

#include "host/core/Error.h"

namespace widgets::textures {

using engine::textures::Texture;
using host::Ref;
using host::geom::Rectangle;

Rectangle textureFrame(const Texture& texture) {
  if (const Rectangle* frame = texture.frame()) return *frame;
  return Rectangle(0, 0, texture.width(), texture.height());
}

namespace {
Ref<Texture> cut(const Ref<Texture>& texture, const Rectangle& region, const Rectangle* frame) {
  return Texture::fromTexture(texture, &region, frame, false);
}
}  // namespace

Scale9Textures::Scale9Textures(const Ref<Texture>& texture, const Rectangle* scale9Grid) {
  if (!scale9Grid) throw host::ArgumentError(NULL_GRID_ERROR);
  // Negated tests, here and below, also refuse NaN, for which any such comparison is false.
  if (!(scale9Grid->width > 0)) throw host::ArgumentError(ZERO_WIDTH_ERROR);
  if (!(scale9Grid->height > 0)) throw host::ArgumentError(ZERO_HEIGHT_ERROR);
  if (!(scale9Grid->x >= 0) || !(scale9Grid->y >= 0))
    throw host::ArgumentError(NEGATIVE_POSITION_ERROR);
  if (!texture) throw host::ArgumentError(NULL_TEXTURE_ERROR);
  Rectangle grid = *scale9Grid;
  const double scale = texture->scale();
  // At scale 2 a grid of (20, 20, 60, 60) pixels becomes (10, 10, 30, 30) points, the unit of the
  // sizes it is compared with below.
  if (scale != 1)
    grid.setTo(grid.x / scale, grid.y / scale, grid.width / scale, grid.height / scale);
  const Rectangle F = textureFrame(*texture);
  if (grid.x + grid.width > F.width) throw host::ArgumentError(SUM_X_REGIONS_ERROR);
  if (grid.y + grid.height > F.height) throw host::ArgumentError(SUM_Y_REGIONS_ERROR);
  _texture = texture;
  _scale9Grid = grid;

  const double L = grid.x, T = grid.y, C = grid.width, M = grid.height;
  const double R = F.width - grid.width - grid.x;
  const double B = F.height - grid.height - grid.y;
  // Edge sizes within the stored pixels. With a frame of x -10 and width 100 over a texture 70
  // wide, and a grid of x 20 and width 50, L is 20 and R is 30, while rL is 20 - 10 = 10 and rR is
  // 30 - 30 + 10 = 10; 10 + 50 + 10 gives the stored 70.
  const double rL = L + F.x;
  const double rT = T + F.y;
  const double rR = R - (F.width - texture->width()) - F.x;
  const double rB = B - (F.height - texture->height()) - F.y;

  auto slice = [&](Rectangle region, Rectangle frame, bool framed) {
    return cut(texture, region, framed ? &frame : nullptr);
  };
  // A corner touches two outer edges, so trimming at either calls for a frame; the side slices
  // test one edge, and the centre touches none.
  _topLeft = slice({0, 0, rL, rT}, {F.x, F.y, L, T}, rT != T || rL != L);
  _topCenter = slice({rL, 0, C, rT}, {0, F.y, C, T}, rT != T);
  _topRight = slice({rL + C, 0, rR, rT}, {0, F.y, R, T}, rR != R || rT != T);
  _middleLeft = slice({0, rT, rL, M}, {F.x, 0, L, M}, rL != L);
  _middleCenter = slice({rL, rT, C, M}, {}, false);
  _middleRight = slice({rL + C, rT, rR, M}, {0, 0, R, M}, rR != R);
  _bottomLeft = slice({0, rT + M, rL, rB}, {F.x, 0, L, B}, rB != B || rL != L);
  _bottomCenter = slice({rL, rT + M, C, rB}, {0, 0, C, B}, rB != B);
  _bottomRight = slice({rL + C, rT + M, rR, rB}, {0, 0, R, B}, rR != R || rB != B);
}

const host::ClassInfo& Scale9Textures::staticClassInfo() {
  static const host::ClassInfo info("widgets.textures::Scale9Textures",
                                    &host::Object::staticClassInfo(), host::ClassKind::Sealed,
                                    [](host::PropertyTable& t) {
                                      t.add("texture", &Scale9Textures::texture);
                                      t.add("topLeft", &Scale9Textures::topLeft);
                                      t.add("topCenter", &Scale9Textures::topCenter);
                                      t.add("topRight", &Scale9Textures::topRight);
                                      t.add("middleLeft", &Scale9Textures::middleLeft);
                                      t.add("middleCenter", &Scale9Textures::middleCenter);
                                      t.add("middleRight", &Scale9Textures::middleRight);
                                      t.add("bottomLeft", &Scale9Textures::bottomLeft);
                                      t.add("bottomCenter", &Scale9Textures::bottomCenter);
                                      t.add("bottomRight", &Scale9Textures::bottomRight);
                                    });
  return info;
}
const host::ClassInfo& Scale9Textures::classInfo() const { return staticClassInfo(); }

}  // namespace widgets::textures
