// The render state passed down the display tree while it is drawn: the model-view matrix with
// its stack, the blend mode in force, and the engine's single points for clearing the render
// target and setting blend factors.
//
// This holds what display objects and textures use; projection, clipping, render targets and
// the batching of quads arrive with the render state's own work.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"
#include "host/geom/Matrix.h"

namespace engine::display {
class DisplayObject;
class Quad;
}  // namespace engine::display
namespace engine::textures {
class Texture;
}

namespace engine::core {

class RenderSupport : public host::Object {
 public:
  RenderSupport();

  // All 2D operations prepend: the last one given is applied to vertices first.
  void loadIdentity();
  // Prepends the object's transformation matrix.
  void transformMatrix(const display::DisplayObject& object);
  void pushMatrix();
  // Popping an empty stack throws RangeError.
  void popMatrix();
  void resetMatrix();
  const host::geom::Matrix& modelViewMatrix() const { return mModelViewMatrix; }

  const std::string& blendMode() const { return mBlendMode; }
  // "auto" keeps the mode in force, so children with "auto" inherit it.
  void setBlendMode(std::string_view value);

  // Adds a quad (an image when a texture is given) to the current batch.
  void batchQuad(display::Quad& quad, double parentAlpha, textures::Texture* texture,
                 std::string_view smoothing);
  void finishQuadBatch();

  // Clears the current render target of the engine's GPU context (all buffers).
  static void clear(uint32_t rgb = 0, double alpha = 0.0);
  // The factors of the blend mode (Invalid blend mode for one without factors) set on the
  // engine's GPU context.
  static void setBlendFactors(bool premultipliedAlpha, std::string_view blendMode = "normal");
  static void setDefaultBlendFactors(bool premultipliedAlpha);

 private:
  host::geom::Matrix mModelViewMatrix;
  std::vector<host::geom::Matrix> mMatrixStack;
  size_t mMatrixStackSize = 0;
  std::string mBlendMode = "normal";
};

}  // namespace engine::core
