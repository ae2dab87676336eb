/*
 * Gives the slice images their natural size from the stored frame and splits a drawn length
 * between two fixed ends and a stretched middle.
 */
#include "widgets/display/SliceImage.h"

#include "widgets/textures/Scale9Textures.h"

namespace widgets::display {

void SliceImage::readjustSize() {
  setWidth(_frame.width * textureScale());
  setHeight(_frame.height * textureScale());
}

void SliceImage::takeFrame(const engine::textures::Texture& texture) {
  _frame = textures::textureFrame(texture);
  invalidate();
}

double SliceImage::fitEnds(double& first, double& last, double size) {
  // Ends of 60 and 30 in a size of 45 get factor 0.5 and become 30 and 15.
  if (first + last > size) {
    const double factor = size / (first + last);
    first *= factor;
    last *= factor;
    return 0;
  }
  return size - first - last;
}

void SliceImage::showSlice(engine::display::Image& image, engine::textures::Texture* slice) {
  image.setTexture(host::Ref<engine::textures::Texture>(slice));
  image.readjustSize();
}

}  // namespace widgets::display
