// The creation settings of a texture, as the generic factory and the asset manager use them.
#pragma once

#include <string>

#include "host/core/Function.h"
#include "host/core/Object.h"

namespace engine::textures {

class TextureOptions : public host::Object {
 public:
  // The scale is stored as given here; the setter replaces one that is not > 0.
  explicit TextureOptions(double scale = 1.0, bool mipMapping = false, std::string format = "bgra",
                          bool repeat = false);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  host::Ref<TextureOptions> clone() const;

  double scale() const { return mScale; }
  // A value that is not > 0 becomes the engine's content scale factor.
  void setScale(double value);
  const std::string& format() const { return mFormat; }
  void setFormat(std::string value) { mFormat = std::move(value); }
  bool mipMapping() const { return mMipMapping; }
  void setMipMapping(bool value) { mMipMapping = value; }
  bool optimizeForRenderToTexture() const { return mOptimizeForRenderToTexture; }
  void setOptimizeForRenderToTexture(bool value) { mOptimizeForRenderToTexture = value; }
  bool repeat() const { return mRepeat; }
  void setRepeat(bool value) { mRepeat = value; }
  // Called when an asynchronous CTF upload is done.
  const host::Function& onReady() const { return mOnReady; }
  void setOnReady(host::Function value) { mOnReady = std::move(value); }

 private:
  double mScale;
  std::string mFormat;
  bool mMipMapping;
  bool mOptimizeForRenderToTexture = false;
  host::Function mOnReady;
  bool mRepeat;
};

}  // namespace engine::textures
