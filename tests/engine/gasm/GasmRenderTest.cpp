// Programs assembled from source and drawn on the real device: what each opcode
// computes, and a scene drawn the way the engine draws (its shader sources, vertex
// layout, transposed projection, premultiplied colours and blend factors).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "com/hostkit/utils/GASMMiniAssembler.h"
#include "host/display/BitmapData.h"
#include "host/geom/Matrix3D.h"
#include "host/gpu/GpuIndexBuffer.h"
#include "host/gpu/GpuVertexBuffer.h"
#include "host/gpu/textures/RectangleTexture.h"
#include "host/gpu/textures/Texture.h"
#include "support/Golden.h"
#include "support/GpuEnvironment.h"

namespace com::hostkit::utils {
namespace {

using host::Ref;
using host::display::BitmapData;
using host::gpu::GpuContext;
using host::gpu::GpuIndexBuffer;
using host::gpu::GpuProgram;
using host::gpu::GpuVertexBuffer;

// Quads in 8-number vertices (x, y, r, g, b, a, u, v), as the engine's batches hold them.
struct Batch {
  std::vector<double> vertices;
  std::vector<uint32_t> indices;

  void quad(double x0, double y0, double x1, double y1, std::array<double, 4> rgba = {1, 1, 1, 1}) {
    const uint32_t base = uint32_t(vertices.size() / 8);
    const double corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}};
    for (const auto& c : corners)
      vertices.insert(vertices.end(), {c[0], c[1], rgba[0], rgba[1], rgba[2], rgba[3], c[2], c[3]});
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
  }
  // Binds position, colour and texture coordinates as the engine does, and draws.
  void draw(GpuContext& c) {
    Ref<GpuVertexBuffer> vb = c.createVertexBuffer(int(vertices.size() / 8), 8);
    vb->uploadFromVector(vertices, 0, int(vertices.size() / 8));
    Ref<GpuIndexBuffer> ib = c.createIndexBuffer(int(indices.size()));
    ib->uploadFromVector(std::span<const uint32_t>(indices), 0, int(indices.size()));
    c.setVertexBufferAt(0, vb, 0, "float2");
    c.setVertexBufferAt(1, vb, 2, "float4");
    c.setVertexBufferAt(2, vb, 6, "float2");
    c.drawTriangles(ib);
    for (int i = 0; i < 3; ++i) c.setVertexBufferAt(i, nullptr);
  }
};

// The engine's 2D projection of a width x height stage: (0, 0) to (-1, 1), the far
// corner to (1, -1).
host::geom::Matrix3D projection(double width, double height) {
  return host::geom::Matrix3D({2 / width, 0, 0, 0, 0, -2 / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1});
}

// The pixel at (x, y) as drawn: RGBA bytes, premultiplied.
std::array<int, 4> pixel(GpuContext& c, int x, int y) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  c.device().readBackBuffer(w, h, rgba);
  const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void expectNear(std::array<int, 4> actual, std::array<int, 4> expected, int tolerance = 1) {
  for (int k = 0; k < 4; ++k)
    EXPECT_LE(std::abs(actual[size_t(k)] - expected[size_t(k)]), tolerance)
        << "channel " << k << ": " << actual[0] << "," << actual[1] << "," << actual[2] << ","
        << actual[3];
}

