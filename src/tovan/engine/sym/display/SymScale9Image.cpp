/*
 * Shows one texture as nine images over its regions, held in _images at row * 3 + column. init
 * fits the grid into the texture, cuts the regions and places the slices. setWidth and setHeight
 * then work independently on columns and rows, taking slice 2 as the measure of the right border
 * and slice 6 as that of the bottom one. Neither setter touches the sprite's own scale.
 */
#include "tovan/engine/sym/display/SymScale9Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/textures/Texture.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/core/Value.h"

namespace tovan::engine::sym::display {

namespace {
// v within 0 … limit; NaN gives 0.
double clampTo(double v, double limit) {
  // Every comparison with NaN is false, so the negated test catches it together with zero and
  // negatives.
  if (!(v > 0)) return 0;
  return std::min(v, limit);
}
}  // namespace

SymScale9Image::SymScale9Image(const host::Ref<::engine::textures::Texture>& texture,
                               const host::geom::Rectangle& scale9Grid, std::string_view symbolName)
    : classLink(symbolName),
      _width(std::numeric_limits<double>::quiet_NaN()),
      _height(std::numeric_limits<double>::quiet_NaN()) {
  host::notNull(texture.get());
  _scale9Grid = scale9Grid;
  _texture = texture;
  _width = texture->width();
  _height = texture->height();
  init();
}

const host::ClassInfo& SymScale9Image::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.display::SymScale9Image",
                                    &Sprite::staticClassInfo());
  return info;
}
const host::ClassInfo& SymScale9Image::classInfo() const { return staticClassInfo(); }

void SymScale9Image::init() {
  const double tw = _texture->width();
  const double th = _texture->height();
  host::geom::Rectangle& g = _scale9Grid;
  // A grid outside the texture would cut regions of negative size: keep it inside.
  const host::geom::Rectangle given = g;
  // The origin is clamped first because the size limits depend on it: in a texture 30 wide, x 10
  // and width 25 give width 20 and a right border of 0.
  g.x = clampTo(g.x, tw);
  g.y = clampTo(g.y, th);
  g.width = clampTo(g.width, tw - g.x);
  g.height = clampTo(g.height, th - g.y);
  // A NaN in the given grid equals nothing, so it is traced too.
  if (!(g.x == given.x && g.y == given.y && g.width == given.width && g.height == given.height)) {
    host::trace("SymScale9Image: grid (" + host::numberToString(given.x) + ", " +
                host::numberToString(given.y) + ", " + host::numberToString(given.width) + ", " +
                host::numberToString(given.height) + ") outside the " + host::numberToString(tw) +
                " x " + host::numberToString(th) + " texture \"" + classLink + "\"; clamped");
  }
  // Start and size of each column and row: a texture 30 wide with grid x 10 and width 12 gives
  // starts 0, 10, 22 and widths 10, 12, 8.
  const double xs[3] = {0, g.x, g.x + g.width};
  const double ws[3] = {g.x, g.width, tw - g.x - g.width};
  const double ys[3] = {0, g.y, g.y + g.height};
  const double hs[3] = {g.y, g.height, th - g.y - g.height};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // A slice of no width or height (a border of 0) shows one texel row or column scaled
      // to nothing, so that it can still be stretched like the others.
      const double w = ws[col] > 0 ? ws[col] : std::min(1.0, tw);
      const double h = hs[row] > 0 ? hs[row] : std::min(1.0, th);
      // An empty last column starts at the texture's edge, so its one-texel region is moved back
      // inside: from 30 to 29 in a texture 30 wide.
      host::geom::Rectangle region(std::min(xs[col], tw - w), std::min(ys[row], th - h), w, h);
      auto image = host::make<::engine::display::Image>(
          ::engine::textures::Texture::fromTexture(_texture, &region));
      if (ws[col] <= 0) image->setScaleX(0);
      if (hs[row] <= 0) image->setScaleY(0);
      image->setX(xs[col]);
      image->setY(ys[row]);
      _images[row * 3 + col] = image;
    }
  }
  for (const auto& image : _images) addChild(image);
}

void SymScale9Image::setWidth(double value) {
  _width = value;
  // With borders of 10 and 8, a value of 100 gives the middle 82 and puts the right column at 92,
  // ending at 100.
  const double c = value - _scale9Grid.x - _images[2]->width();
  for (int i : {7, 4, 1}) _images[i]->setWidth(c);
  for (int i : {8, 5, 2}) _images[i]->setX(_scale9Grid.x + c);
}

void SymScale9Image::setHeight(double value) {
  _height = value;
  // The same sum for the rows: slices 3 to 5 stretch, slices 6 to 8 move.
  const double c = value - _scale9Grid.y - _images[6]->height();
  for (int i : {5, 4, 3}) _images[i]->setHeight(c);
  for (int i : {8, 7, 6}) _images[i]->setY(_scale9Grid.y + c);
}

}  // namespace tovan::engine::sym::display
