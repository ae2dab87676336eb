// A texture that owns one GPU texture of the engine's context: power-of-two (with room for mip
// levels) or rectangle. It is filled from a bitmap, from CTF bytes or with one colour, and can
// refill itself after the context was lost: its `onRestore` callback runs on the engine's
// "gpuContextCreate", after a new GPU texture of the same kind was made.
//
// Ownership: `dispose` releases the GPU texture and the restore callback. The callback of the
// factories holds its source (bitmap data, bytes, colour) for as long as the texture lives.
#pragma once

#include <string>

#include "engine/textures/Texture.h"
#include "host/core/Function.h"

namespace engine::core {
class Engine;
}

namespace engine::textures {

class ConcreteTexture : public Texture {
 public:
  // A scale ≤ 0 becomes 1.
  ConcreteTexture(const host::Ref<host::gpu::textures::TextureBase>& base, std::string format,
                  int width, int height, bool mipMapping, bool premultipliedAlpha,
                  bool optimizedForRenderTexture = false, double scale = 1, bool repeat = false);
  ~ConcreteTexture() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Releases the GPU texture and drops the restore callback.
  void dispose() override;
  bool repeat() const override { return mRepeat; }
  double width() const override { return mWidth / mScale; }
  double height() const override { return mHeight / mScale; }
  double nativeWidth() const override { return mWidth; }
  double nativeHeight() const override { return mHeight; }
  double scale() const override { return mScale; }
  host::gpu::textures::TextureBase* base() const override { return mBase.get(); }
  ConcreteTexture* root() const override { return const_cast<ConcreteTexture*>(this); }
  std::string format() const override { return mFormat; }
  bool mipMapping() const override { return mMipMapping; }
  bool premultipliedAlpha() const override { return mPremultipliedAlpha; }

  // uploadBitmapData of the bitmap's bitmap data.
  void uploadBitmap(const host::Ref<host::display::Bitmap>& bitmap);
  // Pads (or cuts) the bitmap to the texture's size with transparent pixels and, for a
  // power-of-two texture with mip maps, uploads every level down to 1 pixel, each drawn from
  // the full source.
  void uploadBitmapData(const host::Ref<host::display::BitmapData>& data);
  // Hands the CTF file to the GPU texture. `async` is a Function (called when the upload is
  // done, with this texture when it declares one parameter) or true (asynchronous, nobody is
  // told). A rectangle texture throws Error "This texture type does not support CTF data".
  void uploadCtfData(const host::Ref<host::utils::ByteArray>& data, int offset = 0,
                     const host::Value& async = nullptr);
  // Fills the texture with one colour (0xRRGGBB) and alpha; MissingContextError without a
  // context.
  void clear(uint32_t color = 0, double alpha = 0.0);
  bool optimizedForRenderTexture() const { return mOptimizedForRenderTexture; }
  const host::Function& onRestore() const { return mOnRestore; }
  // While the engine handles lost contexts, the callback is kept and runs after each new
  // context; otherwise nothing is kept.
  void setOnRestore(const host::Function& value);

  // internal:
  // A new GPU texture of the same kind, size and format on the current context; the old one
  // belonged to the lost context and is not disposed.
  void createBase();

 private:
  void onContextCreated();
  void stopListening();

  host::Ref<host::gpu::textures::TextureBase> mBase;
  std::string mFormat;
  int mWidth;
  int mHeight;
  bool mMipMapping;
  bool mPremultipliedAlpha;
  bool mOptimizedForRenderTexture;
  double mScale;
  bool mRepeat;
  host::Function mOnRestore;
  bool mDataUploaded = false;
  // The engine whose "gpuContextCreate" this texture listens to.
  host::Weak<core::Engine> mListenedEngine;
  host::Function mReadyListener;
};

}  // namespace engine::textures