TEST(GasmRenderTest, EachOpcodeComputesWhatItsTableSays) {
  struct Case {
    const char* source;                // leaves its result in ft0
    std::array<double, 20> constants;  // fc0..fc4
    std::array<int, 4> expected;       // RGBA bytes, clamped to 0..1 by the target
  };
  const Case cases[] = {
      {"mov ft0, fc0", {0.2, 0.4, 0.6, 0.8}, {51, 102, 153, 204}},
      {"add ft0, fc0, fc1", {0.1, 0.2, 0.3, 0.4, 0.1, 0.2, 0.3, 0.4}, {51, 102, 153, 204}},
      {"sub ft0, fc0, fc1", {0.5, 0.5, 1, 1, 0.3, 0.1, 0.4, 0.2}, {51, 102, 153, 204}},
      {"mul ft0, fc0, fc1", {0.5, 0.5, 1, 1, 0.4, 0.8, 0.6, 0.8}, {51, 102, 153, 204}},
      {"div ft0, fc0, fc1", {0.1, 0.2, 0.3, 0.4, 0.5, 0.5, 0.5, 0.5}, {51, 102, 153, 204}},
      {"max ft0, fc0, fc1", {0.2, 0, 0.6, 0, 0, 0.4, 0, 0.8}, {51, 102, 153, 204}},
      {"min ft0, fc0, fc1", {0.2, 1, 0.6, 1, 1, 0.4, 1, 0.8}, {51, 102, 153, 204}},
      {"rcp ft0, fc0", {5, 2.5, 1 / 0.6, 1.25}, {51, 102, 153, 204}},
      {"frc ft0, fc0", {1.2, 2.4, 3.6, -0.2}, {51, 102, 153, 204}},
      {"sqt ft0, fc0", {0.04, 0.16, 0.36, 0.64}, {51, 102, 153, 204}},
      {"rsq ft0, fc0", {25, 6.25, 1 / 0.36, 1 / 0.64}, {51, 102, 153, 204}},
      {"pow ft0, fc0, fc1", {0.04, 0.4, 0.6, 0.64, 0.5, 1, 1, 0.5}, {51, 102, 153, 204}},
      {"log ft0, fc0",
       {std::exp2(0.2), std::exp2(0.4), std::exp2(0.6), std::exp2(0.8)},
       {51, 102, 153, 204}},
      {"exp ft0, fc0",
       {std::log2(0.2), std::log2(0.4), std::log2(0.6), std::log2(0.8)},
       {51, 102, 153, 204}},
      {"sin ft0, fc0",
       {std::asin(0.2), std::asin(0.4), std::asin(0.6), std::asin(0.8)},
       {51, 102, 153, 204}},
      {"cos ft0, fc0",
       {std::acos(0.2), std::acos(0.4), std::acos(0.6), std::acos(0.8)},
       {51, 102, 153, 204}},
      {"abs ft0, fc0", {-0.2, 0.4, -0.6, -0.8}, {51, 102, 153, 204}},
      {"neg ft0, fc0", {-0.2, -0.4, -0.6, -0.8}, {51, 102, 153, 204}},
      {"sat ft0, fc0", {-0.5, 0.4, 0.6, 1.5}, {0, 102, 153, 255}},
      {"mov ft0, fc1\nnrm ft0.xyz, fc0", {3, 0, 4, 0, 0, 0, 0, 0.8}, {153, 0, 204, 204}},
      {"mov ft0, fc2\ncrs ft0.xyz, fc0, fc1",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.8},
       {0, 0, 255, 204}},
      {"dp3 ft0, fc0, fc1", {0.5, 0.25, 0.25, 9, 0.5, 1, 0, 9}, {128, 128, 128, 128}},
      {"dp4 ft0, fc0, fc1", {0.1, 0.2, 0.3, 0.4, 1, 1, 0, 0.25}, {102, 102, 102, 102}},
      // m33/m44/m34: one dot product of source A per register of the matrix operand.
      {"mov ft0, fc4\nm33 ft0.xyz, fc0, fc1",
       {1, 0.5, 0, 0, 0.2, 0, 0, 0, 0.2, 0.4, 0, 0, 0, 0.4, 0.5, 0, 0, 0, 0, 0.8},
       {51, 102, 51, 204}},
      {"m44 ft0, fc0, fc1",
       {1, 0, 0, 0.5, 0.1, 0, 0, 0.2, 0.4, 1, 0, 0, 0.5, 0, 0, 0.2, 0.6, 0, 0, 0.4},
       {51, 102, 153, 204}},
      {"mov ft0, fc4\nm34 ft0.xyz, fc0, fc1",
       {1, 0, 0, 0.5, 0.1, 0, 0, 0.2, 0.4, 1, 0, 0, 0.5, 0, 0, 0.2, 0, 0, 0, 0.8},
       {51, 102, 153, 204}},
      {"sge ft0, fc0, fc1", {0.2, 0.5, 0.7, 0.5, 0.5, 0.5, 0.5, 0.2}, {0, 255, 255, 255}},
      {"slt ft0, fc0, fc1", {0.2, 0.5, 0.7, 0.5, 0.5, 0.5, 0.5, 0.2}, {255, 0, 0, 0}},
      {"seq ft0, fc0, fc1", {0.2, 0.5, 0.7, 0.5, 0.5, 0.5, 0.5, 0.2}, {0, 255, 0, 0}},
      {"sne ft0, fc0, fc1", {0.2, 0.5, 0.7, 0.5, 0.5, 0.5, 0.5, 0.2}, {255, 0, 255, 255}},
      {"sgn ft0, fc0\nmul ft0, ft0, fc1\nadd ft0, ft0, fc1",
       {-3, 0, 0.1, 7, 0.5, 0.5, 0.5, 0.5},
       {0, 128, 255, 255}},
      // Swizzles repeat the last component; masks keep the rest of the destination.
      {"mov ft0, fc0.zy", {0.2, 0.4, 0.6, 0.8}, {153, 102, 102, 102}},
      {"mov ft0, fc1\nmov ft0.yw, fc0.xxxw", {0.2, 0.4, 0.6, 0.8, 1, 0, 1, 0}, {255, 51, 255, 204}},
      // The texture is 1x1 (0.4, 0.6, 0.2, 1); its top-left pixel at (0, 0).
      {"tex ft0, fc0, fs0 <2d,clamp,nearest,mipnone>", {0, 0}, {102, 153, 51, 255}},
      // kil drops the fragment when the selected component is negative.
      {"mov ft0, fc1\nkil fc0.y", {1, 0.5, 0, 0, 0.2, 0.4, 0.6, 0.8}, {51, 102, 153, 204}},
      {"mov ft0, fc1\nkil fc0.x", {-1, 0.5, 0, 0, 0.2, 0.4, 0.6, 0.8}, {0, 0, 0, 0}},
  };

  auto c = testsupport::makeGpuContext(2, 2);
  c->setBlendFactors("one", "zero");
  Ref<host::gpu::textures::Texture> texture = c->createTexture(1, 1, "bgra", false);
  texture->uploadFromBitmapData(host::make<BitmapData>(1, 1, false, 0xFF669933));
  c->setTextureAt(0, texture);
  Batch all;
  all.quad(-1, 1, 1, -1);
  auto assembler = host::make<GASMMiniAssembler>();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    Ref<GpuProgram> program =
        assembler->assemble2(c, 1, "mov op, va0", std::string(k.source) + "\nmov oc, ft0");
    ASSERT_EQ(assembler->error(), "");
    c->clear(0, 0, 0, 0);
    c->setProgram(program);
    c->setProgramConstantsFromVector("fragment", 0, k.constants);
    all.draw(*c);
    expectNear(pixel(*c, 1, 1), k.expected);
  }
}

