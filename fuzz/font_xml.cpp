// Fuzz target: bitmap-font XML over a texture of 256 × 256 points, then a layout of a line of
// text with kerning in a box.
#include <cstddef>
#include <cstdint>

#include "FakeTexture.h"
#include "XmlInput.h"
#include "engine/text/BitmapFont.h"
#include "host/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const host::Ref<host::XML> xml = xmlOf(data, size);
  if (!xml) return 0;
  try {
    auto font =
        host::make<engine::text::BitmapFont>(host::make<texturetest::FakeTexture>(256, 256), xml);
    font->arrangeChars(300, 120, "AVA To\tkern\nWay 0123");
    font->dispose();
  } catch (const host::Error&) {
  }
  return 0;
}
