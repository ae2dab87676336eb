/*
 * Adds a mip chain to the shared texture base and fills it from bitmaps, one level a call, or from
 * a CTF image, as many levels as it holds. Both paths check their input against the texture before
 * the device receives pixels. An asynchronous upload differs only in the event queued afterwards.
 */
#include "host/gpu/textures/Texture.h"

#include "host/core/RuntimeErrors.h"
#include "host/display/BitmapData.h"
#include "host/events/Event.h"
#include "host/gpu/CtfImage.h"
#include "host/gpu/GpuErrors.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/ByteArray.h"

namespace host::gpu::textures {

const ClassInfo& Texture::staticClassInfo() {
  static const ClassInfo info("host.gpu.textures::Texture", &TextureBase::staticClassInfo());
  return info;
}

const ClassInfo& Texture::classInfo() const { return staticClassInfo(); }

Texture::Texture(GpuContext* context, DeviceId id, int width, int height, std::string format)
    : TextureBase(
          context, id, width, height,
          [&] {
            // Counts halvings of the longer side until it reaches zero: 256x64 gives 9 levels, 0
            // to 8, the last being 1x1.
            int levels = 1;
            while ((std::max(width, height) >> levels) > 0) ++levels;
            return levels;
          }(),
          std::move(format)) {}

void Texture::uploadFromBitmapData(const Ref<display::BitmapData>& source, uint32_t miplevel) {
  const display::BitmapData& bitmap = *notNull(source.get());
  // The result is unused; asking for the device here puts any error it raises ahead of the level
  // check.
  resource().device();
  if (miplevel >= uint32_t(levels()))
    throw gpu_errors::outOfRange("Mip level", miplevel, "0.." + std::to_string(levels() - 1));
  uploadBitmapLevel(bitmap, int(miplevel));
}

void Texture::uploadCompressedTextureFromByteArray(const utils::ByteArray& data,
                                                   uint32_t byteArrayOffset, bool async) {
  // Runs before the `async` test, so data that throws queues no event.
  uploadCompressed(data.bytes(), byteArrayOffset);
  if (!async) return;
  // The queue holds the texture until its event is out, as the runtime keeps its
  // own operations alive until they finish.
  runtime::RunLoop::schedule(runtime::RunLoop::now(), [texture = Ref<Texture>(this)] {
    texture->dispatchEvent(make<events::Event>(std::string(TEXTURE_READY)));
  });
}

void Texture::uploadCompressed(std::span<const uint8_t> data, size_t offset) {
  GpuDevice& device = resource().device();
  // An offset equal to the size passes and hands `readCtf` an empty span.
  if (offset > data.size())
    throw gpu_errors::outOfRange("Offset", double(offset), "0.." + std::to_string(data.size()));
  const CtfImage image = readCtf(data.subspan(offset));
  if (image.width != width() || image.height != height() || image.format != format())
    throw gpu_errors::invalidTextureData(
        "a " + std::to_string(image.width) + "x" + std::to_string(image.height) + " \"" +
        image.format + "\" CTF image does not fit a " + std::to_string(width()) + "x" +
        std::to_string(height()) + " \"" + format() + "\" texture");
  // Each side halves on its own and stops at 1: an 8x2 texture takes 8x2, 4x1, 2x1 and 1x1.
  for (size_t n = 0; n < image.levels.size(); ++n)
    device.uploadTexture(resource().id(), int(n), std::max(1, width() >> n),
                         std::max(1, height() >> n), image.levels[n]);
}

}  // namespace host::gpu::textures
