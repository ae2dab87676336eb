// Draws the nine slices of a Scale9Textures at any size: the corners keep their size (times
// the texture scale), the edges stretch along one axis and the centre along both. When the
// image is smaller than its fixed slices, those shrink in proportion and the middle column or
// row is left out. One quad per visible slice, in one batch.
#pragma once

#include "widgets/display/SliceImage.h"
#include "widgets/textures/Scale9Textures.h"

namespace widgets::display {

class Scale9Image : public SliceImage {
 public:
  // A null textures value throws IllegalOperationError
  // "Scale9Image textures cannot be null.". The drawn size is the natural size at the scale.
  explicit Scale9Image(const host::Ref<textures::Scale9Textures>& textures,
                       double textureScale = 1);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual textures::Scale9Textures* textures() const { return _textures.get(); }
  // Keeps the drawn size; call readjustSize for the new natural size.
  virtual void setTextures(const host::Ref<textures::Scale9Textures>& value);

  // internal:
  // Drops the template image shared by all nine-slice images.
  static void resetForTests();

 protected:
  void rebuild(engine::display::QuadBatch& batch) override;

 private:
  host::Ref<textures::Scale9Textures> _textures;
};

}  // namespace widgets::display
