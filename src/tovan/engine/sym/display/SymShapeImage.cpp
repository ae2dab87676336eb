/*
 * Sets up a TiledImage with the texture's scale and no smoothing, leaving the tiling to the base
 * class.
 */
#include "tovan/engine/sym/display/SymShapeImage.h"

#include "engine/textures/Texture.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"

namespace tovan::engine::sym::display {

// The null check sits in the base initialiser because the texture's scale is read there, before
// the body runs.
SymShapeImage::SymShapeImage(const host::Ref<::engine::textures::Texture>& texture)
    : TiledImage(texture, host::notNull(texture.get())->scale()) {
  setSmoothing("none");
}

const host::ClassInfo& SymShapeImage::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.display::SymShapeImage",
                                    &TiledImage::staticClassInfo());
  return info;
}
const host::ClassInfo& SymShapeImage::classInfo() const { return staticClassInfo(); }

}  // namespace tovan::engine::sym::display
