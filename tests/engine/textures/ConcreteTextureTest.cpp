/*
 * Checks how textures are created, filled and rebuilt, by reading pixels back and by looking at
 * the GPU calls a recorder logs. The factory methods return either the root texture itself or a
 * region over a larger root when the size had to be rounded up, and several tests compare the two.
 * Tests that look at the log clear it first, so that it holds just the step under test. A lost
 * context is simulated through the recorder and replaced while the next frame runs, so runFrame
 * must come before textures are drawn again.
 */
#include "engine/textures/ConcreteTexture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "GpuTestSupport.h"
#include "engine/errors/MissingContextError.h"
#include "engine/textures/SubTexture.h"
#include "engine/textures/TextureOptions.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/display/Bitmap.h"
#include "host/errors/IllegalOperationError.h"
#include "host/gpu/CtfImage.h"
#include "host/gpu/textures/RectangleTexture.h"
#include "host/utils/ByteArray.h"

namespace engine::textures {
namespace {

using gputest::GpuEngineTest;
using host::Ref;
using host::display::BitmapData;

Ref<BitmapData> filled(int width, int height, uint32_t argb) {
  return host::make<BitmapData>(width, height, true, argb);
}

std::vector<std::string> callsStartingWith(const host::gpu::GpuRecorder& recorder,
                                           const std::string& prefix) {
  // Keeps the recorded order, which the mip level test relies on. rfind with position 0 can match
  // at the start alone, so this is a prefix test.
  std::vector<std::string> out;
  for (const std::string& call : recorder.calls())
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  return out;
}

// A 2x2 CTF file of one colour, with its two mip levels.
Ref<host::utils::ByteArray> ctfBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  host::gpu::CtfImage image;
  image.format = "bgra";
  image.width = image.height = 2;
  // Level 0 has 2 x 2 pixels of 4 bytes, 16 in all, and level 1 a single pixel of 4 bytes. With
  // the same colour in both, the drawn result does not depend on the level sampled.
  image.levels = {std::vector<uint8_t>{r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a},
                  std::vector<uint8_t>{r, g, b, a}};
  return host::make<host::utils::ByteArray>(host::gpu::writeCtf(image));
}

using ConcreteTextureTest = GpuEngineTest;

// A rectangle texture of the exact pixel size is expected when there are no mip maps, no repeat,
// no compression and the profile is not the constrained one. Otherwise each side rounds up to a
// power of two: 100 x 50 becomes 128 x 64, and 10 points at scale 2 are 20 pixels, so 32.
TEST_F(ConcreteTextureTest, EmptyChoosesRectangleOrPowerOfTwo) {
  struct Row {
    const char* name;
    const char* profile;
    double width, height;
    bool mipMapping;
    double scale;
    const char* format;
    bool repeat;
    bool rectangle;
    int nativeWidth, nativeHeight;  // of the GPU texture
    // Whether the result is a region over the root, and so a different object from root().
    bool wrapped;
  } rows[] = {
      {"mip maps: power of two, wrapped", "standard", 100, 50, true, 1, "bgra", false, false, 128,
       64, true},
      {"no mip maps: rectangle", "standard", 100, 50, false, 1, "bgra", false, true, 100, 50,
       false},
      {"power-of-two size: not wrapped", "standard", 64, 64, true, 1, "bgra", false, false, 64, 64,
       false},
      {"constrained profile", "baselineConstrained", 10, 10, false, 2, "bgra", false, false, 32, 32,
       true},
      {"repeat", "standard", 10, 10, false, 1, "bgra", true, false, 16, 16, true},
      {"compressed", "standard", 10, 10, false, 1, "compressed", false, false, 16, 16, true},
      {"whole pixels up to rounding", "standard", 100.0000000001, 50, false, 1, "bgra", false, true,
       100, 50, false},
      {"fractional pixels round up", "standard", 10.5, 3, false, 2, "bgra", false, true, 21, 6,
       false},
      {"scale -1 is the content scale factor", "standard", 8, 8, true, -1, "bgra", false, false, 8,
       8, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    start(r.profile);
    Ref<Texture> texture =
        Texture::empty(r.width, r.height, true, r.mipMapping, false, r.scale, r.format, r.repeat);
    ConcreteTexture* root = texture->root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(dynamic_cast<host::gpu::textures::RectangleTexture*>(root->base()) != nullptr,
              r.rectangle);
    EXPECT_EQ(root->nativeWidth(), r.nativeWidth);
    EXPECT_EQ(root->nativeHeight(), r.nativeHeight);
    EXPECT_EQ(texture.get() != root, r.wrapped);
    // Near, not equal, because one row asks for 100.0000000001 points and gets a GPU texture of
    // 100 pixels.
    EXPECT_NEAR(texture->width(), r.width, 1e-6);
    EXPECT_EQ(texture->height(), r.height);
    // A scale of -1 is replaced by the engine's content scale factor, which is expected to be 1
    // here: 8 points are 8 pixels.
    double scale = r.scale > 0 ? r.scale : 1;
    EXPECT_NEAR(texture->nativeWidth(), r.width * scale, 1e-6);
    EXPECT_EQ(texture->format(), r.format);
    EXPECT_EQ(texture->repeat(), r.repeat);
    EXPECT_TRUE(texture->premultipliedAlpha());
    texture->dispose();
  }
}

TEST_F(ConcreteTextureTest, FromColorClearsPremultiplied) {
  recorder->clearCalls();
  Ref<Texture> texture = Texture::fromColor(4, 4, 0x80FF0000);
  // Red 255 at alpha 128/255 is stored as 128.
  EXPECT_EQ(callsStartingWith(*recorder, "clear"),
            std::vector<std::string>{"clear 0.501961 0 0 0.501961 1 0 4294967295"});
  clearBackBuffer();
  drawTexture(texture);
  // Reading back gives straight alpha: red stored as 128 at alpha 128 returns as 255, the colour
  // first asked for.
  EXPECT_EQ(readBack()->getPixel32(1, 1), 0x80FF0000u);
}

TEST_F(ConcreteTextureTest, BitmapsArePaddedOrCutToTheTextureSize) {
  Ref<Texture> texture = Texture::fromBitmapData(filled(3, 5, 0xFF0000FF));
  ASSERT_NE(texture.get(), texture->root());  // 4x8 behind a 3x5 region
  EXPECT_EQ(texture->width(), 3.0);
  clearBackBuffer();
  // Draws the root rather than the region, so that the padding outside 3x5 shows and can be
  // checked to be transparent.
  drawTexture(Ref<Texture>(texture->root()));
  auto pixels = readBack();
  EXPECT_EQ(pixels->getPixel32(2, 4), 0xFF0000FFu);
  EXPECT_EQ(pixels->getPixel32(3, 0), 0u);
  EXPECT_EQ(pixels->getPixel32(0, 5), 0u);
  EXPECT_EQ(pixels->getPixel32(3, 7), 0u);

  // A bigger bitmap: its top-left part.
  auto big = filled(6, 10, 0xFF00FF00);
  big->fillRect(host::geom::Rectangle(0, 0, 2, 2), 0xFFFF0000);
  // The 6x10 bitmap meets a 4x8 texture and is cut, not scaled. Scaling would shrink the 2x2 red
  // patch, and (1, 1) would no longer be pure red. (4, 0) lies just outside the drawn texture.
  texture->root()->uploadBitmapData(big);
  clearBackBuffer();
  drawTexture(Ref<Texture>(texture->root()));
  pixels = readBack();
  EXPECT_EQ(pixels->getPixel32(1, 1), 0xFFFF0000u);
  EXPECT_EQ(pixels->getPixel32(3, 7), 0xFF00FF00u);
  EXPECT_EQ(pixels->getPixel32(4, 0), 0u);
}

TEST_F(ConcreteTextureTest, MipLevelsDownToOnePixel) {
  recorder->clearCalls();
  Ref<Texture> texture = Texture::fromBitmapData(filled(8, 2, 0xFFFFFFFF));
  auto uploads = callsStartingWith(*recorder, "uploadTexture");
  // Each side halves on its own and stays at 1 once there, until both are 1: widths 8, 4, 2, 1
  // with heights 2, 1, 1, 1.
  ASSERT_EQ(uploads.size(), 4u);
  // Starts looking after the 13 letters of the prefix and one more character, and keeps what
  // follows the next space: level, width and height.
  auto level = [](const std::string& call) { return call.substr(call.find(' ', 14) + 1); };
  EXPECT_EQ(level(uploads[0]), "0 8 2");
  EXPECT_EQ(level(uploads[1]), "1 4 1");
  EXPECT_EQ(level(uploads[2]), "2 2 1");
  EXPECT_EQ(level(uploads[3]), "3 1 1");

  // Without mip maps only level 0.
  recorder->clearCalls();
  // Repeat is on to get a power-of-two texture, which could hold mip maps; without it this would
  // be a rectangle texture.
  Texture::fromBitmapData(filled(8, 2, 0xFFFFFFFF), false, false, 1, "bgra", true);
  EXPECT_EQ(callsStartingWith(*recorder, "uploadTexture").size(), 1u);

  // Level 1 of 2x2 blocks: each block's colour; a half-transparent block keeps its colour
  // (averaged with premultiplied alpha) at half the alpha.
  auto blocks = filled(4, 4, 0xFF0000FF);
  blocks->fillRect(host::geom::Rectangle(2, 0, 2, 2), 0xFF00FF00);
  blocks->fillRect(host::geom::Rectangle(0, 2, 2, 2), 0);
  // Refilling the upper row leaves two opaque red and two transparent pixels in this block.
  // Premultiplied, alpha and red both average 510 / 4 = 127.5, so dividing red by alpha gives 255
  // again; a straight average would darken the red to about 128.
  blocks->fillRect(host::geom::Rectangle(0, 2, 2, 1), 0xFFFF0000);
  Ref<Texture> mipped = Texture::fromBitmapData(blocks);
  auto image = host::make<display::Image>(mipped);
  // At half size the 4x4 image covers 2x2 pixels, which makes the sampler take level 1, one texel
  // to a pixel. Nearest sampling keeps neighbouring blocks from mixing.
  image->setScaleX(0.5);
  image->setScaleY(0.5);
  clearBackBuffer();
  draw(*image, image->texture(), nullptr, kNearestMipNearest);
  auto pixels = readBack();
  EXPECT_EQ(pixels->getPixel32(0, 0), 0xFF0000FFu);
  EXPECT_EQ(pixels->getPixel32(1, 0), 0xFF00FF00u);
  uint32_t half = pixels->getPixel32(0, 1);
  EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1) << std::hex << half;
  EXPECT_EQ(half & 0xFFFFFF, 0xFF0000u) << std::hex << half;
}

TEST_F(ConcreteTextureTest, FromDataDispatchesOnTheType) {
  Ref<Texture> fromBitmap = Texture::fromData(host::Value(filled(5, 3, 0xFF000000)));
  EXPECT_FALSE(fromBitmap->mipMapping());  // no options: no mip maps
  EXPECT_NE(dynamic_cast<host::gpu::textures::RectangleTexture*>(fromBitmap->base()), nullptr);

  auto options = host::make<TextureOptions>(2, true, "bgra", true);
  // Eight pixels at scale 2 are 4 points.
  Ref<Texture> scaled = Texture::fromData(host::Value(filled(8, 8, 0xFF000000)), options.get());
  EXPECT_EQ(scaled->width(), 4.0);
  EXPECT_TRUE(scaled->mipMapping());
  EXPECT_TRUE(scaled->repeat());

  // The file holds two levels, yet without options mip mapping is off; fromCtfData called directly
  // turns it on for the same kind of file.
  Ref<Texture> ctf = Texture::fromData(host::Value(ctfBytes(10, 20, 30, 255)));
  EXPECT_EQ(ctf->width(), 2.0);
  EXPECT_FALSE(ctf->premultipliedAlpha());
  EXPECT_FALSE(ctf->mipMapping());  // no options: no mip maps

  struct Row {
    host::Value data;
    const char* message;
  } rows[] = {
      {host::Value("pixels"), "Unsupported 'data' type: String"},
      {host::Value(3), "Unsupported 'data' type: int"},
      {host::Value::null(), "Unsupported 'data' type: null"},
      {host::Value(host::make<TextureOptions>()),
       "Unsupported 'data' type: engine.textures::TextureOptions"},
  };
  // Another exception type escapes the catch and fails the test; ADD_FAILURE covers the case where
  // nothing is thrown.
  for (const Row& r : rows) {
    try {
      Texture::fromData(r.data);
      ADD_FAILURE() << r.message;
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), r.message);
    }
  }
}

