/*
 * Supplies the neutral defaults of the texture base class and the factories that create, fill and
 * restore textures. Colours and bitmaps go through empty(), which picks the kind and size of GPU
 * texture, and then fill the texture's root, since the returned texture may be a sub-texture. CTF
 * bytes take their own path because their size and format come from the data. The filling
 * factories then set a restore callback on the root that repeats the fill after a lost context.
 * Creating a GPU texture needs a current context.
 */
#include "engine/textures/Texture.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/errors/MissingContextError.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/CtfData.h"
#include "engine/textures/SubTexture.h"
#include "engine/textures/TextureOptions.h"
#include "engine/utils/Color.h"
#include "engine/utils/getNextPowerOfTwo.h"
#include "host/core/ClassInfo.h"
#include "host/core/ClassRegistry.h"
#include "host/core/Error.h"
#include "host/display/Bitmap.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/textures/RectangleTexture.h"
#include "host/gpu/textures/Texture.h"
#include "host/utils/ByteArray.h"

namespace engine::textures {

const host::ClassInfo& Texture::staticClassInfo() {
  static const host::ClassInfo info("engine.textures::Texture", &host::Object::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      // A pointer to a virtual member calls the override, so these
                                      // entries also answer correctly for derived textures.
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

// Coordinates from 0 to 1 already cover a whole texture, so the base class leaves them alone. A
// texture showing part of another overrides this and adjustTexCoords.
void Texture::adjustVertexData(utils::VertexData&, int, int) {}

void Texture::adjustTexCoords(std::vector<double>&, int, int, int) {}

host::Ref<Texture> Texture::fromTexture(const host::Ref<Texture>& texture,
                                        const host::geom::Rectangle* region,
                                        const host::geom::Rectangle* frame, bool rotated) {
  // The false is ownsParent: disposing the result leaves the given texture usable.
  return host::make<SubTexture>(texture, region, false, frame, rotated);
}

// --- Factories ---------------------------------------------------------------------------------

namespace {

host::gpu::GpuContext& requireTextureContext() {
  host::gpu::GpuContext* context = core::Engine::currentContext();
  if (context == nullptr) throw errors::MissingContextError();
  return *context;
}

}  // namespace

host::Ref<Texture> Texture::empty(double width, double height, bool premultipliedAlpha,
                                  bool mipMapping, bool optimizeForRenderToTexture, double scale,
                                  std::string_view format, bool repeat) {
  // This must come before the pixel sizes are worked out, as they are multiplied by the scale.
  if (scale <= 0) scale = core::Engine::currentContentScaleFactor();
  host::gpu::GpuContext& context = requireTextureContext();
  double origWidth = width * scale;
  double origHeight = height * scale;
  // All four conditions must hold for a rectangle texture, which is created at the exact pixel
  // size. A single failing one leads to the power-of-two branch.
  bool useRectangle = !mipMapping && !repeat &&
                      core::Engine::current()->profile() != "baselineConstrained" &&
                      format.find("compressed") == std::string_view::npos;
  int actualWidth, actualHeight;
  host::Ref<host::gpu::textures::TextureBase> base;
  if (useRectangle) {
    // The small subtraction absorbs floating-point noise: 110 points at scale 1.1 multiply to
    // slightly more than 121, and a plain ceil would give 122 pixels.
    actualWidth = static_cast<int>(std::ceil(origWidth - 0.000000001));
    actualHeight = static_cast<int>(std::ceil(origHeight - 0.000000001));
    base = context.createRectangleTexture(actualWidth, actualHeight, std::string(format),
                                          optimizeForRenderToTexture);
  } else {
    // A request of 200 by 120 pixels becomes 256 by 128 here, and the surplus is hidden by the
    // sub-texture below.
    actualWidth = utils::getNextPowerOfTwo(origWidth);
    actualHeight = utils::getNextPowerOfTwo(origHeight);
    base = context.createTexture(actualWidth, actualHeight, std::string(format),
                                 optimizeForRenderToTexture, 0);
  }
  auto concrete =
      host::make<ConcreteTexture>(base, std::string(format), actualWidth, actualHeight, mipMapping,
                                  premultipliedAlpha, optimizeForRenderToTexture, scale, repeat);
  // Restored as transparent.
  concrete->setOnRestore(host::Function([self = host::Weak<ConcreteTexture>(concrete)] {
    if (ConcreteTexture* texture = self.get()) texture->clear();
  }));
  // The surplus is compared in pixels. A fractional size is wrapped on the rectangle path as well:
  // 100.5 pixels give a texture of 101, which is 0.5 too large.
  if (actualWidth - origWidth < 0.001 && actualHeight - origHeight < 0.001) return concrete;
  // The region is in points, so it takes the requested width and height and not the scaled ones.
  host::geom::Rectangle region(0, 0, width, height);
  // The caller receives just the sub-texture, so that must own the concrete texture, or disposing
  // it would never release the GPU memory.
  return host::make<SubTexture>(concrete, &region, true);
}

host::Ref<Texture> Texture::fromColor(double width, double height, uint32_t color,
                                      bool optimizeForRenderToTexture, double scale,
                                      std::string_view format) {
  // Mip maps are off and repeat keeps its default of false, so a plain colour can use a rectangle
  // texture where the profile and format allow it.
  host::Ref<Texture> texture =
      empty(width, height, true, false, optimizeForRenderToTexture, scale, format);
  // Brings the top byte to the range 0 to 1: 0x80 gives 128 / 255, about 0.5.
  double alpha = utils::Color::getAlpha(color) / 255.0;
  ConcreteTexture* root = texture->root();
  root->clear(color, alpha);
  // Takes the place of the callback set by empty(), which would bring the texture back transparent
  // instead of coloured. The colour and alpha are captured by value.
  root->setOnRestore(host::Function([self = host::Weak<ConcreteTexture>(root), color, alpha] {
    if (ConcreteTexture* t = self.get()) t->clear(color, alpha);
  }));
  return texture;
}

host::Ref<Texture> Texture::fromBitmapData(const host::Ref<host::display::BitmapData>& dataArg,
                                           bool generateMipMaps, bool optimizeForRenderToTexture,
                                           double scale, std::string_view format, bool repeat) {
  host::Ref<host::display::BitmapData> data = host::notNull(dataArg);
  // Pixels are divided by the scale because empty() multiplies by it again: 300 pixels at scale 2
  // are 150 points and again 300 pixels. The scale must be above 0 here, as the division happens
  // before empty() could put in the engine's factor.
  host::Ref<Texture> texture =
      empty(data->width() / scale, data->height() / scale, true, generateMipMaps,
            optimizeForRenderToTexture, scale, format, repeat);
  ConcreteTexture* root = texture->root();
  // The upload goes to the root, because empty() may have returned a sub-texture over a larger
  // power-of-two texture.
  root->uploadBitmapData(data);
  // The bitmap data stays with the callback for as long as the texture lives.
  root->setOnRestore(host::Function([self = host::Weak<ConcreteTexture>(root), data] {
    if (ConcreteTexture* t = self.get()) t->uploadBitmapData(data);
  }));
  return texture;
}

host::Ref<Texture> Texture::fromBitmap(const host::Ref<host::display::Bitmap>& bitmap,
                                       bool generateMipMaps, bool optimizeForRenderToTexture,
                                       double scale, std::string_view format, bool repeat) {
  // The restore callback ends up holding the bitmap data and not the Bitmap, so giving the Bitmap
  // other data later does not change what is restored.
  return fromBitmapData(host::notNull(bitmap)->bitmapData(), generateMipMaps,
                        optimizeForRenderToTexture, scale, format, repeat);
}

host::Ref<Texture> Texture::fromEmbeddedAsset(const host::ClassInfo& assetClass, bool mipMapping,
                                              bool optimizeForRenderToTexture, double scale,
                                              std::string_view format, bool repeat) {
  // The kind of asset is known only from an instance, so one is made first and its type picks the
  // branch.
  host::Ref<host::Object> asset = assetClass.newInstance();
  // The callbacks below keep this bare pointer, so the class info must outlive the texture.
  const host::ClassInfo* type = &assetClass;
  if (auto bitmap = host::refCast<host::display::Bitmap>(asset)) {
    host::Ref<Texture> texture =
        fromBitmap(bitmap, mipMapping, optimizeForRenderToTexture, scale, format, repeat);
    // Only the class is kept: the restore makes a fresh instance.
    texture->root()->setOnRestore(
        host::Function([self = host::Weak<ConcreteTexture>(texture->root()), type] {
          if (ConcreteTexture* t = self.get())
            t->uploadBitmap(host::refCast<host::display::Bitmap>(type->newInstance()));
        }));
    return texture;
  }
  if (auto bytes = host::refCast<host::utils::ByteArray>(asset)) {
    // The empty function makes this a synchronous upload. The format and render-to-texture
    // arguments have no effect here, as fromCtfData takes neither.
    host::Ref<Texture> texture = fromCtfData(bytes, scale, mipMapping, {}, repeat);
    texture->root()->setOnRestore(
        host::Function([self = host::Weak<ConcreteTexture>(texture->root()), type] {
          if (ConcreteTexture* t = self.get())
            t->uploadCtfData(host::refCast<host::utils::ByteArray>(type->newInstance()), 0);
        }));
    return texture;
  }
  throw host::ArgumentError("Invalid asset type: " + host::getQualifiedClassName(*asset));
}

host::Ref<Texture> Texture::fromCtfData(const host::Ref<host::utils::ByteArray>& data, double scale,
                                        bool useMipMaps, const host::Function& async, bool repeat) {
  host::gpu::GpuContext& context = requireTextureContext();
  CtfData ctf(data);
  auto base = context.createTexture(ctf.width(), ctf.height(), ctf.format(), false, 0);
  // Mip mapping needs both the caller's wish and more than one texture in the data. The colours
  // are marked as not premultiplied, unlike those of the bitmap path.
  auto texture =
      host::make<ConcreteTexture>(base, ctf.format(), ctf.width(), ctf.height(),
                                  useMipMaps && ctf.numTextures() > 1, false, false, scale, repeat);
  // An unset function is passed on as null. The restore callback below passes no function, so
  // `async` is handed over for this first upload alone.
  texture->uploadCtfData(data, 0, async ? host::Value(async) : host::Value(nullptr));
  // Holding `data` strongly keeps the bytes in memory for a later restore, so they must not be
  // altered while the texture is in use.
  texture->setOnRestore(host::Function([self = host::Weak<ConcreteTexture>(texture), data] {
    if (ConcreteTexture* t = self.get()) t->uploadCtfData(data, 0);
  }));
  return texture;
}

host::Ref<Texture> Texture::fromData(const host::Value& data, const TextureOptions* options) {
  // Keeps the default options alive until the function returns, since `options` is just a raw
  // pointer to them.
  host::Ref<TextureOptions> defaults;
  if (options == nullptr) {
    defaults = host::make<TextureOptions>(1, false, "bgra", false);
    options = defaults.get();
  }
  host::Value source = data;
  // A Bitmap is swapped for its bitmap data, so both kinds share the next branch. That branch does
  // not use onReady; it reaches the CTF upload alone.
  if (auto bitmap = data.as<host::display::Bitmap>()) source = host::Value(bitmap->bitmapData());
  if (auto bitmapData = source.as<host::display::BitmapData>())
    return fromBitmapData(bitmapData, options->mipMapping(), options->optimizeForRenderToTexture(),
                          options->scale(), options->format(), options->repeat());
  if (auto bytes = source.as<host::utils::ByteArray>())
    return fromCtfData(bytes, options->scale(), options->mipMapping(), options->onReady(),
                       options->repeat());
  // Names the type of the caller's value, not of the unwrapped one.
  throw host::ArgumentError("Unsupported 'data' type: " + host::getQualifiedClassName(data));
}

}  // namespace engine::textures
