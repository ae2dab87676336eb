#include "engine/core/RenderSupport.h"

#include "engine/core/Engine.h"
#include "engine/display/BlendMode.h"
#include "engine/display/DisplayObject.h"
#include "engine/utils/Color.h"
#include "engine/utils/MatrixUtil.h"
#include "host/core/RuntimeErrors.h"
#include "host/gpu/GpuContext.h"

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

void RenderSupport::clear(uint32_t rgb, double alpha) {
  host::gpu::GpuContext* context = host::notNull(Engine::currentContext());
  context->clear(utils::Color::getRed(rgb) / 255.0, utils::Color::getGreen(rgb) / 255.0,
                 utils::Color::getBlue(rgb) / 255.0, alpha, 1.0, 0, 0xFFFFFFFF);
}

void RenderSupport::setBlendFactors(bool premultipliedAlpha, std::string_view blendMode) {
  const display::BlendMode::Factors& factors =
      display::BlendMode::getBlendFactors(blendMode, premultipliedAlpha);
  host::notNull(Engine::currentContext())->setBlendFactors(factors[0], factors[1]);
}

void RenderSupport::setDefaultBlendFactors(bool premultipliedAlpha) {
  setBlendFactors(premultipliedAlpha, display::BlendMode::NORMAL);
}

}  // namespace engine::core