// Embedded asset classes: their instances are a bitmap, CTF bytes or something else.
host::Ref<host::Object> makeRedBitmap() {
  return host::make<host::display::Bitmap>(filled(2, 2, 0xFFFF0000));
}
host::Ref<host::Object> makeCtf() { return ctfBytes(0, 255, 0, 255); }
host::Ref<host::Object> makeOptions() { return host::make<TextureOptions>(); }
// The last argument is the factory that makes an instance. The class itself says nothing about its
// content, so fromEmbeddedAsset has to look at the instance to tell a bitmap from CTF bytes.
const host::ClassInfo kBitmapAsset("test::BitmapAsset", &host::Object::staticClassInfo(),
                                   host::ClassKind::Sealed, nullptr, &makeRedBitmap);
const host::ClassInfo kCtfAsset("test::CtfAsset", &host::Object::staticClassInfo(),
                                host::ClassKind::Sealed, nullptr, &makeCtf);
const host::ClassInfo kOtherAsset("test::OtherAsset", &host::Object::staticClassInfo(),
                                  host::ClassKind::Sealed, nullptr, &makeOptions);

TEST_F(ConcreteTextureTest, BitmapsAndEmbeddedAssets) {
  auto bitmap = host::make<host::display::Bitmap>(filled(6, 2, 0xFF0000FF));
  EXPECT_EQ(Texture::fromData(host::Value(bitmap))->width(), 6.0);
  auto image = display::Image::fromBitmap(bitmap, false, 2);
  EXPECT_EQ(image->width(), 3.0);
  EXPECT_FALSE(image->texture()->mipMapping());

  Ref<Texture> fromBitmapAsset = Texture::fromEmbeddedAsset(kBitmapAsset, false);
  Ref<Texture> fromCtfAsset = Texture::fromEmbeddedAsset(kCtfAsset);
  try {
    // The message names the type of the instance made, not the asset class test::OtherAsset.
    Texture::fromEmbeddedAsset(kOtherAsset);
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid asset type: engine.textures::TextureOptions");
  }
  // Both refill themselves from fresh instances of their class.
  recorder->simulateLoss();
  host::runtime::RunLoop::runFrame();
  clearBackBuffer();
  drawTexture(fromBitmapAsset);
  EXPECT_EQ(readBack()->getPixel32(1, 1), 0xFFFF0000u);
  // No clear is needed first: this texture is opaque and as large as the one before, so it hides
  // the red.
  drawTexture(fromCtfAsset);
  EXPECT_EQ(readBack()->getPixel32(1, 1), 0xFF00FF00u);
}

