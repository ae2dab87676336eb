/*
 * Drives GpuContext through its public calls and checks the pixels that come back, the errors it
 * throws and the calls that reach a recorded device. The pixel tests share one path: set blending,
 * program, constants or texture, draw a Quad, then copy the back buffer into a bitmap and compare
 * single pixels. State set on a context stays until it is replaced, so later draws in a test build
 * on earlier settings. The misuse and loss tests run on a NullDevice, since they need no pixels.
 */
#include "host/gpu/GpuContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "GasmBytes.h"
#include "host/display/BitmapData.h"
#include "host/errors/IllegalOperationError.h"
#include "host/gpu/CtfImage.h"
#include "host/gpu/GpuErrors.h"
#include "host/gpu/GpuIndexBuffer.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/GpuVertexBuffer.h"
#include "host/gpu/NullDevice.h"
#include "host/gpu/RecordingDevice.h"
#include "host/gpu/textures/RectangleTexture.h"
#include "host/gpu/textures/Texture.h"
#include "support/GpuEnvironment.h"

namespace host::gpu {
namespace {

using display::BitmapData;
using namespace gasmbytes;

// A quad over the clip rectangle (x0, y0)-(x1, y1), engine convention (y up is +1),
// with texture coordinates (0, 0) at its top-left corner: four vertices of x, y, u, v.
struct Quad {
  Ref<GpuVertexBuffer> vertices;
  Ref<GpuIndexBuffer> indices;

  // Vertices go top-left, top-right, bottom-left, bottom-right when (x0, y0) is the top-left
  // corner, as in the calls below. The triangles 0-1-2 and 1-3-2 share the diagonal from 1 to 2
  // and run the same way round, so culling would treat both alike.
  Quad(GpuContext& c, double x0, double y0, double x1, double y1) {
    vertices = c.createVertexBuffer(4, 4);
    const double data[] = {x0, y0, 0, 0, x1, y0, 1, 0, x0, y1, 0, 1, x1, y1, 1, 1};
    vertices->uploadFromVector(data, 0, 4);
    indices = c.createIndexBuffer(6);
    const uint32_t order[] = {0, 1, 2, 1, 3, 2};
    indices->uploadFromVector(std::span<const uint32_t>(order), 0, 6);
  }
  // Binds position and texture coordinates from one buffer, at value offsets 0 and 2 of its four
  // values per vertex. Program, textures, constants and target must be set beforehand. A program
  // that reads only va0 can be drawn too; attribute 1 is then bound but not read.
  void draw(GpuContext& c) {
    c.setVertexBufferAt(0, vertices, 0, "float2");
    c.setVertexBufferAt(1, vertices, 2, "float2");
    c.drawTriangles(indices);
  }
};

// "mov op, va0 / mov v0, va1" and "tex oc, v0, fs0 <word>".
Ref<GpuProgram> textureProgram(GpuContext& c, uint32_t samplerWord) {
  // The vertex program copies the texture coordinates to v0, which the fragment program uses to
  // sample fs0. The caller binds the texture at sampler 0 and attributes 0 and 1 before drawing.
  Ref<GpuProgram> p = c.createProgram();
  p->upload(Program(false).op(0, VO, 0, 15, {VA, 0}).op(0, V, 0, 15, {VA, 1}).bytes,
            Program(true).tex(FO, 0, {V, 0}, 0, samplerWord).bytes);
  return p;
}

// Paints with fc0, so the caller sets fragment constant 0 before drawing.
Ref<GpuProgram> colourProgram(GpuContext& c) {
  Ref<GpuProgram> p = c.createProgram();
  p->upload(passThroughVertex(), constantColourFragment());
  return p;
}

// The bitmap is transparent, so alpha survives the copy and colours come back unpremultiplied.
// Tests that want the stored premultiplied channels use an opaque bitmap instead. The size is
// taken from the back buffer at the time of the call, so it follows a reconfiguration.
Ref<BitmapData> readBack(GpuContext& c) {
  auto bitmap = make<BitmapData>(c.backBufferWidth(), c.backBufferHeight(), true, 0);
  c.drawToBitmapData(bitmap);
  return bitmap;
}

constexpr uint32_t kNearestClampNoMip = 0x00000005, kNearestMipNearest = 0x01000005;

TEST(GpuContextTest, ClearFillsTheTargetAndReadsBackUnpremultiplied) {
  auto c = testsupport::makeGpuContext(4, 3);
  c->clear(0.2, 0.4, 0.6, 1.0);
  auto opaque = make<BitmapData>(4, 3, false);
  c->drawToBitmapData(opaque);
  // The channels are exact in 8 bits: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153, or 0x33,
  // 0x66 and 0x99. Two opposite corners show that the whole target was filled.
  EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF336699u);
  EXPECT_EQ(opaque->getPixel32(3, 2), 0xFF336699u);

