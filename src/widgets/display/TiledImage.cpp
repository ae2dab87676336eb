/*
 * Covers the drawn area row by row with one template image that each tiled image owns. setTexture
 * updates the template and the unscaled tile size, then invalidates; rebuild scales that size,
 * counts the tiles and walks them from the top left, adding the template once per tile. Tiles that
 * reach the right or bottom edge are cut, and so are their texture coordinates.
 */
#include "widgets/display/TiledImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "host/core/Error.h"
#include "host/core/Trace.h"
#include "widgets/textures/Scale9Textures.h"

namespace widgets::display {

using engine::textures::Texture;
using host::Ref;

TiledImage::TiledImage(const Ref<Texture>& texture, double textureScale)
    : _originalImageWidth(std::numeric_limits<double>::quiet_NaN()),
      _originalImageHeight(std::numeric_limits<double>::quiet_NaN()) {
  setTextureScale(textureScale);
  // Must precede the size setters: it replaces the NaN tile size with the texture's frame.
  setTexture(texture);
  setWidth(_originalImageWidth * textureScale);
  setHeight(_originalImageHeight * textureScale);
}

const host::ClassInfo& TiledImage::staticClassInfo() {
  static const host::ClassInfo info("widgets.display::TiledImage", &BatchedImage::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("texture", &TiledImage::texture,
                                            &TiledImage::setTexture);
                                    });
  return info;
}
const host::ClassInfo& TiledImage::classInfo() const { return staticClassInfo(); }

void TiledImage::setTexture(const Ref<Texture>& value) {
  if (!value) throw host::ArgumentError("Texture cannot be null");
  if (_texture == value) return;
  _texture = value;
  if (!_image) {
    _image = host::make<engine::display::Image>(value);
    _image->setTouchable(false);
  } else {
    _image->setTexture(value);
    // The template was last sized for a tile of the old texture, so it returns to the natural size
    // of the new one.
    _image->readjustSize();
  }
  const host::geom::Rectangle frame = textures::textureFrame(*value);
  _originalImageWidth = frame.width;
  _originalImageHeight = frame.height;
  invalidate();
}

void TiledImage::setSmoothing(const std::string& value) {
  // Throws for an unknown mode, in which case the invalidation below is not reached.
  BatchedImage::setSmoothing(value);
  invalidate();
}

void TiledImage::rebuild(engine::display::QuadBatch&) {
  const double scale = textureScale();
  _image->setScaleY(scale);
  _image->setScaleX(scale);
  const double tw = _originalImageWidth * scale;
  const double th = _originalImageHeight * scale;
  if (!(tw > 0) || !(th > 0) || !std::isfinite(tw) || !std::isfinite(th)) return;
  const double w = width();
  const double h = height();
  const double columns = std::ceil(w / tw);
  const double rows = std::ceil(h / th);
  // NaN, infinite or non-positive counts give no tiles.
  if (!(columns >= 1) || !(rows >= 1) || !std::isfinite(columns) || !std::isfinite(rows)) return;
  const double total = columns * rows;
  const double limit = engine::display::QuadBatch::MAX_NUM_QUADS;
  // Taking the smaller value while both are doubles keeps a huge total from overflowing the cast.
  int64_t count = static_cast<int64_t>(std::min(total, limit));
  if (total > limit) {
    host::trace("TiledImage: " + host::numberToString(total) + " tiles exceed one batch; only " +
                std::to_string(count) + " are drawn.");
  }
  double x = 0, y = 0, nextX = tw, nextY = th;
  host::geom::Point coords;
  for (int64_t i = 0; i < count; ++i) {
    _image->setX(x);
    _image->setY(y);
    // With w 250 and tw 100 there are 3 columns, of widths 100, 100 and 50. At w 200 the second
    // tile has nextX equal to w and gets 200 - 100, a full tile.
    const double tileWidth = nextX >= w ? w - x : tw;
    const double tileHeight = nextY >= h ? h - y : th;
    _image->setWidth(tileWidth);
    _image->setHeight(tileHeight);
    const double u = tileWidth / tw;
    const double v = tileHeight / th;
    // Corners 1, 3 and 2 are written for every tile because the template keeps the coordinates of
    // the one before; corner 0 stays at the origin. The 50 wide tile has u 0.5.
    coords.setTo(u, 0);
    _image->setTexCoords(1, coords);
    coords.setTo(u, v);
    _image->setTexCoords(3, coords);
    coords.setTo(0, v);
    _image->setTexCoords(2, coords);
    addToBatch(*_image);
    // The same test that cut the tile ends the row, so the next tile starts at x 0, one tile
    // height lower.
    if (nextX >= w) {
      x = 0;
      nextX = tw;
      y = nextY;
      nextY += th;
    } else {
      x = nextX;
      nextX += tw;
    }
  }
}

}  // namespace widgets::display
