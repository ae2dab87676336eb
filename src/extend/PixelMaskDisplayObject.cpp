/*
 * Shows a container's children through the alpha of a mask by composing both in textures. Setting
 * a mask, setting the inversion or getting a new GPU context rebuilds two textures and their
 * images. render then draws the mask into one texture, the children and the mask image into the
 * other, and shows the second as a single image. Drawing the children renders this same object
 * again, so mSuperRenderFlag tells the inner call to draw the plain container. mMaskRendered lets
 * a mask that is not animated skip the composing until the next rebuild.
 */
#include "extend/PixelMaskDisplayObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/display/BlendMode.h"
#include "engine/display/Image.h"
#include "engine/events/Event.h"
#include "engine/textures/RenderTexture.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Value.h"
#include "host/display/GpuSurface.h"
#include "host/geom/Matrix.h"

namespace extend {

using engine::display::BlendMode;
using engine::display::DisplayObject;
using engine::display::Image;
using engine::textures::RenderTexture;
using host::Ref;

PixelMaskDisplayObject::PixelMaskDisplayObject(double scaleFactor, bool isAnimated)
    : mScaleFactor(scaleFactor),
      mIsAnimated(isAnimated),
      mDrawBlock(this, &PixelMaskDisplayObject::drawRenderTextures) {
  // The content times the mask's alpha, or times one minus it.
  BlendMode::register_(MASK_MODE_NORMAL, "zero", "sourceAlpha", true);
  BlendMode::register_(MASK_MODE_INVERTED, "zero", "oneMinusSourceAlpha", true);
  engine::core::Engine* engine = engine::core::Engine::current();
  if (host::events::EventDispatcher* surface = engine ? engine->gpuSurface() : nullptr) {
    surface->addEventListener(engine::events::Event::GPU_CONTEXT_CREATE,
                              host::Function(this, &PixelMaskDisplayObject::onContextCreated),
                              false, 0, true);
    // Held weakly: dispose can still find the surface to unsubscribe, but this object does not
    // keep it alive.
    mSurface = surface;
  }
}

PixelMaskDisplayObject::~PixelMaskDisplayObject() { clearRenderTextures(); }

const host::ClassInfo& PixelMaskDisplayObject::staticClassInfo() {
  static const host::ClassInfo info(
      "extend::PixelMaskDisplayObject", &DisplayObjectContainer::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("isAnimated", &PixelMaskDisplayObject::isAnimated,
              &PixelMaskDisplayObject::setIsAnimated);
        t.add("inverted", &PixelMaskDisplayObject::inverted, &PixelMaskDisplayObject::setInverted);
      });
  return info;
}

const host::ClassInfo& PixelMaskDisplayObject::classInfo() const { return staticClassInfo(); }

void PixelMaskDisplayObject::dispose() {
  clearRenderTextures();
  if (Ref<host::events::EventDispatcher> surface = mSurface.lock()) {
    surface->removeEventListener(engine::events::Event::GPU_CONTEXT_CREATE,
                                 host::Function(this, &PixelMaskDisplayObject::onContextCreated));
  }
  mSurface = nullptr;
  DisplayObjectContainer::dispose();
}

void PixelMaskDisplayObject::onContextCreated() { refreshRenderTextures(); }

void PixelMaskDisplayObject::setInverted(bool value) {
  mInverted = value;
  refreshRenderTextures();
}

void PixelMaskDisplayObject::setMask(const Ref<DisplayObject>& value) {
  // Stored before the size check, so a rejected mask stays set, and a later refresh builds its
  // textures once it has a size.
  mMask = value;
  if (!value) {
    clearRenderTextures();
    return;
  }
  const double width = value->width(), height = value->height();
  if (width == 0 || height == 0) {
    // The textures of an earlier mask no longer fit: the children show unmasked until a valid
    // mask arrives.
    clearRenderTextures();
    throw host::Error("Mask must have dimensions. Current dimensions are " +
                      host::numberToString(width) + "x" + host::numberToString(height) + ".");
  }
  refreshRenderTextures();
}

void PixelMaskDisplayObject::clearRenderTextures() {
  if (mMaskRenderTexture) mMaskRenderTexture->dispose();
  if (mRenderTexture) mRenderTexture->dispose();
  if (mImage) mImage->dispose();
  if (mMaskImage) mMaskImage->dispose();
  mMaskRenderTexture = nullptr;
  mRenderTexture = nullptr;
  mImage = nullptr;
  mMaskImage = nullptr;
  mMaskRendered = false;
}

void PixelMaskDisplayObject::refreshRenderTextures() {
  if (mMask) {
    const double maskWidth = mMask->width(), maskHeight = mMask->height();
    clearRenderTextures();
    // A mask that has lost its size is left without textures, and render falls back to the plain
    // children.
    if (maskWidth != 0 && maskHeight != 0) {
      // At least one point: a mask less than a point wide still gets a texture the GPU accepts.
      const int width = std::max(1, int(maskWidth));
      const int height = std::max(1, int(maskHeight));
      mMaskRenderTexture = host::make<RenderTexture>(width, height, false, mScaleFactor);
      mRenderTexture = host::make<RenderTexture>(width, height, false, mScaleFactor);
      mImage = host::make<Image>(mRenderTexture);
      mMaskImage = host::make<Image>(mMaskRenderTexture);
      mMaskImage->setBlendMode(mInverted ? MASK_MODE_INVERTED : MASK_MODE_NORMAL);
    }
  }
  mMaskRendered = false;
}

void PixelMaskDisplayObject::render(engine::core::RenderSupport& support, double parentAlpha) {
  if (mIsAnimated || !mMaskRendered) {
    if (mSuperRenderFlag || !mMask || !mRenderTexture) {
      DisplayObjectContainer::render(support, parentAlpha);
    } else {
      // Keeps this object alive until the drawing is done, even if the last outside reference goes
      // meanwhile.
      Ref<PixelMaskDisplayObject> self(this);
      // The mask texture must be filled first, because the draw block below reads it through
      // mMaskImage.
      mMaskRenderTexture->draw(mMask.get());
      mRenderTexture->drawBundled(mDrawBlock);
      if (mImage) mImage->render(support, parentAlpha);
      mMaskRendered = true;
    }
  } else if (mImage) {
    mImage->render(support, parentAlpha);
  }
}

void PixelMaskDisplayObject::drawRenderTextures() {
  // The children are drawn relative to the container's origin: the container goes in with the
  // identity in place of its own matrix, which stays untouched (so nested masks keep theirs).
  static const host::geom::Matrix kIdentity;
  mSuperRenderFlag = true;
  // Resets the flag on every way out, exceptions included. If it stayed set, later calls of render
  // would draw the children unmasked.
  struct ResetFlag {
    bool& flag;
    ~ResetFlag() { flag = false; }
  } resetFlag{mSuperRenderFlag};
  mRenderTexture->draw(this, &kIdentity);
  // Must come after the content, since its blend mode scales the pixels already there: a channel
  // of 200 under a mask alpha of 0.25 becomes 50, or 150 when inverted.
  mRenderTexture->draw(mMaskImage.get());
}

}  // namespace extend