  // Premultiplied translucent grey comes back as its straight colour: 102 / 204 -> 128.
  c->clear(0.4, 0.4, 0.4, 0.8);
  EXPECT_EQ(readBack(*c)->getPixel32(1, 1), 0xCC808080u);
}

TEST(GpuContextTest, MinusOneOneIsTheTopLeftCornerAndScissorClipsOnlyDrawing) {
  auto c = testsupport::makeGpuContext(8, 8);
  c->clear(0, 0, 0, 1);
  // With these factors the source replaces the target, so the expected colours don't depend on
  // what was there before.
  c->setBlendFactors("one", "zero");
  c->setProgram(colourProgram(*c));
  const double red[] = {1, 0, 0, 1};
  c->setProgramConstantsFromVector("fragment", 0, red);
  // Clip coordinate 0 falls on the edge between pixels 3 and 4 of 8, so the quad covers columns
  // and rows 0 to 3. The checks sit on both sides of that edge, to catch a shift by one pixel or a
  // flipped y axis.
  Quad topLeft(*c, -1, 1, 0, 0);  // the top-left quarter
  topLeft.draw(*c);
  auto pixels = readBack(*c);
  EXPECT_EQ(pixels->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixels->getPixel32(3, 3), 0xFFFF0000u);
  EXPECT_EQ(pixels->getPixel32(4, 3), 0xFF000000u);
  EXPECT_EQ(pixels->getPixel32(3, 4), 0xFF000000u);

  // Scissor (top-left origin, whole pixels): the full-target quad lands in 2x3 pixels.
  const geom::Rectangle scissor(5.9, 1, 2, 3);
  // The fraction of 5.9 is dropped: the box starts at column 5 and covers columns 5 and 6, rows 1
  // to 3. Rounding to 6 would leave pixel (5, 1) blue.
  c->setScissorRectangle(&scissor);
  c->clear(0, 0, 1, 1);  // the clear ignores the scissor
  Quad all(*c, -1, 1, 1, -1);
  all.draw(*c);
  pixels = readBack(*c);
  EXPECT_EQ(pixels->getPixel32(5, 1), 0xFFFF0000u);
  EXPECT_EQ(pixels->getPixel32(6, 3), 0xFFFF0000u);
  // The blue pixels lie just left, right and below the box, plus one far corner. They also prove
  // that the clear reached the whole target, which was black and red before.
  EXPECT_EQ(pixels->getPixel32(4, 1), 0xFF0000FFu);
  EXPECT_EQ(pixels->getPixel32(7, 1), 0xFF0000FFu);
  EXPECT_EQ(pixels->getPixel32(5, 4), 0xFF0000FFu);
  EXPECT_EQ(pixels->getPixel32(0, 7), 0xFF0000FFu);
}

TEST(GpuContextTest, BitmapTexturesKeepTheirTopRowAtVZeroAndUseTheirMipLevels) {
  auto c = testsupport::makeGpuContext(4, 4);
  c->setBlendFactors("one", "zero");
  Ref<textures::Texture> texture = c->createTexture(4, 4, "bgra", false);
  // One colour per level, red for 4x4, green for 2x2 and blue for 1x1, so a pixel's colour tells
  // which level was sampled.
  const uint32_t levelColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (uint32_t level = 0; level < 3; ++level) {
    const int size = 4 >> level;
    auto bitmap = make<BitmapData>(size, size, false, levelColours[level]);
    if (level == 0) bitmap->fillRect(geom::Rectangle(0, 0, 4, 1), 0xFFFFFF00);  // top row yellow
    texture->uploadFromBitmapData(bitmap, level);
  }
  c->setTextureAt(0, texture);
  Quad all(*c, -1, 1, 1, -1);

  c->setProgram(textureProgram(*c, kNearestClampNoMip));
  all.draw(*c);
  auto pixels = readBack(*c);
  // The texture and the target are both 4x4, so one texel lands on one pixel. A picture turned
  // upside down would show yellow in row 3.
  EXPECT_EQ(pixels->getPixel32(2, 0), 0xFFFFFF00u);
  EXPECT_EQ(pixels->getPixel32(2, 3), 0xFFFF0000u);

  // Drawn into one pixel, a mip-mapped sampler reads the 1x1 level.
  c->configureBackBuffer(1, 1, 0, false);
  // Four texels in each direction now fall on one pixel, and log2(4) = 2 selects the third level,
  // which is blue. The texture, the blend factors and the quad's buffers are still in use after
  // the back buffer was reconfigured.
  c->setProgram(textureProgram(*c, kNearestMipNearest));
  all.draw(*c);
  EXPECT_EQ(readBack(*c)->getPixel32(0, 0), 0xFF0000FFu);
}

TEST(GpuContextTest, BitmapTexturesHoldRoundedPremultipliedColours) {
  // Read back into an opaque bitmap, the drawn texels show their premultiplied channels.
  auto c = testsupport::makeGpuContext(4, 1);
  // Blending must not touch the texels here: with a source alpha factor the translucent ones would
  // be multiplied a second time.
  c->setBlendFactors("one", "zero");
  Ref<textures::Texture> texture = c->createTexture(4, 1, "bgra", false);
  auto bitmap = make<BitmapData>(4, 1, true, 0);
  // Four cases: opaque stays as it is, fully transparent loses its colour, half alpha has products
  // that round down, and the last one has a product just above one half, which plain truncation
  // would turn into 0.
  const uint32_t straight[] = {0xFF123456, 0x00FFFFFF, 0x80FF4020, 0x40020202};
  for (int x = 0; x < 4; ++x) bitmap->setPixel32(x, 0, straight[x]);
  texture->uploadFromBitmapData(bitmap);
  c->setTextureAt(0, texture);
  c->setProgram(textureProgram(*c, kNearestClampNoMip));
  Quad(*c, -1, 1, 1, -1).draw(*c);
  // An opaque bitmap keeps the channels as they are in the target and reports alpha as 0xFF, which
  // is why the expected values start with FF.
  auto opaque = make<BitmapData>(4, 1, false);
  c->drawToBitmapData(opaque);
  // 64 * 128 / 255 = 32.1 and 32 * 128 / 255 = 16.06 round down, 2 * 64 / 255 = 0.502 up.
  const uint32_t expected[] = {0xFF123456, 0xFF000000, 0xFF802010, 0xFF010101};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(opaque->getPixel32(x, 0), expected[x]) << x;
}

TEST(GpuContextTest, ASmallerBitmapFillsTheCornerAndTheRestReadsClear) {
  auto c = testsupport::makeGpuContext(4, 4);
  c->setBlendFactors("one", "zero");
  c->setProgram(textureProgram(*c, kNearestClampNoMip));
  Quad all(*c, -1, 1, 1, -1);
  // Clears to blue before drawing, so a pixel that reads 0 was written by the quad as transparent;
  // a pixel the quad missed would be blue.
  const auto drawn = [&](const Ref<textures::Texture>& texture) {
    c->clear(0, 0, 1, 1);
    c->setTextureAt(0, texture);
    all.draw(*c);
    return readBack(*c);
  };
  // Sampled before anything was uploaded, a texture reads clear.
  Ref<textures::Texture> texture = c->createTexture(4, 4, "bgra", false);
  EXPECT_EQ(drawn(texture)->getPixel32(3, 3), 0u);

  // A 3x2 bitmap into a fresh texture, and over a level that held other pixels: the rest of
  // the level reads clear in both.
  texture->uploadFromBitmapData(make<BitmapData>(4, 4, false, 0xFF00FF00));
  // The second texture is green all over at this point, so leftovers of its old level would show
  // up as green in the padding.
  for (const Ref<textures::Texture>& into : {c->createTexture(4, 4, "bgra", false), texture}) {
    into->uploadPaddedBitmap(*make<BitmapData>(3, 2, false, 0xFFFF0000));
    auto pixels = drawn(into);
    // (0, 0) and (2, 1) are the first and last pixels of the 3x2 bitmap. (3, 0) is just past its
    // right edge, (0, 2) just below it, and (3, 3) is the far corner.
    for (const auto& [x, y, colour] : std::vector<std::tuple<int, int, uint32_t>>{
             {0, 0, 0xFFFF0000}, {2, 1, 0xFFFF0000}, {3, 0, 0}, {0, 2, 0}, {3, 3, 0}})
      EXPECT_EQ(pixels->getPixel32(x, y), colour) << x << "," << y;
  }
}

TEST(GpuContextTest, RenderToTextureKeepsTheImageUpright) {
  auto c = testsupport::makeGpuContext(4, 4);
  c->setBlendFactors("one", "zero");
  Ref<textures::RectangleTexture> target = c->createRectangleTexture(4, 4, "bgra", true);
  Quad all(*c, -1, 1, 1, -1), topHalf(*c, -1, 1, 1, 0);
  const double red[] = {1, 0, 0, 1};

  // From here the clear and the draw go to the texture: blue below, red in the top half.
  c->setRenderToTexture(target);
  c->clear(0, 0, 1, 1);
  c->setProgram(colourProgram(*c));
  c->setProgramConstantsFromVector("fragment", 0, red);
  topHalf.draw(*c);

  // The target has to be changed back before the texture is drawn from, since a texture can't be
  // sampled while it is the current render target.
  c->setRenderToBackBuffer();
  c->setTextureAt(0, target);
  c->setProgram(textureProgram(*c, kNearestClampNoMip));
  all.draw(*c);
  auto pixels = readBack(*c);
  // Red at the top and blue at the bottom means the image is upright; one vertical flip between
  // drawing and sampling would swap the two.
  EXPECT_EQ(pixels->getPixel32(1, 0), 0xFFFF0000u);
  EXPECT_EQ(pixels->getPixel32(1, 3), 0xFF0000FFu);
}

TEST(GpuContextTest, CtfLevelsUploadAsStoredRgba) {
  auto c = testsupport::makeGpuContext(2, 2);
  c->setBlendFactors("one", "zero");
  CtfImage image{
      "compressed", 2, 2, {{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}}};
  const std::vector<uint8_t> file = writeCtf(image);
  // Three junk bytes in front of the file show that the offset passed to uploadCompressed is
  // honoured; reading from byte 0 would meet 0xEE instead of the file's start.
  std::vector<uint8_t> padded(file.size() + 3, 0xEE);
  std::copy(file.begin(), file.end(), padded.begin() + 3);

  Ref<textures::Texture> texture = c->createTexture(2, 2, "compressed", false);
  texture->uploadCompressed(padded, 3);
  c->setTextureAt(0, texture);
  c->setProgram(textureProgram(*c, kNearestClampNoMip));
  Quad(*c, -1, 1, 1, -1).draw(*c);
  auto pixels = readBack(*c);
  // The image stores R, G, B, A bytes row by row from the top, while getPixel32 gives 0xAARRGGBB.
  // The first pixel, 255, 0, 0, 255, therefore reads 0xFFFF0000. Swapped channels or rows would
  // change at least one of the four.
  EXPECT_EQ(pixels->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixels->getPixel32(1, 0), 0xFF00FF00u);
  EXPECT_EQ(pixels->getPixel32(0, 1), 0xFF0000FFu);
  EXPECT_EQ(pixels->getPixel32(1, 1), 0xFFFFFFFFu);

  // The file itself is good and starts at offset 0; only its 2x2 size disagrees with the 4x2
  // texture.
  Ref<textures::Texture> wrongSize = c->createTexture(4, 2, "compressed", false);
  EXPECT_THROW(wrongSize->uploadCompressed(file, 0), ArgumentError);
}

// Misuse is refused with the layer's errors before the device sees anything.
struct Misuse {
  const char* name;
  // Runs on a fresh context and is expected to throw from its last call; the calls before it are
  // valid preparation.
  std::function<void(GpuContext&)> call;
  std::function<bool(const Error&)> isExpectedClass;
  // Compared in full, so changing the wording of an error means changing the row as well.
  std::string message;
};

// Makes a check that an error is an E or derived from it. Returning a std::function gives the
// checks for different classes one type, so they fit in one array. For Error itself the check
// accepts whatever was caught.
template <class E>
std::function<bool(const Error&)> is() {
  return [](const Error& e) {
    if constexpr (std::is_same_v<E, Error>) return true;
    return dynamic_cast<const E*>(&e) != nullptr;
  };
}

TEST(GpuContextTest, RefusesMisuseWithClearErrors) {
  // Brings a context to the point where only the vertex buffers are missing. It leaves them
  // unbound on purpose, so a case can bind none or a wrong one. The quad is returned so that its
  // index buffer can be drawn.
  auto drawable = [](GpuContext& c) {
    c.configureBackBuffer(4, 4, 0, false);
    auto q = std::make_shared<Quad>(c, -1, 1, 1, -1);
    c.setProgram(colourProgram(c));
    return q;
  };
  const Misuse cases[] = {
      {"draw before configure", [](GpuContext& c) { c.drawTriangles(c.createIndexBuffer(3)); },
       is<errors::IllegalOperationError>(), "The back buffer must be configured before drawing."},
      {"no program",
       [](GpuContext& c) {
         // With the back buffer configured, the check from the case above passes and the missing
         // program is the first thing left to refuse.
         c.configureBackBuffer(4, 4, 0);
         c.drawTriangles(c.createIndexBuffer(3));
       },
       is<errors::IllegalOperationError>(), "No program is set."},
      {"attribute not set",
       [&](GpuContext& c) {
         auto q = drawable(c);
         c.drawTriangles(q->indices);
       },
       is<errors::IllegalOperationError>(),
       "The program reads vertex attribute 0, but no vertex buffer is set there."},
      {"index past the vertices",
       [&](GpuContext& c) {
         auto q = drawable(c);
         // The buffer has vertices 0 to 2, but the quad's indices go up to 3.
         c.setVertexBufferAt(0, c.createVertexBuffer(3, 2), 0, "float2");
         c.drawTriangles(q->indices);
       },
       is<errors::IllegalOperationError>(),
       "The index buffer refers to vertex 3, but the vertex buffer at attribute 0 holds 3 "
       "vertices."},
      {"too many triangles",
       [&](GpuContext& c) {
         auto q = drawable(c);
         // Starting at index 3 leaves 3 of the 6 indices, enough for one triangle, while two are
         // asked for.
         c.drawTriangles(q->indices, 3, 2);
       },
       is<RangeError>(), "Triangle count 2 is out of range (0..1)."},
      {"sampled render target",
       [](GpuContext& c) {
         // Program, both attributes and texture are set as for a valid draw, so the only thing
         // wrong is that t is both sampled and drawn into.
         c.configureBackBuffer(4, 4, 0);
         auto t = c.createTexture(4, 4, "bgra", true);
         c.setProgram(textureProgram(c, kNearestClampNoMip));
         auto q = std::make_shared<Quad>(c, -1, 1, 1, -1);
         c.setVertexBufferAt(0, q->vertices, 0, "float2");
         c.setVertexBufferAt(1, q->vertices, 2, "float2");
         c.setTextureAt(0, t);
         c.setRenderToTexture(t);
         c.drawTriangles(q->indices);
       },
       is<errors::IllegalOperationError>(),
       "The texture at sampler 0 is the current render target."},
      {"blend factor", [](GpuContext& c) { c.setBlendFactors("one", "half"); }, is<ArgumentError>(),
       "Invalid blend factor: \"half\"."},
      {"vertex format", [](GpuContext& c) { c.setVertexBufferAt(0, nullptr, 0, "float5"); },
       is<ArgumentError>(), "Invalid vertex format: \"float5\"."},
      {"sampler 8", [](GpuContext& c) { c.setTextureAt(8, nullptr); }, is<RangeError>(),
       "Sampler 8 is out of range (0..7)."},
      {"buffer offset",
       [](GpuContext& c) { c.setVertexBufferAt(0, c.createVertexBuffer(1, 8), 6, "float4"); },
       is<RangeError>(), "Buffer offset 6 is out of range (0..4)."},
      {"constants past the registers",
       [](GpuContext& c) {
         // Eight values fill two registers, 27 and 28, and the last fragment register is 27. The
         // lower bound in the message, 26, is the last register when none are written: 27 + 0 - 1.
         const double v[8] = {};
         c.setProgramConstantsFromVector("fragment", 27, v);
       },
       is<RangeError>(), "Last register 28 is out of range (26..27)."},
      {"constants short of data",
       [](GpuContext& c) {
         // Two registers need 2 * 4 = 8 values. Here the count is given outright, so it can
         // disagree with the data.
         const double v[4] = {};
         c.setProgramConstantsFromVector("vertex", 0, v, 2);
       },
       is<RangeError>(), "Too little data: 8 values needed, 4 given."},
      {"texture not a power of two", [](GpuContext& c) { c.createTexture(100, 64, "bgra", false); },
       is<ArgumentError>(), "Invalid texture size (not a power of two): \"100x64\"."},
      {"texture too large", [](GpuContext& c) { c.createTexture(8192, 64, "bgra", false); },
       is<RangeError>(), "Texture width 8192 is out of range (1..4096)."},
      {"index above 16 bits",
       [](GpuContext& c) {
         // 65535 is the largest index that fits in 16 bits; this is one more and would wrap to 0
         // if it were cut down.
         const uint32_t i[] = {65536};
         c.createIndexBuffer(1)->uploadFromVector(std::span<const uint32_t>(i), 0, 1);
       },
       is<RangeError>(), "Vertex index 65536 is out of range (0..65535)."},
      {"bitmap smaller than the level",
       [](GpuContext& c) {
         // The height fits and only the width is too small. A bitmap smaller than its level is
         // accepted by uploadPaddedBitmap, not by this call.
         c.createTexture(8, 8, "bgra", false)->uploadFromBitmapData(make<BitmapData>(4, 8), 0);
       },
       is<ArgumentError>(), "Invalid texture data: a 4x8 bitmap cannot fill a 8x8 level."},
      {"refused program",
       [](GpuContext& c) {
         // The translator's refusal reaches the caller as an Error of this layer, with its text
         // kept behind a prefix.
         c.createProgram()->upload(constantColourFragment(), constantColourFragment());
       },
       is<Error>(),
       "GASM program refused: vertex program: is not a vertex program (shader type 1)"},
  };
  for (const Misuse& m : cases) {
    SCOPED_TRACE(m.name);
    // A new context per case, so that bindings or a back buffer left by one case can't hide the
    // error of the next.
    auto c = make<GpuContext>(std::make_unique<NullDevice>(), "standard");
    try {
      m.call(*c);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_TRUE(m.isExpectedClass(e)) << e.name();
      EXPECT_EQ(e.message(), m.message);
    }
  }
}

TEST(GpuContextTest, ALostContextReadsDisposedAndItsObjectsFailCleanly) {
  auto recorder = std::make_shared<GpuRecorder>();
  auto context = make<GpuContext>(
      std::make_unique<RecordingDevice>(std::make_unique<NullDevice>(), recorder), "baseline");
  int lossCalls = 0;
  context->setLossListener([&] { ++lossCalls; });
  context->configureBackBuffer(8, 8, 0, false);
  Ref<GpuProgram> program = context->createProgram();
  Ref<GpuVertexBuffer> buffer = context->createVertexBuffer(4, 2);
  Ref<textures::Texture> texture = context->createTexture(4, 4, "bgra", false);
  // Forgets the calls made during set-up, so the empty log at the end speaks only for what
  // happened after the loss.
  recorder->clearCalls();

  ASSERT_TRUE(recorder->simulateLoss());
  EXPECT_EQ(lossCalls, 1);
  EXPECT_EQ(context->driverInfo(), "Disposed");
  // Eight values match the buffer's 4 vertices of 2 values, so the size gives no reason to refuse
  // the upload below; the loss does.
  const double data[8] = {};
  EXPECT_THROW(program->upload(passThroughVertex(), constantColourFragment()),
               errors::IllegalOperationError);
  EXPECT_THROW(buffer->uploadFromVector(data, 0, 4), errors::IllegalOperationError);
  EXPECT_THROW(context->clear(), errors::IllegalOperationError);
  EXPECT_THROW(context->createTexture(4, 4, "bgra", false), errors::IllegalOperationError);
  // Releasing what belonged to the lost device never fails and reaches no device.
  program->dispose();
  buffer->dispose();
  texture->dispose();
  context->dispose(false);
  // Neither the refused calls nor the disposals were passed on to the device. The listener count
  // below also shows that disposing an already lost context is not announced as a second loss.
  EXPECT_TRUE(recorder->calls().empty());
  EXPECT_EQ(lossCalls, 1);
}

TEST(GpuContextTest, TheRecorderCountsCallsAndReportsASoftwareRenderer) {
  auto recorder = std::make_shared<GpuRecorder>();
  recorder->setSoftware(true);
  auto context = make<GpuContext>(
      std::make_unique<RecordingDevice>(std::make_unique<NullDevice>(), recorder), "standard");
  EXPECT_NE(context->driverInfo().find("Software"), std::string::npos);
  context->configureBackBuffer(8, 8, 0, false);
  context->setBlendFactors("one", "oneMinusSourceAlpha");
  context->clear();
  context->clear();
  context->present();
  EXPECT_EQ(recorder->count("clear"), 2);
  EXPECT_EQ(recorder->count("present"), 1);
  // Entry 1 is the second line of the log. A line holds the call's name and its arguments,
  // separated by spaces.
  EXPECT_EQ(recorder->calls()[1], "setBlendFactors one oneMinusSourceAlpha");

  // Without its log it goes on counting every call, formatted or not.
  recorder->setKeepCalls(false);
  // Taken after logging is switched off. The three calls that follow must raise the counters, to 2
  // + 1 clears and 1 + 1 presents, and leave this number unchanged.
  const size_t lines = recorder->calls().size();
  context->clear();
  context->setScissorRectangle(nullptr);
  context->present();
  EXPECT_EQ(recorder->count("clear"), 3);
  EXPECT_EQ(recorder->count("setScissorRectangle"), 1);
  EXPECT_EQ(recorder->count("present"), 2);
  EXPECT_EQ(recorder->calls().size(), lines);
}

}  // namespace
}  // namespace host::gpu
