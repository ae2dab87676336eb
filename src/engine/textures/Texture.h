// The texture model: what every image, batch, font, filter and particle system draws with.
// A texture has a size in points (`width`, `height`) and in pixels (`nativeWidth`,
// `nativeHeight`), `scale` being pixels per point. ConcreteTexture owns one GPU texture;
// SubTexture shows a region of another texture. The static factories turn bitmaps, CTF bytes,
// colours and embedded assets into textures.
//
// Ownership: textures are released only by explicit `dispose`; images never dispose theirs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/core/Value.h"
#include "host/geom/Rectangle.h"

namespace host::display {
class Bitmap;
class BitmapData;
}  // namespace host::display
namespace host::gpu::textures {
class TextureBase;
}
namespace host::utils {
class ByteArray;
}
namespace engine::utils {
class VertexData;
}

namespace engine::textures {

class ConcreteTexture;
class TextureOptions;

class Texture : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Releases the texture's resources.
  virtual void dispose() {}
  // Maps the texture coordinates of `count` vertices from `vertexID` into this texture's region.
  virtual void adjustVertexData(utils::VertexData& vertexData, int vertexID, int count);
  // The same on a plain list of u, v pairs, `stride` numbers apart; count -1: all to the end.
  virtual void adjustTexCoords(std::vector<double>& texCoords, int startIndex = 0, int stride = 0,
                               int count = -1);
  // The trim frame, or null.
  virtual const host::geom::Rectangle* frame() const { return nullptr; }
  virtual bool repeat() const { return false; }
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  virtual double nativeWidth() const { return 0; }
  virtual double nativeHeight() const { return 0; }
  virtual double scale() const { return 1.0; }
  // The GPU texture.
  virtual host::gpu::textures::TextureBase* base() const { return nullptr; }
  // The concrete texture at the bottom of a chain of sub-textures.
  virtual ConcreteTexture* root() const { return nullptr; }
  virtual std::string format() const { return "bgra"; }
  virtual bool mipMapping() const { return false; }
  virtual bool premultipliedAlpha() const { return false; }

  // A sub-texture that does not own its parent.
  static host::Ref<Texture> fromTexture(const host::Ref<Texture>& texture,
                                        const host::geom::Rectangle* region = nullptr,
                                        const host::geom::Rectangle* frame = nullptr,
                                        bool rotated = false);

 protected:
  Texture() = default;
};

}  // namespace engine::textures