TEST(GasmRenderTest, VertexProgramsReadTransposedMatricesAndIndirectConstants) {
  auto c = testsupport::makeGpuContext(4, 4);
  c->setBlendFactors("one", "zero");
  c->clear(0, 0, 0, 1);
  auto assembler = host::make<GASMMiniAssembler>();
  // The colour comes from vc[va1.x + 5]: va1.x is the red channel of the vertex colour.
  c->setProgram(assembler->assemble2(c, 1, "m44 op, va0, vc1\nmov vt0, vc[va1.x+5]\nmov v0, vt0",
                                     "mov oc, v0"));
  c->setProgramConstantsFromMatrix("vertex", 1, projection(4, 4), true);
  const double colours[] = {1, 0, 0, 1, 0, 1, 0, 1};  // vc5 red, vc6 green
  c->setProgramConstantsFromVector("vertex", 5, colours);
  Batch b;
  b.quad(0, 0, 2, 2, {0, 0, 0, 0});  // vc5: the top-left quarter in red
  b.quad(2, 2, 4, 4, {1, 0, 0, 0});  // vc6: the bottom-right quarter in green
  b.draw(*c);
  expectNear(pixel(*c, 0, 0), {255, 0, 0, 255});
  expectNear(pixel(*c, 3, 3), {0, 255, 0, 255});
  expectNear(pixel(*c, 3, 0), {0, 0, 0, 255});
}

// The engine's programs (quad batches, Part of the display core), with nearest
// sampling so pixels are exact.
const char* kQuadVertex = "m44 op, va0, vc1 \nmul v0, va1, vc0 \n";
const char* kQuadFragment = "mov oc, v0       \n";
const char* kImageVertex = "m44 op, va0, vc1 \nmul v0, va1, vc0 \nmov v1, va2      \n";
const char* kImageFragment =
    "tex ft1,  v1, fs0 <2d,clamp,nearest,mipnone> \nmul  oc, ft1,  v0       \n";

