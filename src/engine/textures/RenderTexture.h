// A texture that display objects are drawn into at run time, with their transforms, blend modes
// and filters, and that is then shown like any other texture. Every drawing pass clears its
// target first, so a persistent texture (the default) keeps its content by double buffering: the
// previous content is drawn again from a second texture before the new objects. Where render
// targets keep their content without a clear, `optimizePersistentBuffers` lets persistent
// textures use a single buffer instead.
//
// Ownership: owns both GPU textures, its helper image and its render state; `dispose` releases
// each exactly once. The objects drawn into it are only referenced while they are drawn.
#pragma once

#include <functional>
#include <string_view>

#include "engine/textures/SubTexture.h"
#include "host/core/Function.h"

namespace engine::core {
class RenderSupport;
}
namespace engine::display {
class DisplayObject;
class Image;
}  // namespace engine::display

namespace engine::textures {

class RenderTexture : public SubTexture {
 public:
  static constexpr const char* CONTEXT_POT_SUPPORT_KEY = "RenderTexture.supportsNonPotDimensions";
  static constexpr bool PMA = true;

  // Width and height in points; a scale ≤ 0 is the engine's content scale factor.
  // MissingContextError without a GPU context.
  RenderTexture(int width, int height, bool persistent = true, double scale = -1,
                std::string_view format = "bgra", bool repeat = false);
  ~RenderTexture() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void dispose() override;
  host::gpu::textures::TextureBase* base() const override;
  ConcreteTexture* root() const override;

  // Draws one object; without a matrix its own transformation is used, with one that matrix
  // replaces it. A null object is ignored. Inside a drawing block the object is drawn at once
  // into the prepared target.
  void draw(display::DisplayObject* object, const host::geom::Matrix* matrix = nullptr,
            double alpha = 1.0, int antiAliasing = 0);
  // Runs the block (called with object, matrix and alpha as far as it declares parameters);
  // every `draw` inside it renders into a target prepared once.
  void drawBundled(const host::Function& drawingBlock, int antiAliasing = 0);
  // Fills the active texture with one colour.
  void clear(uint32_t rgb = 0, double alpha = 0.0);
  bool isPersistent() const { return mIsPersistent; }

  // When true, persistent render textures created afterwards use a single buffer on platforms
  // that keep render-target contents.
  static bool optimizePersistentBuffers();
  static void setOptimizePersistentBuffers(bool value);

  // internal:
  bool isDoubleBuffered() const { return mBufferTexture != nullptr; }
  core::RenderSupport& support() const { return *mSupport; }
  static void resetForTests();
  // Whether render textures may have sizes that are not powers of two: probed once per
  // context and kept in the engine's context data.
  static bool supportsNonPotDimensions();

 private:
  void render(display::DisplayObject& object, const host::geom::Matrix* matrix, double alpha);
  void renderBundled(const std::function<void()>& block, int antiAliasing);

  host::Ref<Texture> mActiveTexture;
  host::Ref<Texture> mBufferTexture;
  host::Ref<display::Image> mHelperImage;
  bool mDrawing = false;
  bool mBufferReady = false;
  bool mIsPersistent;
  bool mDisposed = false;
  host::Ref<core::RenderSupport> mSupport;
};

}  // namespace engine::textures
