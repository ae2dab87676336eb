#include "engine/core/RenderSupport.h"

#include "engine/display/BlendMode.h"
#include "engine/display/DisplayObject.h"
#include "engine/utils/MatrixUtil.h"
#include "host/core/RuntimeErrors.h"

namespace engine::core {

RenderSupport::RenderSupport() = default;

void RenderSupport::loadIdentity() { mModelViewMatrix.identity(); }

void RenderSupport::transformMatrix(const display::DisplayObject& object) {
  utils::MatrixUtil::prependMatrix(mModelViewMatrix, object.transformationMatrix());
}

void RenderSupport::pushMatrix() {
  if (mMatrixStack.size() < mMatrixStackSize + 1) mMatrixStack.emplace_back();
  mMatrixStack[mMatrixStackSize++] = mModelViewMatrix;
}

void RenderSupport::popMatrix() {
  if (mMatrixStackSize == 0) throw host::runtime_errors::indexOutOfRange(-1, 0);
  mModelViewMatrix = mMatrixStack[--mMatrixStackSize];
}

void RenderSupport::resetMatrix() {
  mMatrixStackSize = 0;
  loadIdentity();
}

void RenderSupport::setBlendMode(std::string_view value) {
  if (value != display::BlendMode::AUTO) mBlendMode = std::string(value);
}

// Batching arrives with the quad batch; until then nothing is collected.
void RenderSupport::batchQuad(display::Quad&, double, textures::Texture*, std::string_view) {}
void RenderSupport::finishQuadBatch() {}

}  // namespace engine::core
