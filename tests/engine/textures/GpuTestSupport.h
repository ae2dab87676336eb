// Texture tests on the real GPU (see support/EngineOnGpu.h). Quads and images are drawn plainly,
// one draw call each, with hand-made programs: the vertices are copied out of the display object
// already in clip space, sampled with nearest filtering and blended with premultiplied alpha.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "engine/utils/VertexData.h"
#include "host/display/BitmapData.h"
#include "host/display/GpuSurface.h"
#include "host/gpu/GasmBytes.h"  // tests/host/gpu: hand-made bytecode
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/GpuIndexBuffer.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/GpuVertexBuffer.h"
#include "host/gpu/RecordingDevice.h"
#include "host/gpu/textures/TextureBase.h"
#include "host/runtime/RunLoop.h"
#include "support/EngineOnGpu.h"

namespace gputest {

class GpuEngineTest : public testsupport::EngineOnGpuTest {
 protected:
  void TearDown() override {
    stop();
    EngineOnGpuTest::TearDown();
  }

  // A fresh engine on a fresh surface with a context of the profile.
  void start(const std::string& profile) {
    stop();
    startEngine(profile);
  }

  void stop() {
    texturePrograms.clear();
    programContext = nullptr;
    colourProgram = nullptr;
    stopEngine();
  }

  host::gpu::GpuContext& context() { return *engine->context(); }

  // Draws a quad or an image with its placement in `space` (null: the top of its tree), as the
  // render state will: its vertices, the texture's region, the quad's colours and alpha.
  // Nearest sampling without mip levels; tests of mip levels pass another sampler word.
  static constexpr uint32_t kNearestNoMip = 0x00000005;
  static constexpr uint32_t kNearestMipNearest = 0x01000005;

  void draw(engine::display::Quad& quad, engine::textures::Texture* texture = nullptr,
            const engine::display::DisplayObject* space = nullptr,
            uint32_t samplerWord = kNearestNoMip) {
    host::gpu::GpuContext& c = context();
    if (programContext != &c) {  // programs of a lost context are gone
      texturePrograms.clear();
      makePrograms();
      programContext = &c;
    }
    host::Ref<host::gpu::GpuProgram>& program = texturePrograms[samplerWord];
    if (!program) program = makeTextureProgram(samplerWord);
    host::geom::Matrix matrix = quad.getTransformationMatrix(space);
    matrix.concat(host::geom::Matrix(2.0 / kWidth, 0, 0, -2.0 / kHeight, -1, 1));
    engine::utils::VertexData vertices(4, quad.premultipliedAlpha());
    quad.copyVertexDataTransformedTo(vertices, 0, &matrix);
    vertices.scaleAlpha(0, quad.alpha(), 4);

    auto buffer = c.createVertexBuffer(4, 8);
    buffer->uploadFromVector(vertices.rawData(), 0, 4);
    auto indices = c.createIndexBuffer(6);
    const uint16_t order[] = {0, 1, 2, 1, 3, 2};
    indices->uploadFromVector(std::span<const uint16_t>(order), 0, 6);

    engine::core::RenderSupport::setBlendFactors(quad.premultipliedAlpha(), "normal");
    c.setProgram(texture ? program : colourProgram);
    c.setVertexBufferAt(0, buffer, 0, "float2");
    c.setVertexBufferAt(1, buffer, 2, "float4");
    c.setVertexBufferAt(2, texture ? buffer : nullptr, 6, "float2");
    c.setTextureAt(
        0, texture ? host::Ref<host::gpu::textures::TextureBase>(texture->base()) : nullptr);
    c.drawTriangles(indices);
    c.setTextureAt(0, nullptr);
    c.setVertexBufferAt(2, nullptr);
  }

  void draw(engine::display::Image& image, const engine::display::DisplayObject* space = nullptr) {
    draw(image, image.texture(), space);
  }

  // A whole texture drawn at its native size from the top-left corner.
  void drawTexture(const host::Ref<engine::textures::Texture>& texture) {
    auto image = host::make<engine::display::Image>(texture);
    image->setScaleX(texture->nativeWidth() / texture->width());
    image->setScaleY(texture->nativeHeight() / texture->height());
    draw(*image);
  }

  host::Ref<host::display::BitmapData> readBack() {
    auto bitmap = host::make<host::display::BitmapData>(kWidth, kHeight, true, 0);
    context().drawToBitmapData(bitmap);
    return bitmap;
  }

  void clearBackBuffer(uint32_t argb = 0) {
    context().clear(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                    (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
  }

 private:
  // va0 position (clip space), va1 colour, va2 texture coordinates.
  static gasmbytes::Program vertexProgram(bool textured) {
    using namespace gasmbytes;
    auto vertex = Program(false).op(0x00, VO, 0, 0x0F, {VA, 0}).op(0x00, V, 0, 0x0F, {VA, 1});
    if (textured) vertex.op(0x00, V, 1, 0x0F, {VA, 2});
    return vertex;
  }
  void makePrograms() {
    using namespace gasmbytes;
    colourProgram = context().createProgram();
    colourProgram->upload(vertexProgram(false).bytes,
                          Program(true).op(0x00, FO, 0, 0x0F, {V, 0}).bytes);
  }
  // tex ft0, v1, fs0 <word>; mul oc, ft0, v0
  host::Ref<host::gpu::GpuProgram> makeTextureProgram(uint32_t samplerWord) {
    using namespace gasmbytes;
    auto program = context().createProgram();
    program->upload(vertexProgram(true).bytes, Program(true)
                                                   .tex(FT, 0, {V, 1}, 0, samplerWord)
                                                   .op2(0x03, FO, 0, 0x0F, {FT, 0}, {V, 0})
                                                   .bytes);
    return program;
  }

  std::map<uint32_t, host::Ref<host::gpu::GpuProgram>> texturePrograms;
  host::Ref<host::gpu::GpuProgram> colourProgram;
  const host::gpu::GpuContext* programContext = nullptr;
};

}  // namespace gputest
