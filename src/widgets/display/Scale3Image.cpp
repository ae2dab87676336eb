/*
 * Fills a quad batch with up to three bands, drawn one after another through one shared template
 * image. setTextures stores the set, takes its frame and invalidates; validation later calls
 * rebuild, which works out the band sizes and hands each visible band to addBand. The texture
 * scale enters only through the natural size set by readjustSize, because rebuild scales the caps
 * by the drawn cross size instead.
 */
#include "widgets/display/Scale3Image.h"

#include "engine/display/Image.h"
#include "host/errors/IllegalOperationError.h"

namespace widgets::display {

using engine::textures::Texture;
using host::Ref;

namespace {
// The template of every band of every three-slice image; made by the first validation.
Ref<engine::display::Image>& helperImage() {
  static Ref<engine::display::Image> image;
  return image;
}
}  // namespace

Scale3Image::Scale3Image(const Ref<textures::Scale3Textures>& textures, double textureScale) {
  setTextures(textures);
  setTextureScale(textureScale);
  // Runs last because it multiplies the frame taken by setTextures by the scale just stored.
  readjustSize();
}

const host::ClassInfo& Scale3Image::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.display::Scale3Image", &BatchedImage::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("textures", &Scale3Image::textures, &Scale3Image::setTextures);
      });
  return info;
}
const host::ClassInfo& Scale3Image::classInfo() const { return staticClassInfo(); }

void Scale3Image::resetForTests() { helperImage() = nullptr; }

void Scale3Image::setTextures(const Ref<textures::Scale3Textures>& value) {
  if (!value) throw host::errors::IllegalOperationError("Scale3Image textures cannot be null.");
  if (_textures == value) return;
  _textures = value;
  takeFrame(*value->texture());
}

void Scale3Image::addBand(Texture* band, double x, double y, double w, double h) {
  Ref<engine::display::Image>& image = helperImage();
  // The template still carries the previous band, so showSlice first gives it the new texture and
  // natural size; the drawn size must be set after that.
  showSlice(*image, band);
  image->setX(x);
  image->setY(y);
  image->setWidth(w);
  image->setHeight(h);
  addToBatch(*image);
}

void Scale3Image::rebuild(engine::display::QuadBatch&) {
  if (!helperImage())
    helperImage() = host::make<engine::display::Image>(Ref<Texture>(_textures->second()));
  const bool vertical = _textures->direction() == textures::Scale3Textures::DIRECTION_VERTICAL;
  // Along the bands and across them.
  const double length = vertical ? height() : width();
  const double cross = vertical ? width() : height();
  const double frameLength = vertical ? frame().height : frame().width;
  const double frameCross = vertical ? frame().width : frame().height;
  // A frame without extent across gives no caps to scale.
  if (!(frameCross > 0) || !(cross > 0)) return;
  const double factor = cross / frameCross;
  double first = factor * _textures->firstRegionSize();
  double third =
      factor * (frameLength - _textures->firstRegionSize() - _textures->secondRegionSize());
  // A horizontal 100 × 20 frame with regions 30 and 40, drawn at 300 × 40, has factor 2, caps of
  // 60 and a middle of 180. At length 90 the caps shrink to 45 each and the middle is 0.
  const double middle = fitEnds(first, third, length);
  Texture* const bands[3] = {_textures->first(), _textures->second(), _textures->third()};
  // Read only after fitEnds, which may have shrunk both caps in place.
  const double starts[3] = {0, first, length - third};
  const double sizes[3] = {first, middle, third};
  for (int i = 0; i < 3; ++i) {
    if (!(sizes[i] > 0)) continue;
    if (vertical)
      addBand(bands[i], 0, starts[i], cross, sizes[i]);
    else
      addBand(bands[i], starts[i], 0, sizes[i], cross);
  }
}

}  // namespace widgets::display
