// Covers an area of any size with copies of one texture laid edge to edge from the top-left
// corner, one quad per tile in one batch; the tiles at the right and bottom edges are cut
// short with their texture coordinates cut in proportion. Tile size = the texture's frame (or
// size) times the texture scale.
//
// A tile size that is not positive and finite gives no tiles; more tiles than one batch holds
// are cut to that number (rows from the top), with a trace line.
#pragma once

#include "engine/display/Image.h"
#include "widgets/display/BatchedImage.h"

namespace widgets::display {

class TiledImage : public BatchedImage {
 public:
  // A null texture throws ArgumentError "Texture cannot be null". The covered size starts
  // as one tile.
  explicit TiledImage(const host::Ref<engine::textures::Texture>& texture, double textureScale = 1);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual engine::textures::Texture* texture() const { return _texture.get(); }
  // Keeps the covered size; the tile size follows the new texture.
  virtual void setTexture(const host::Ref<engine::textures::Texture>& value);
  // Checks the mode, then invalidates even when it is unchanged.
  void setSmoothing(const std::string& value) override;

 protected:
  void rebuild(engine::display::QuadBatch& batch) override;

 private:
  host::Ref<engine::textures::Texture> _texture;
  host::Ref<engine::display::Image> _image;
  double _originalImageWidth;
  double _originalImageHeight;
};

}  // namespace widgets::display
