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

  // By the data's type: BitmapData (the Bitmap's for a Bitmap) or ByteArray (CTF bytes); an
  // embedded asset class goes to fromEmbeddedAsset;
  // anything else throws ArgumentError "Unsupported 'data' type: " and its class name. Without
  // options: scale 1, no mip maps, "bgra", no repeat.
  static host::Ref<Texture> fromData(const host::Value& data,
                                     const TextureOptions* options = nullptr);
  // From an embedded asset class: its instances are a Bitmap or a ByteArray (CTF bytes); any
  // other kind throws ArgumentError "Invalid asset type: " and the class name. After a lost
  // context the texture refills itself from a fresh instance.
  static host::Ref<Texture> fromEmbeddedAsset(const host::ClassInfo& assetClass,
                                              bool mipMapping = true,
                                              bool optimizeForRenderToTexture = false,
                                              double scale = 1, std::string_view format = "bgra",
                                              bool repeat = false);
  // fromBitmapData of the bitmap's bitmap data.
  static host::Ref<Texture> fromBitmap(const host::Ref<host::display::Bitmap>& bitmap,
                                       bool generateMipMaps = true,
                                       bool optimizeForRenderToTexture = false, double scale = 1,
                                       std::string_view format = "bgra", bool repeat = false);
  // Uploaded bitmap data; refills itself from the same bitmap data after a lost context.
  static host::Ref<Texture> fromBitmapData(const host::Ref<host::display::BitmapData>& data,
                                           bool generateMipMaps = true,
                                           bool optimizeForRenderToTexture = false,
                                           double scale = 1, std::string_view format = "bgra",
                                           bool repeat = false);
  // A power-of-two texture of the CTF file's size and format. With `async` the upload ends
  // later, then `async` is called (with the texture when it declares one parameter).
  static host::Ref<Texture> fromCtfData(const host::Ref<host::utils::ByteArray>& data,
                                        double scale = 1, bool useMipMaps = true,
                                        const host::Function& async = {}, bool repeat = false);
  // A texture filled with one colour; `color` is 0xAARRGGBB.
  static host::Ref<Texture> fromColor(double width, double height, uint32_t color = 0xFFFFFFFF,
                                      bool optimizeForRenderToTexture = false, double scale = -1,
                                      std::string_view format = "bgra");
  // An uninitialised texture of the given size in points. A rectangle texture when allowed (no
  // mip maps, no repeat, not the constrained profile, not compressed); otherwise power-of-two
  // sizes, wrapped in a sub-texture of the requested size when they differ. A scale ≤ 0 is
  // the engine's content scale factor. MissingContextError without a context.
  static host::Ref<Texture> empty(double width, double height, bool premultipliedAlpha = true,
                                  bool mipMapping = true, bool optimizeForRenderToTexture = false,
                                  double scale = -1, std::string_view format = "bgra",
                                  bool repeat = false);
  // A sub-texture that does not own its parent.
  static host::Ref<Texture> fromTexture(const host::Ref<Texture>& texture,
                                        const host::geom::Rectangle* region = nullptr,
                                        const host::geom::Rectangle* frame = nullptr,
                                        bool rotated = false);

  // internal:
  // A texture whose base() and repeat() always answer as this texture's (for a sub-texture,
  // the concrete texture at the bottom of its chain; else the texture itself), so that a
  // batch's state test tells two textures alike with one comparison instead of two calls
  // each. Null where the GPU texture may change between two draws (a render texture swapping
  // its buffers, and the regions of one): those are always asked.
  const Texture* stateTwin() const { return mStateTwin; }

 protected:
  Texture() = default;
  // Called by a class whose base() and repeat() are those of `twin`. A subclass that answers
  // base() or repeat() otherwise than the class it derives from sets it again.
  void setStateTwin(const Texture* twin) { mStateTwin = twin; }

 private:
  const Texture* mStateTwin = this;
};

}  // namespace engine::textures
