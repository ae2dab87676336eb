// A texture cut into a three-by-three grid by a grid rectangle (the centre slice): nine
// sub-textures sharing the texture's storage. Slices at trimmed edges get their own frames,
// so each keeps the size it had in the untrimmed image. Complete when constructed.
//
// Ownership: holds the texture without owning it; the texture must outlive the slices' use.
#pragma once

#include "engine/textures/Texture.h"
#include "host/core/ClassInfo.h"
#include "host/geom/Rectangle.h"

namespace widgets::textures {

class Scale9Textures : public host::Object {
 public:
  static constexpr const char* ZERO_WIDTH_ERROR =
      "The width of the scale9Grid must be greater than zero.";
  static constexpr const char* ZERO_HEIGHT_ERROR =
      "The height of the scale9Grid must be greater than zero.";
  static constexpr const char* SUM_X_REGIONS_ERROR =
      "The combined x position and width of the scale9Grid must not be greater than the "
      "texture width.";
  static constexpr const char* SUM_Y_REGIONS_ERROR =
      "The combined y position and height of the scale9Grid must not be greater than the "
      "texture height.";
  static constexpr const char* NULL_GRID_ERROR = "The scale9Grid cannot be null.";
  static constexpr const char* NEGATIVE_POSITION_ERROR =
      "The x and y of the scale9Grid must be numbers not below zero.";
  static constexpr const char* NULL_TEXTURE_ERROR = "Texture cannot be null";

  // The grid is given in the texture's pixels. ArgumentError for a null texture or grid, a
  // grid whose width or height is not greater than zero (NaN included), a negative or NaN
  // position, or a grid that reaches past the texture.
  Scale9Textures(const host::Ref<engine::textures::Texture>& texture,
                 const host::geom::Rectangle* scale9Grid);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  engine::textures::Texture* texture() const { return _texture.get(); }
  // In points of the texture.
  const host::geom::Rectangle& scale9Grid() const { return _scale9Grid; }
  engine::textures::Texture* topLeft() const { return _topLeft.get(); }
  engine::textures::Texture* topCenter() const { return _topCenter.get(); }
  engine::textures::Texture* topRight() const { return _topRight.get(); }
  engine::textures::Texture* middleLeft() const { return _middleLeft.get(); }
  engine::textures::Texture* middleCenter() const { return _middleCenter.get(); }
  engine::textures::Texture* middleRight() const { return _middleRight.get(); }
  engine::textures::Texture* bottomLeft() const { return _bottomLeft.get(); }
  engine::textures::Texture* bottomCenter() const { return _bottomCenter.get(); }
  engine::textures::Texture* bottomRight() const { return _bottomRight.get(); }

 private:
  host::Ref<engine::textures::Texture> _texture;
  host::geom::Rectangle _scale9Grid;
  host::Ref<engine::textures::Texture> _topLeft, _topCenter, _topRight;
  host::Ref<engine::textures::Texture> _middleLeft, _middleCenter, _middleRight;
  host::Ref<engine::textures::Texture> _bottomLeft, _bottomCenter, _bottomRight;
};

// The reference frame of a texture: its trim frame, or (0, 0, width, height).
host::geom::Rectangle textureFrame(const engine::textures::Texture& texture);

}  // namespace widgets::textures
