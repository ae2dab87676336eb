// The image built from an "s9" symbol: the texture cut by a grid into three columns and
// three rows of images; resizing keeps the corners, stretches the edges in one direction and
// the centre in both. `width` and `height` are the nominal sizes last set, whatever the
// sprite's own scale. A grid reaching outside the texture is clamped into it (traced).
#pragma once

#include <array>
#include <string>

#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "host/geom/Rectangle.h"

namespace tovan::engine::sym::display {

class SymScale9Image : public ::engine::display::Sprite {
 public:
  // A null texture throws the null-reference error. `symbolName` (the classLink) names the
  // symbol in the trace line of a clamped grid.
  SymScale9Image(const host::Ref<::engine::textures::Texture>& texture,
                 const host::geom::Rectangle& scale9Grid, std::string_view symbolName = {});

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::string classLink;

  virtual ::engine::textures::Texture* texture() const { return _texture.get(); }
  const host::geom::Rectangle& scale9Grid() const { return _scale9Grid; }
  // Slice i, row by row from the top left (0 … 8).
  ::engine::display::Image* slice(int i) const { return _images[i].get(); }

  double width() const override { return _width; }
  // Sizes the middle column to value − left border − the right column's current width and
  // moves the right column after it; nothing is clamped (a small size mirrors the middle).
  void setWidth(double value) override;
  double height() const override { return _height; }
  void setHeight(double value) override;

 protected:
  virtual void init();

 private:
  host::Ref<::engine::textures::Texture> _texture;
  host::geom::Rectangle _scale9Grid;
  std::array<host::Ref<::engine::display::Image>, 9> _images;
  double _width;
  double _height;
};

}  // namespace tovan::engine::sym::display
