// One glyph of a bitmap font: its sub-texture, offsets, advance and the kerning amounts that
// apply when it follows another character.
#pragma once

#include <unordered_map>

#include "engine/textures/Texture.h"
#include "host/core/Object.h"

namespace engine::display {
class Image;
}

namespace engine::text {

class BitmapChar : public host::Object {
 public:
  BitmapChar(int id, const host::Ref<textures::Texture>& texture, double xOffset, double yOffset,
             double xAdvance);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The amount added between `charID` and this character.
  void addKerning(int charID, double amount);
  // 0 when none is stored.
  double getKerning(int charID) const;
  host::Ref<display::Image> createImage() const;

  int charID() const { return mCharID; }
  double xOffset() const { return mXOffset; }
  double yOffset() const { return mYOffset; }
  double xAdvance() const { return mXAdvance; }
  const host::Ref<textures::Texture>& texture() const { return mTexture; }
  double width() const { return mTexture->width(); }
  double height() const { return mTexture->height(); }

 private:
  host::Ref<textures::Texture> mTexture;
  int mCharID;
  double mXOffset, mYOffset, mXAdvance;
  std::unordered_map<int, double> mKernings;
};

}  // namespace engine::text
