// A container whose children show only through the pixels of another display object, the mask:
// where the mask is opaque the content shows, where it is transparent the content is hidden (or
// the reverse when inverted). The mask is drawn into one render texture, the children into a
// second one, the mask texture is drawn over the content with a multiplying blend mode, and the
// result is shown as an image in place of the children. The visible area runs from the
// container's origin over the mask's size.
//
// Ownership: owns its render textures and images; the mask is only referenced (neither a child
// nor disposed with the container).
#pragma once

#include "engine/display/DisplayObjectContainer.h"
#include "host/core/Function.h"

namespace engine::display {
class Image;
}
namespace engine::textures {
class RenderTexture;
}
namespace host::events {
class EventDispatcher;
}

namespace extend {

class PixelMaskDisplayObject : public engine::display::DisplayObjectContainer {
 public:
  // Blend-mode names, registered on construction.
  static constexpr const char* MASK_MODE_NORMAL = "mask";
  static constexpr const char* MASK_MODE_INVERTED = "maskinverted";

  // scaleFactor -1: the engine's content scale. With isAnimated false the masked result is
  // computed once after each refresh and then reused.
  explicit PixelMaskDisplayObject(double scaleFactor = -1, bool isAnimated = true);
  ~PixelMaskDisplayObject() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Releases the textures and images, then the container (and its children); not the mask.
  void dispose() override;
  void render(engine::core::RenderSupport& support, double parentAlpha) override;

  bool isAnimated() const { return mIsAnimated; }
  void setIsAnimated(bool value) { mIsAnimated = value; }
  bool inverted() const { return mInverted; }
  // Stores the flag and refreshes the textures.
  void setInverted(bool value);
  // Null shows the children unmasked and releases the textures. A mask of zero width or height
  // throws Error "Mask must have dimensions. Current dimensions are WxH."; until a valid mask
  // arrives the children are then shown unmasked.
  void setMask(const host::Ref<engine::display::DisplayObject>& value);

  void clearRenderTextures();
  void refreshRenderTextures();

  // internal:
  engine::textures::RenderTexture* renderTexture() const { return mRenderTexture.get(); }
  engine::textures::RenderTexture* maskRenderTexture() const { return mMaskRenderTexture.get(); }

 private:
  void onContextCreated();
  void drawRenderTextures();

  host::Ref<engine::display::DisplayObject> mMask;
  host::Ref<engine::textures::RenderTexture> mRenderTexture;
  host::Ref<engine::textures::RenderTexture> mMaskRenderTexture;
  host::Ref<engine::display::Image> mImage;
  host::Ref<engine::display::Image> mMaskImage;
  bool mSuperRenderFlag = false;
  bool mInverted = false;
  double mScaleFactor;
  bool mIsAnimated;
  bool mMaskRendered = false;
  host::Weak<host::events::EventDispatcher> mSurface;
  // drawRenderTextures, made once: a frame draws every masked object without allocating.
  host::Function mDrawBlock;
};

}  // namespace extend
