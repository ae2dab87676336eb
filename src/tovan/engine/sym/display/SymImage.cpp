/*
 * Passes the texture on to the engine image and describes the class as a child of Image.
 */
#include "tovan/engine/sym/display/SymImage.h"

#include "host/core/ClassInfo.h"

namespace tovan::engine::sym::display {

SymImage::SymImage(const host::Ref<::engine::textures::Texture>& texture) : Image(texture) {}

// One description serves all instances; it is built on the first call.
const host::ClassInfo& SymImage::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.display::SymImage",
                                    &Image::staticClassInfo());
  return info;
}
const host::ClassInfo& SymImage::classInfo() const { return staticClassInfo(); }

}  // namespace tovan::engine::sym::display
