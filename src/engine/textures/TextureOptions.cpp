/*
 * Registers the texture settings with the host's class system by property name, and copies or
 * corrects them. Access by name goes through the same getters and setters that C++ callers use, so
 * a scale set by name is corrected as well. The constructor stores its scale unchanged, which lets
 * a copy keep the exact value of its source.
 */
#include "engine/textures/TextureOptions.h"

#include "engine/core/Engine.h"
#include "host/core/ClassInfo.h"

namespace engine::textures {

TextureOptions::TextureOptions(double scale, bool mipMapping, std::string format, bool repeat)
    : mScale(scale), mFormat(std::move(format)), mMipMapping(mipMapping), mRepeat(repeat) {}

const host::ClassInfo& TextureOptions::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.textures::TextureOptions", &host::Object::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("scale", &TextureOptions::scale, &TextureOptions::setScale);
        t.add("format", &TextureOptions::format, &TextureOptions::setFormat);
        t.add("mipMapping", &TextureOptions::mipMapping, &TextureOptions::setMipMapping);
        t.add("optimizeForRenderToTexture", &TextureOptions::optimizeForRenderToTexture,
              &TextureOptions::setOptimizeForRenderToTexture);
        t.add("repeat", &TextureOptions::repeat, &TextureOptions::setRepeat);
        t.add("onReady", &TextureOptions::onReady, &TextureOptions::setOnReady);
      });
  return info;
}

const host::ClassInfo& TextureOptions::classInfo() const { return staticClassInfo(); }

host::Ref<TextureOptions> TextureOptions::clone() const {
  auto copy = host::make<TextureOptions>(mScale, mMipMapping, mFormat, mRepeat);
  // The constructor has no parameters for these two; without the assignments a copy would fall
  // back to false and an empty callback.
  copy->mOptimizeForRenderToTexture = mOptimizeForRenderToTexture;
  copy->mOnReady = mOnReady;
  return copy;
}

void TextureOptions::setScale(double value) {
  // NaN fails the comparison too and is replaced like zero.
  mScale = value > 0 ? value : core::Engine::currentContentScaleFactor();
}

}  // namespace engine::textures