TEST_F(ConcreteTextureTest, CtfUploads) {
  Ref<Texture> texture = Texture::fromCtfData(ctfBytes(255, 0, 0, 255));
  EXPECT_TRUE(texture->mipMapping());  // two levels in the file
  EXPECT_EQ(texture->format(), "bgra");
  clearBackBuffer();
  auto image = host::make<display::Image>(texture);
  draw(*image);
  EXPECT_EQ(readBack()->getPixel32(1, 1), 0xFFFF0000u);

  // Asynchronous: the callback comes in a later frame, with the texture when it takes one
  // parameter.
  Texture* told = nullptr;
  int calls = 0;
  Ref<Texture> async = Texture::fromCtfData(ctfBytes(0, 0, 255, 255), 1, true,
                                            host::Function([&](Texture* t) { told = t, ++calls; }));
  // Still 0 right after the call: the caller holds the texture before the callback runs.
  EXPECT_EQ(calls, 0);
  host::runtime::RunLoop::runFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(told, async.get());
  Ref<Texture> noArgument =
      Texture::fromCtfData(ctfBytes(0, 0, 255, 255), 1, true, host::Function([&] { ++calls; }));
  host::runtime::RunLoop::runFrame();
  // The extra frame shows that the callback is not repeated: the count goes from 1 to 2 and stays
  // there.
  host::runtime::RunLoop::runFrame();
  EXPECT_EQ(calls, 2);

  // Not CTF, a size beyond the GPU's, a bad body, and a rectangle texture.
  EXPECT_THROW(Texture::fromCtfData(host::make<host::utils::ByteArray>()), host::ArgumentError);
  const std::vector<uint8_t> huge = {'C', 'T', 'F', 0, 0, 0, 0, 20, 1, 1};
  EXPECT_THROW(Texture::fromCtfData(host::make<host::utils::ByteArray>(huge)), host::RangeError);
  auto broken = ctfBytes(1, 2, 3, 4);
  // Cutting just the last three bytes leaves the start of the file readable as CTF, so the failure
  // comes from the image data.
  broken->setLength(broken->length() - 3);
  EXPECT_THROW(Texture::fromCtfData(broken), host::ArgumentError);
  // With neither mip maps nor repeat this is a rectangle texture, as in the table of the first
  // test.
  Ref<Texture> rectangle = Texture::empty(3, 3, true, false);
  try {
    rectangle->root()->uploadCtfData(ctfBytes(1, 2, 3, 4));
    ADD_FAILURE();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "This texture type does not support CTF data");
  }
}