TEST(GasmRenderTest, AnAlphaBlendedTexturedQuadTheWayTheEngineDrawsIt) {
  auto c = testsupport::makeGpuContext(32, 32);
  auto assembler = host::make<GASMMiniAssembler>();
  Ref<GpuProgram> image = assembler->assemble2(c, 1, kImageVertex, kImageFragment);
  Ref<GpuProgram> quad = assembler->assemble2(c, 1, kQuadVertex, kQuadFragment);
  const double opaque[] = {1, 1, 1, 1}, halfAlpha[] = {0.5, 0.5, 0.5, 0.5};

  // A 2x2 bitmap: red, half-transparent green / blue, transparent.
  auto bitmap = host::make<BitmapData>(2, 2, true, 0);
  bitmap->setPixel32(0, 0, 0xFFFF0000);
  bitmap->setPixel32(1, 0, 0x8000FF00);
  bitmap->setPixel32(0, 1, 0xFF0000FF);
  Ref<host::gpu::textures::Texture> texture = c->createTexture(2, 2, "bgra", false);
  texture->uploadFromBitmapData(bitmap);

  // Into an 8x8 render texture: blue, with the top half red.
  Ref<host::gpu::textures::RectangleTexture> target = c->createRectangleTexture(8, 8, "bgra", true);
  c->setRenderToTexture(target);
  c->clear(0, 0, 1, 1);
  c->setBlendFactors("one", "oneMinusSourceAlpha");
  c->setProgram(quad);
  c->setProgramConstantsFromMatrix("vertex", 1, projection(8, 8), true);
  c->setProgramConstantsFromVector("vertex", 0, opaque);
  Batch red;
  red.quad(0, 0, 8, 4, {1, 0, 0, 1});
  red.draw(*c);
  c->setRenderToBackBuffer();

  c->clear(0.2, 0.2, 0.2, 1);
  c->setProgramConstantsFromMatrix("vertex", 1, projection(32, 32), true);
  // "normal" for premultiplied colours: the texture, then the same at half alpha.
  c->setProgram(image);
  c->setTextureAt(0, texture);
  c->setProgramConstantsFromVector("vertex", 0, opaque);
  Batch textured;
  textured.quad(0, 0, 16, 16);
  textured.draw(*c);
  c->setProgramConstantsFromVector("vertex", 0, halfAlpha);
  Batch faded;
  faded.quad(16, 16, 24, 24);
  faded.draw(*c);
  // The render texture, upright.
  c->setProgramConstantsFromVector("vertex", 0, opaque);
  c->setTextureAt(0, target);
  Batch rendered;
  rendered.quad(24, 24, 32, 32);
  rendered.draw(*c);
  c->setTextureAt(0, nullptr);

  c->setProgram(quad);
  c->setBlendFactors("one", "one");  // "add"
  Batch add;
  add.quad(16, 0, 32, 16, {0.25, 0, 0, 1});
  add.draw(*c);
  c->setBlendFactors("destinationColor", "oneMinusSourceAlpha");  // "multiply"
  Batch multiply;
  multiply.quad(0, 16, 16, 32, {0.5, 1, 1, 1});
  multiply.draw(*c);
  // A white quad over everything, clipped to (24, 16, 8, 8).
  c->setBlendFactors("one", "oneMinusSourceAlpha");
  const host::geom::Rectangle scissor(24, 16, 8, 8);
  c->setScissorRectangle(&scissor);
  Batch white;
  white.quad(0, 0, 32, 32);
  white.draw(*c);
  c->setScissorRectangle(nullptr);

  expectNear(pixel(*c, 2, 2), {255, 0, 0, 255});      // red texel
  expectNear(pixel(*c, 12, 2), {25, 153, 25, 255});   // half green over grey: 128 + 51 x (1 - 0.5)
  expectNear(pixel(*c, 2, 12), {0, 0, 255, 255});     // blue texel
  expectNear(pixel(*c, 12, 12), {51, 51, 51, 255});   // transparent texel
  expectNear(pixel(*c, 17, 17), {153, 26, 26, 255});  // red at half alpha over grey: 128 + 25.5
  expectNear(pixel(*c, 20, 8), {115, 51, 51, 255});   // add: 51 + 64
  expectNear(pixel(*c, 8, 20), {26, 51, 51, 255});    // multiply: 51 x 0.5
  expectNear(pixel(*c, 28, 20), {255, 255, 255, 255});
  expectNear(pixel(*c, 23, 20), {51, 51, 51, 255});  // outside the scissor
  expectNear(pixel(*c, 28, 25), {255, 0, 0, 255});   // top of the render texture
  expectNear(pixel(*c, 28, 30), {0, 0, 255, 255});   // its bottom

  auto frame = host::make<BitmapData>(32, 32, false);
  c->drawToBitmapData(frame);
  EXPECT_TRUE(testsupport::matchesGolden(*frame, "engine", "gasm_engine_quads", 2));
}

}  // namespace
}  // namespace com::hostkit::utils
