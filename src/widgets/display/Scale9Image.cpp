/*
 * Lays out up to nine slices as a grid of three columns and three rows, drawn through one shared
 * template image. setTextures takes the frame and invalidates; at validation rebuild turns the
 * grid rectangle into column widths and row heights, then adds each slice that has an extent on
 * both axes. The drawn size changes the centre first, and the borders only when they no longer
 * fit.
 */
#include "widgets/display/Scale9Image.h"

#include "engine/display/Image.h"
#include "host/errors/IllegalOperationError.h"

namespace widgets::display {

using engine::textures::Texture;
using host::Ref;

namespace {
// The template of every slice of every nine-slice image; made by the first validation.
Ref<engine::display::Image>& scale9HelperImage() {
  static Ref<engine::display::Image> image;
  return image;
}
}  // namespace

Scale9Image::Scale9Image(const Ref<textures::Scale9Textures>& textures, double textureScale) {
  setTextures(textures);
  setTextureScale(textureScale);
  readjustSize();
}

const host::ClassInfo& Scale9Image::staticClassInfo() {
  // The parent is BatchedImage because SliceImage declares no class info of its own.
  static const host::ClassInfo info(
      "widgets.display::Scale9Image", &BatchedImage::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("textures", &Scale9Image::textures, &Scale9Image::setTextures);
      });
  return info;
}
const host::ClassInfo& Scale9Image::classInfo() const { return staticClassInfo(); }

void Scale9Image::resetForTests() { scale9HelperImage() = nullptr; }

void Scale9Image::setTextures(const Ref<textures::Scale9Textures>& value) {
  if (!value) throw host::errors::IllegalOperationError("Scale9Image textures cannot be null.");
  if (_textures == value) return;
  _textures = value;
  takeFrame(*value->texture());
}

void Scale9Image::rebuild(engine::display::QuadBatch&) {
  Ref<engine::display::Image>& image = scale9HelperImage();
  if (!image) image = host::make<engine::display::Image>(Ref<Texture>(_textures->middleCenter()));
  const host::geom::Rectangle& grid = _textures->scale9Grid();
  const double s = textureScale();
  double left = grid.x * s;
  double right = (frame().width - grid.x - grid.width) * s;
  double top = grid.y * s;
  double bottom = (frame().height - grid.y - grid.height) * s;
  const double w = width();
  const double h = height();
  // Shrinks left and right in place, so the arrays below must be filled afterwards. With frame
  // width 100, grid x 20, grid width 60 and scale 2, both sides are 40: a drawn width of 300
  // leaves 220 for the centre, while 60 gives sides of 30 and no centre.
  const double centerWidth = fitEnds(left, right, w);
  const double middleHeight = fitEnds(top, bottom, h);
  Texture* const slices[3][3] = {
      {_textures->topLeft(), _textures->topCenter(), _textures->topRight()},
      {_textures->middleLeft(), _textures->middleCenter(), _textures->middleRight()},
      {_textures->bottomLeft(), _textures->bottomCenter(), _textures->bottomRight()}};
  const double columnWidths[3] = {left, centerWidth, right};
  const double rowHeights[3] = {top, middleHeight, bottom};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (!(columnWidths[column] > 0) || !(rowHeights[row] > 0)) continue;
      showSlice(*image, slices[row][column]);
      image->setWidth(columnWidths[column]);
      image->setHeight(rowHeights[row]);
      // Needs the width set above: the left column is placed by its right edge, so that it meets
      // the centre at left. The right column starts at w - right, which is 260 in the wide
      // example.
      image->setX(column == 0 ? left - image->width() : column == 1 ? left : w - right);
      image->setY(row == 0 ? top - image->height() : row == 1 ? top : h - bottom);
      addToBatch(*image);
    }
  }
}

}  // namespace widgets::display