TEST_F(ConcreteTextureTest, TexturesRefillThemselvesAfterALostContext) {
  Ref<Texture> bitmap = Texture::fromBitmapData(filled(4, 4, 0xFF00FF00));
  Ref<Texture> colour = Texture::fromColor(4, 4, 0xFF0000FF);
  Ref<Texture> ctf = Texture::fromCtfData(ctfBytes(255, 255, 0, 255));
  Ref<Texture> plain = Texture::empty(4, 4, true, false);
  int restores = 0;
  plain->root()->setOnRestore(host::Function([&] { ++restores; }));
  plain->root()->setOnRestore(host::Function([&] { ++restores; }));  // replaces, one listener
  int engineEvents = 0;
  engine->addEventListener(events::Event::GPU_CONTEXT_CREATE,
                           host::Function([&] { ++engineEvents; }));
  // Holding a reference keeps the old GPU texture object alive, so its address cannot be reused
  // for the new one and the comparison of pointers below stays meaningful.
  auto oldBase = Ref<host::gpu::textures::TextureBase>(bitmap->base());

  // The context is invalid at once, but its replacement, and with it the refilling, waits for the
  // next frame.
  ASSERT_TRUE(recorder->simulateLoss());
  EXPECT_FALSE(engine->contextValid());
  host::runtime::RunLoop::runFrame();  // the new context
  ASSERT_TRUE(engine->contextValid());
  EXPECT_EQ(engineEvents, 1);
  EXPECT_EQ(restores, 1);
  EXPECT_NE(bitmap->base(), oldBase.get());

  struct Row {
    Ref<Texture> texture;
    uint32_t expected;
  } rows[] = {{bitmap, 0xFF00FF00}, {colour, 0xFF0000FF}, {ctf, 0xFFFFFF00}, {plain, 0}};
  // An expected value of 0 marks the transparent texture, where the grey background must show
  // through unchanged.
  for (const Row& r : rows) {
    clearBackBuffer(0xFF808080);
    drawTexture(r.texture);
    EXPECT_EQ(readBack()->getPixel32(1, 1), r.expected == 0 ? 0xFF808080u : r.expected);
  }

  // A disposed texture is left alone.
  bitmap->dispose();
  EXPECT_FALSE(bitmap->root()->onRestore());
  recorder->clearCalls();
  recorder->simulateLoss();
  host::runtime::RunLoop::runFrame();
  // The listener on plain runs once for each loss, so the count is now 2.
  EXPECT_EQ(restores, 2);
  // The three are colour, ctf and plain; the disposed bitmap is not created again.
  EXPECT_EQ(callsStartingWith(*recorder, "createTexture").size(), 3u);
}

