// The image built from a "shapeImg" symbol: its texture tiled over the size it is given, at
// the texture's own scale and with nearest-texel sampling so the tile edges stay sharp.
#pragma once

#include <string>

#include "widgets/display/TiledImage.h"

namespace tovan::engine::sym::display {

class SymShapeImage : public ::widgets::display::TiledImage {
 public:
  // A null texture throws the null-reference error.
  explicit SymShapeImage(const host::Ref<::engine::textures::Texture>& texture);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::string classLink;
};

}  // namespace tovan::engine::sym::display
