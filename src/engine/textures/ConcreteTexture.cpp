/*
 * Fills the GPU texture in mBase from a bitmap, from compressed bytes or with one colour, and
 * makes a new one when the engine reports a new context. The upload methods and clear set
 * mDataUploaded, createBase resets it, and onContextCreated reads it after the restore callback to
 * learn whether the new texture still has to be cleared. setOnRestore adds and removes the engine
 * listener together with the callback, and dispose goes through it too. At most one listener for a
 * finished asynchronous upload is remembered, in mReadyListener, because removing it needs the
 * same function value.
 */
#include "engine/textures/ConcreteTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/errors/MissingContextError.h"
#include "engine/events/Event.h"
#include "engine/utils/Color.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/display/Bitmap.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/textures/RectangleTexture.h"
#include "host/gpu/textures/Texture.h"
#include "host/gpu/textures/TextureBase.h"
#include "host/utils/ByteArray.h"

namespace engine::textures {

using host::Ref;
using host::display::BitmapData;

namespace {

// Turns a missing context into MissingContextError, so that callers can work with a reference and
// need no null check.
host::gpu::GpuContext& requireContext() {
  host::gpu::GpuContext* context = core::Engine::currentContext();
  if (context == nullptr) throw errors::MissingContextError();
  return *context;
}

// One mip level, `levelWidth` × `levelHeight` pixels, drawn from the whole source at scale
// 0.5^level with smoothing: every pixel samples the source bilinearly at its centre, in
// premultiplied colour so that transparent pixels add no colour.
Ref<BitmapData> mipLevel(const BitmapData& source, int level, int levelWidth, int levelHeight) {
  auto out = host::make<BitmapData>(levelWidth, levelHeight, true, 0);
  const int sw = source.width(), sh = source.height();
  // Source pixels per level pixel along one axis: 2 at level 1, 4 at level 2.
  const double factor = std::ldexp(1.0, level);
  auto channel = [](uint32_t pixel, int shift) {
    return static_cast<double>((pixel >> shift) & 0xFF);
  };
  std::span<const uint32_t> in = source.pixels();
  std::span<uint32_t> pixels = out->pixels();
  for (int y = 0; y < levelHeight; ++y) {
    // Pixel centres lie at half coordinates, hence the two shifts by 0.5. At level 1, row 0 gives
    // 0.5 * 2 - 0.5 = 0.5, halfway between source rows 0 and 1. The clamp matters once a side has
    // shrunk to one pixel early: with a source 2 high, level 2 gives 1.5, which becomes 1, so y0
    // and y1 are both row 1 and no read leaves the source.
    double sy = std::clamp((y + 0.5) * factor - 0.5, 0.0, sh - 1.0);
    int y0 = static_cast<int>(sy);
    int y1 = std::min(y0 + 1, sh - 1);
    double fy = sy - y0;
    for (int x = 0; x < levelWidth; ++x) {
      double sx = std::clamp((x + 0.5) * factor - 0.5, 0.0, sw - 1.0);
      int x0 = static_cast<int>(sx);
      int x1 = std::min(x0 + 1, sw - 1);
      double fx = sx - x0;
      double sum[4] = {0, 0, 0, 0};  // alpha, premultiplied red, green, blue
      auto add = [&](int px, int py, double weight) {
        // Widened before multiplying, so that the index of a large bitmap does not overflow an
        // int.
        uint32_t p = in[static_cast<size_t>(py) * sw + px];
        double a = channel(p, 24) / 255.0;
        sum[0] += weight * a;
        sum[1] += weight * channel(p, 16) * a;
        sum[2] += weight * channel(p, 8) * a;
        sum[3] += weight * channel(p, 0) * a;
      };
      add(x0, y0, (1 - fx) * (1 - fy));
      add(x1, y0, fx * (1 - fy));
      add(x0, y1, (1 - fx) * fy);
      add(x1, y1, fx * fy);
      uint32_t argb = 0;
      // The colour sums are divided by the alpha sum, so a wholly transparent result skips the
      // division and stays 0.
      if (sum[0] > 0) {
        auto byte = [](double v) {
          return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L));
        };
        // Undoes the premultiplication. An opaque red and a transparent pixel at equal weight give
        // an alpha sum of 0.5 and a red sum of 127.5: alpha is stored as 128 and red as 127.5 /
        // 0.5 = 255, not a darkened red.
        argb = (byte(sum[0] * 255) << 24) | (byte(sum[1] / sum[0]) << 16) |
               (byte(sum[2] / sum[0]) << 8) | byte(sum[3] / sum[0]);
      }
      pixels[static_cast<size_t>(y) * levelWidth + x] = argb;
    }
  }
  return out;
}

}  // namespace

