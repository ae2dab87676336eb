// Makes images of one image symbol: all share the symbol's region texture,
// with the pivot at the symbol's origin and the symbol as their name.
#pragma once

#include <string>

#include "engine/textures/Texture.h"
#include "host/geom/Point.h"
#include "reel/display/SymbolCreator.h"

namespace reel::display {

class ImageCreator : public SymbolCreator {
 public:
  ImageCreator(host::Ref<engine::textures::Texture> texture, host::geom::Point origin,
               std::string symbol);
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  host::Ref<engine::display::DisplayObject> create(Library& library) override;

  host::Ref<engine::textures::Texture> texture;
  host::geom::Point origin;
  std::string symbol;
};

}  // namespace reel::display
