// Fuzz target: texture-atlas XML over a texture of 256 × 256 points. Every region it names is
// found again by its name.
#include <cstddef>
#include <cstdint>

#include "Expect.h"
#include "FakeTexture.h"
#include "XmlInput.h"
#include "engine/textures/TextureAtlas.h"
#include "host/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const host::Ref<host::XML> xml = xmlOf(data, size);
  if (!xml) return 0;
  try {
    auto atlas = host::make<engine::textures::TextureAtlas>(
        host::make<texturetest::FakeTexture>(256, 256), xml);
    for (const std::string& name : atlas->getNames()) {
      expect(atlas->getTexture(name) != nullptr, "a listed name has its texture");
    }
    atlas->dispose();
  } catch (const host::Error&) {
  }
  return 0;
}