// Width and height are in GPU pixels; width() and height() divide them by the scale, so 256 pixels
// at scale 2 report 128. That division is why a scale of 0 may not be stored.
ConcreteTexture::ConcreteTexture(const Ref<host::gpu::textures::TextureBase>& base,
                                 std::string format, int width, int height, bool mipMapping,
                                 bool premultipliedAlpha, bool optimizedForRenderTexture,
                                 double scale, bool repeat)
    : mBase(base),
      mFormat(std::move(format)),
      mWidth(width),
      mHeight(height),
      mMipMapping(mipMapping),
      mPremultipliedAlpha(premultipliedAlpha),
      mOptimizedForRenderTexture(optimizedForRenderTexture),
      mScale(scale <= 0 ? 1.0 : scale),
      mRepeat(repeat) {}

ConcreteTexture::~ConcreteTexture() { stopListening(); }

const host::ClassInfo& ConcreteTexture::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.textures::ConcreteTexture", &Texture::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("optimizedForRenderTexture", &ConcreteTexture::optimizedForRenderTexture);
        t.add("onRestore", &ConcreteTexture::onRestore, &ConcreteTexture::setOnRestore);
      });
  return info;
}

const host::ClassInfo& ConcreteTexture::classInfo() const { return staticClassInfo(); }

// mBase stays set after this, so base() still returns the disposed GPU texture; onContextCreated
// therefore asks the resource itself whether it is disposed.
void ConcreteTexture::dispose() {
  if (mBase) mBase->dispose();
  // An empty function also takes this texture off the engine's event, so a later context does not
  // build a new GPU texture for it.
  setOnRestore(host::Function());
  if (mReadyListener && mBase)
    mBase->removeEventListener(host::gpu::textures::TextureBase::TEXTURE_READY, mReadyListener);
  // A callback still waiting for an asynchronous upload is dropped here without being called.
  mReadyListener = host::Function();
  Texture::dispose();
}

// --- Uploads -----------------------------------------------------------------------------------

void ConcreteTexture::uploadBitmap(const Ref<host::display::Bitmap>& bitmap) {
  uploadBitmapData(host::notNull(bitmap)->bitmapData());
}

// Takes one of two ways: a bitmap of another size goes straight up when no mip levels are needed,
// and otherwise a copy of exactly the texture's size is made first and the levels are drawn from
// it. A 100×60 bitmap for a 128×64 texture is copied only if that texture is a mip-mapped
// power-of-two one.
void ConcreteTexture::uploadBitmapData(const Ref<BitmapData>& dataArg) {
  Ref<BitmapData> data = host::notNull(dataArg);
  Ref<BitmapData> padded;
  const bool sized = data->width() == mWidth && data->height() == mHeight;
  auto* texture = dynamic_cast<host::gpu::textures::Texture*>(mBase.get());
  if (!sized && mBase && !(texture && mMipMapping)) {
    // The bitmap goes up into the corner of the larger texture as it is; only mip levels,
    // drawn from the padded whole, need a padded copy.
    mBase->uploadPaddedBitmap(*data);
    mDataUploaded = true;
    return;
  }
  if (!sized) {
    padded = host::make<BitmapData>(mWidth, mHeight, true, 0);
    // Copied to the top left corner: the rest of a larger texture stays transparent, and what
    // exceeds a smaller one is cut off.
    padded->copyPixels(data, data->rect(), host::geom::Point(0, 0));
    data = padded;
  }
  if (texture) {
    texture->uploadFromBitmapData(data, 0);
    if (mMipMapping && data->width() > 1 && data->height() > 1) {
      int width = data->width() >> 1;
      int height = data->height() >> 1;
      // Runs until both sides have reached 0, with the shorter one held at 1 meanwhile. An 8×2
      // texture gets 4×1, 2×1 and 1×1 as levels 1 to 3.
      for (int level = 1; width >= 1 || height >= 1; ++level) {
        // The level has the GPU's size for it; drawn from the full source, not from the level
        // before.
        Ref<BitmapData> canvas = mipLevel(*data, level, std::max(1, width), std::max(1, height));
        texture->uploadFromBitmapData(canvas, static_cast<uint32_t>(level));
        canvas->dispose();
        width >>= 1;
        height >>= 1;
      }
    }
  } else if (auto* rectangle = dynamic_cast<host::gpu::textures::RectangleTexture*>(mBase.get())) {
    rectangle->uploadFromBitmapData(data);
  } else {
    host::notNull(mBase.get());
  }
  // Only the copy made here is disposed; the caller's bitmap data stays the caller's.
  if (padded) padded->dispose();
  mDataUploaded = true;
}

