// Draws the three bands of a Scale3Textures at any size: the end caps keep their proportions
// at the drawn cross size and only the middle band stretches; caps that do not fit shrink in
// proportion and the middle band is left out. One quad per visible band, in one batch.
#pragma once

#include "widgets/display/SliceImage.h"
#include "widgets/textures/Scale3Textures.h"

namespace widgets::display {

class Scale3Image : public SliceImage {
 public:
  // A null textures value throws IllegalOperationError "Scale3Image textures cannot be
  // null.". The drawn size is the natural size at the texture scale.
  explicit Scale3Image(const host::Ref<textures::Scale3Textures>& textures,
                       double textureScale = 1);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual textures::Scale3Textures* textures() const { return _textures.get(); }
  virtual void setTextures(const host::Ref<textures::Scale3Textures>& value);

  // internal:
  static void resetForTests();

 protected:
  void rebuild(engine::display::QuadBatch& batch) override;

 private:
  void addBand(engine::textures::Texture* band, double x, double y, double w, double h);

  host::Ref<textures::Scale3Textures> _textures;
};

}  // namespace widgets::display
