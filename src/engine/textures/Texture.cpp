#include "engine/textures/Texture.h"

#include "engine/textures/SubTexture.h"
#include "host/core/ClassInfo.h"

namespace engine::textures {

const host::ClassInfo& Texture::staticClassInfo() {
  static const host::ClassInfo info("engine.textures::Texture", &host::Object::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("width", &Texture::width);
                                      t.add("height", &Texture::height);
                                      t.add("nativeWidth", &Texture::nativeWidth);
                                      t.add("nativeHeight", &Texture::nativeHeight);
                                      t.add("scale", &Texture::scale);
                                      t.add("repeat", &Texture::repeat);
                                      t.add("format", &Texture::format);
                                      t.add("mipMapping", &Texture::mipMapping);
                                      t.add("premultipliedAlpha", &Texture::premultipliedAlpha);
                                    });
  return info;
}

const host::ClassInfo& Texture::classInfo() const { return staticClassInfo(); }

void Texture::adjustVertexData(utils::VertexData&, int, int) {}

void Texture::adjustTexCoords(std::vector<double>&, int, int, int) {}

host::Ref<Texture> Texture::fromTexture(const host::Ref<Texture>& texture,
                                        const host::geom::Rectangle* region,
                                        const host::geom::Rectangle* frame, bool rotated) {
  return host::make<SubTexture>(texture, region, false, frame, rotated);
}

}  // namespace engine::textures