void ConcreteTexture::uploadCtfData(const Ref<host::utils::ByteArray>& dataArg, int offset,
                                    const host::Value& async) {
  const host::utils::ByteArray& data = *host::notNull(dataArg);
  host::Function callback = async.toFunction();
  // A callback makes the upload asynchronous by itself; without one, only the boolean true does.
  bool isAsync = static_cast<bool>(callback) || (async.isBoolean() && async.toBoolean());
  auto* texture = dynamic_cast<host::gpu::textures::Texture*>(mBase.get());
  // Tested before any listener is touched, so a failed call leaves a waiting callback in place. A
  // null mBase ends here too, since the cast then yields null.
  if (texture == nullptr) throw host::Error("This texture type does not support CTF data");

  if (callback) {
    // A new callback replaces one that is still waiting, and the older one is never called.
    if (mReadyListener)
      texture->removeEventListener(host::gpu::textures::TextureBase::TEXTURE_READY, mReadyListener);
    // The listener is stored in this texture and in its GPU texture. A strong reference to the
    // texture inside it would form a cycle that keeps both alive, so it holds a weak one.
    mReadyListener = host::Function([self = host::Weak<ConcreteTexture>(this), callback] {
      Ref<ConcreteTexture> keep = self.lock();
      if (!keep) return;
      if (keep->mBase)
        keep->mBase->removeEventListener(host::gpu::textures::TextureBase::TEXTURE_READY,
                                         keep->mReadyListener);
      // The listener serves one upload. It is forgotten before the callback runs, so that a
      // further upload started inside the callback can store its own listener without losing it
      // afterwards.
      keep->mReadyListener = host::Function();
      if (callback.length() == 1) {
        const host::Value args[] = {host::Value(keep)};
        callback.call(args);
      } else {
        callback.callPadded(std::span<const host::Value>{});
      }
    });
    // Registered before the upload starts, so that the ready event cannot come too early to be
    // heard.
    texture->addEventListener(host::gpu::textures::TextureBase::TEXTURE_READY, mReadyListener);
  }
  // A negative offset counts as 0; cast directly it would become a huge unsigned number.
  texture->uploadCompressedTextureFromByteArray(data, static_cast<uint32_t>(std::max(offset, 0)),
                                                isAsync);
  mDataUploaded = true;
}

void ConcreteTexture::clear(uint32_t color, double alpha) {
  host::gpu::GpuContext& context = requireContext();
  // The texture's colours are stored multiplied by alpha, so the clear colour must be too.
  // 0xFF8000 at alpha 0.5 becomes red 127, green 64 and blue 0; at alpha 1 nothing would change.
  if (mPremultipliedAlpha && alpha < 1.0) {
    color = utils::Color::rgb(static_cast<int>(utils::Color::getRed(color) * alpha),
                              static_cast<int>(utils::Color::getGreen(color) * alpha),
                              static_cast<int>(utils::Color::getBlue(color) * alpha));
  }
  context.setRenderToTexture(mBase, false, 0, 0, 0);
  try {
    core::RenderSupport::clear(color, alpha);
  } catch (const host::Error&) {
    // A failed clear leaves the texture as it was; the caller goes on.
  }
  // Reached after a failed clear as well, because the error was caught. The back buffer is the
  // target afterwards, whatever was the target before the call.
  context.setRenderToBackBuffer();
  mDataUploaded = true;
}

// --- Restoring after a lost context ------------------------------------------------------------

void ConcreteTexture::stopListening() {
  // The weak reference yields null once the engine is gone, and then there is nothing to remove.
  // The function is built from the same object and method as in setOnRestore, to match the one
  // added there.
  if (core::Engine* engine = mListenedEngine.get())
    engine->removeEventListener(events::Event::GPU_CONTEXT_CREATE,
                                host::Function(this, &ConcreteTexture::onContextCreated));
  mListenedEngine.reset();
}

// The old listener goes first, so replacing a callback does not leave two listeners that would
// each rebuild the texture.
void ConcreteTexture::setOnRestore(const host::Function& value) {
  stopListening();
  if (core::Engine::handleLostContext() && value) {
    core::Engine* engine = host::notNull(core::Engine::current());
    mOnRestore = value;
    engine->addEventListener(events::Event::GPU_CONTEXT_CREATE,
                             host::Function(this, &ConcreteTexture::onContextCreated));
    // Remembers the engine that was used, since another one may be current when the listener has
    // to be removed.
    mListenedEngine = host::Weak<core::Engine>(engine);
  } else {
    mOnRestore = host::Function();
  }
}

void ConcreteTexture::createBase() {
  host::gpu::GpuContext& context = requireContext();
  // The old object is only asked for its type here; without one, a power-of-two texture is made.
  if (dynamic_cast<host::gpu::textures::Texture*>(mBase.get()) != nullptr || !mBase)
    mBase = context.createTexture(mWidth, mHeight, mFormat, mOptimizedForRenderTexture, 0);
  else
    mBase = context.createRectangleTexture(mWidth, mHeight, mFormat, mOptimizedForRenderTexture);
  mReadyListener = host::Function();
  // The new texture is empty. Only an upload or clear in the restore callback sets this again.
  mDataUploaded = false;
}

void ConcreteTexture::onContextCreated() {
  // Keeps this object alive to the end of the method, even if the callback lets go of the last
  // other reference.
  Ref<ConcreteTexture> keep(this);
  createBase();
  if (mOnRestore) mOnRestore.callPadded(std::span<const host::Value>{});
  // The callback may have replaced this texture and disposed it: nothing is left to clear.
  if (!mDataUploaded && mBase && !mBase->resource().disposed()) clear();
}

}  // namespace engine::textures
