// What the nine- and three-slice images share beyond the batch: the untrimmed frame of the
// sliced texture, which gives their natural size.
#pragma once

#include "engine/display/Image.h"
#include "widgets/display/BatchedImage.h"

namespace widgets::display {

class SliceImage : public BatchedImage {
 public:
  // width = frame width × texture scale, then height likewise.
  virtual void readjustSize();

 protected:
  SliceImage() = default;

  // Takes the frame of the newly sliced texture and invalidates.
  void takeFrame(const engine::textures::Texture& texture);
  const host::geom::Rectangle& frame() const { return _frame; }
  // Fixed end slices that do not fit `size` shrink in proportion to fill it; returns what is
  // left for the stretched middle (0 after shrinking).
  static double fitEnds(double& first, double& last, double size);
  // Gives the template one slice: its texture and natural size.
  static void showSlice(engine::display::Image& image, engine::textures::Texture* slice);

 private:
  host::geom::Rectangle _frame;
};

}  // namespace widgets::display
