/*
 * Stores one glyph's metrics and the kerning amounts keyed by the character before it, which a
 * layout reads while it moves its pen; images made from the glyph share its texture.
 */
#include "engine/text/BitmapChar.h"

#include "engine/display/Image.h"
#include "host/core/ClassInfo.h"

namespace engine::text {

BitmapChar::BitmapChar(int id, const host::Ref<textures::Texture>& texture, double xOffset,
                       double yOffset, double xAdvance)
    : mTexture(texture), mCharID(id), mXOffset(xOffset), mYOffset(yOffset), mXAdvance(xAdvance) {}

const host::ClassInfo& BitmapChar::staticClassInfo() {
  static const host::ClassInfo info("engine.text::BitmapChar", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& BitmapChar::classInfo() const { return staticClassInfo(); }

// A second amount for the same preceding character replaces the first.
void BitmapChar::addKerning(int charID, double amount) { mKernings[charID] = amount; }

double BitmapChar::getKerning(int charID) const {
  auto it = mKernings.find(charID);
  return it == mKernings.end() ? 0.0 : it->second;
}

host::Ref<display::Image> BitmapChar::createImage() const {
  return host::make<display::Image>(mTexture);
}

}  // namespace engine::text