TEST_F(ConcreteTextureTest, WithoutLostContextHandlingNothingIsKept) {
  // The running engine is stopped and the shared state reset before the option changes, because
  // the setter throws once an engine has started, as the end of this test checks.
  stop();
  core::Engine::resetForTests();
  core::Engine::setHandleLostContext(false);
  start("standard");
  Ref<Texture> texture = Texture::empty(4, 4);
  EXPECT_FALSE(texture->root()->onRestore());
  // With the option off a listener is dropped without an error, so nothing it captures is held for
  // a restore.
  texture->root()->setOnRestore(host::Function([] {}));
  EXPECT_FALSE(texture->root()->onRestore());
  EXPECT_THROW(core::Engine::setHandleLostContext(true), host::errors::IllegalOperationError);
}

// A plain TEST, because the GPU fixture would bring a context. Here an engine exists without one,
// and the four factory methods must each report that with MissingContextError.
TEST(ConcreteTextureWithoutContext, GpuWorkThrowsMissingContext) {
  auto engine = host::make<core::Engine>(host::geom::Rectangle(0, 0, 10, 10));
  std::function<void()> calls[] = {
      [] { Texture::empty(4, 4); },
      [] { Texture::fromColor(4, 4); },
      [] { Texture::fromBitmapData(filled(2, 2, 0)); },
      [] { Texture::fromCtfData(ctfBytes(0, 0, 0, 0)); },
  };
  for (auto& call : calls) {
    try {
      call();
      ADD_FAILURE();
    } catch (const errors::MissingContextError& e) {
      EXPECT_EQ(e.message(), "Engine context is missing");
    }
  }
  // Disposes the engine before resetting the shared state, so that neither carries over to tests
  // run later in the same process.
  engine->dispose();
  core::Engine::resetForTests();
}

}  // namespace
}  // namespace engine::textures
