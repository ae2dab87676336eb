// The base of the GPU textures of a GpuContext. Every format is held as 8-bit RGBA;
// rows are stored top row first, so texture coordinate (0, 0) is the top-left pixel
// of what was uploaded or drawn into the texture. A texture dispatches
// "textureReady" after an asynchronous upload.
#pragma once

#include <string>

#include <string_view>

#include "host/core/ClassInfo.h"
#include "host/events/EventDispatcher.h"
#include "host/gpu/GpuResource.h"

namespace host::display {
class BitmapData;
}

namespace host::gpu::textures {

class TextureBase : public events::EventDispatcher {
 public:
  static constexpr std::string_view TEXTURE_READY = "textureReady";

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  void dispose();

  // internal:
  GpuResource& resource() { return resource_; }
  const GpuResource& resource() const { return resource_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int levels() const { return levels_; }
  const std::string& format() const { return format_; }
  // Uploads level 0 from a bitmap that may be smaller than the texture: the bitmap fills the
  // top-left corner, the rest of the level is clear. Saves padding the bitmap to size first.
  void uploadPaddedBitmap(const display::BitmapData& source);

 protected:
  TextureBase(GpuContext* context, DeviceId id, int width, int height, int levels,
              std::string format);
  // Uploads the bitmap's top-left corner of the level's size, premultiplied.
  void uploadBitmapLevel(const display::BitmapData& source, int level);

 private:
  void upload(const display::BitmapData& source, int level, int width, int height);

  GpuResource resource_;
  int width_, height_, levels_;
  std::string format_;
};

}  // namespace host::gpu::textures
