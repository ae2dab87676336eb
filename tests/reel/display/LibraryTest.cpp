/*
 * Checks a movie library end to end on a real GPU context: it cuts two images from an in-memory
 * atlas, parses movies from JSON text and compares rendered pixels, symbol lists and error texts
 * with expected values. Each test starts with makeLibrary, which also fills the fixture's texture
 * and mold. What a test puts on the stage reaches a bitmap through draw, which renders one frame
 * by hand, so nothing moves unless the test advances it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/RenderSupport.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "host/core/Error.h"
#include "host/display/BitmapData.h"
#include "host/gpu/GpuContext.h"
#include "reel/display/CreatorFactory.h"
#include "reel/display/LibraryImpl.h"
#include "reel/display/Movie.h"
#include "reel/display/MovieFixtures.h"
#include "support/EngineOnGpu.h"
#include "support/Golden.h"

namespace {

using engine::textures::Texture;
using host::Ref;
using reel::display::CreatorFactoryImpl;
using reel::display::LibraryImpl;
using reel::display::Movie;

// Joins the error's class name and message, so one string comparison checks both. Exceptions that
// are not a host::Error pass through and fail the calling test.
std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const host::Error& e) {
    return std::string(e.name()) + ": " + e.message();
  }
  return "no error";
}

class LibraryOnGpu : public testsupport::EngineOnGpuTest {
 protected:
  // A library of a movie "m" (layer "a" with "red" over layer "b" with the nested "spin"),
  // "spin" (a blue square turning through four keyframes) and the images "red" and "blue",
  // cut from one 32 × 16 atlas (red left half, blue right half).
  Ref<LibraryImpl> makeLibrary() {
    auto atlas = host::make<host::display::BitmapData>(32, 16, true, 0);
    atlas->fillRect(host::geom::Rectangle(0, 0, 16, 16), 0xFFFF0000);
    atlas->fillRect(host::geom::Rectangle(16, 0, 16, 16), 0xFF0000FF);
    base = Texture::fromBitmapData(atlas, false);
    auto factory = host::make<CreatorFactoryImpl>();
    LibraryImpl::Creators creators;
    host::geom::Rectangle left(0, 0, 16, 16), right(16, 0, 16, 16);
    // Both images are regions of the one base texture, so releasing base takes the pixels from
    // each of them.
    creators["red"] = factory->createImageCreator(nullptr, Texture::fromTexture(base, &left),
                                                  host::geom::Point(8, 8), "red");
    creators["blue"] = factory->createImageCreator(nullptr, Texture::fromTexture(base, &right),
                                                   host::geom::Point(0, 0), "blue");
    auto doc = host::JSON::parse(R"({"frameRate": 30, "md5": "", "textureGroups": [], "movies": [
        {"id": "m", "layers": [
          {"name": "b", "keyframes": [{"index": 0, "duration": 4, "ref": "spin", "loc": [40, 8]}]},
          {"name": "a", "keyframes": [{"index": 0, "duration": 4, "ref": "red", "loc": [16, 16],
                                       "scale": [1.5, 1.5], "alpha": 0.5}]}]},
        {"id": "spin", "layers": [{"name": "s", "keyframes": [
          {"index": 0, "duration": 1, "ref": "blue", "scale": [0.5, 0.5]},
          {"index": 1, "duration": 1, "ref": "blue", "scale": [1, 1]},
          {"index": 2, "duration": 1, "ref": "blue", "scale": [1.5, 1], "loc": [-8, 20]},
          {"index": 3, "duration": 1, "ref": "blue", "scale": [0.25, 2]}]}]}]})");
    mold = reel::mold::LibraryMold::fromJSON(doc);
    // Movies share one key space with the images. "m" refers to "spin" before "spin" has a
    // creator, which works because references are looked up when a movie is created, not here.
    for (const auto& movie : mold->movies) {
      movie->fillLabels();
      creators[*movie->id] = factory->createMovieCreator(movie, mold->frameRate);
    }
    return host::make<LibraryImpl>(std::vector<Ref<Texture>>{base}, std::move(creators), true);
  }

  // Renders the stage over a 0x202020 background and returns a copy of the pixels. Target and
  // projection are set before the clear and the render.
  Ref<host::display::BitmapData> draw() {
    auto support = host::make<engine::core::RenderSupport>();
    auto* stage = engine->stage();
    support->nextFrame();
    support->setRenderTarget(nullptr);
    support->setProjectionMatrix(0, 0, kWidth, kHeight, kWidth, kHeight, &stage->cameraPosition());
    engine::core::RenderSupport::clear(0x202020, 1.0);
    stage->render(*support, 1.0);
    // Quads still held in the batch have to be flushed before the readback, or they would be
    // missing from the bitmap.
    support->finishQuadBatch();
    auto bitmap = host::make<host::display::BitmapData>(kWidth, kHeight, false);
    engine->context()->drawToBitmapData(bitmap);
    support->dispose();
    return bitmap;
  }

  Ref<Texture> base;
  Ref<reel::mold::LibraryMold> mold;
};

TEST_F(LibraryOnGpu, TwoLayerMovieWithANestedMovieAtAFixedFrame) {
  auto lib = makeLibrary();
  Ref<Movie> movie = lib->createMovie("m");
  engine->stage()->addChild(movie);
  auto spin = host::refCast<Movie>(movie->getChildByName("b"));
  ASSERT_NE(spin, nullptr);
  // Moves the nested movie alone; its parent stays at frame 0. Keyframe 2 stretches the 16 × 16
  // blue square to 24 × 16 and shifts it by (-8, 20) from the layer's (40, 8), so it covers x 32
  // to 56 and y 28 to 44.
  spin->goTo(2);
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "reel", "movie_nested_frame2", 2));
}

TEST_F(LibraryOnGpu, ImagesAndSymbolQueries) {
  auto lib = makeLibrary();
  auto image = lib->createImage("red");
  EXPECT_EQ(image->pivotX(), 8);
  EXPECT_EQ(image->pivotY(), 8);
  EXPECT_EQ(image->name(), "red");
  EXPECT_EQ(image->texture(), lib->getImageTexture("red").get());
  // Images of one symbol share a texture instead of each getting its own.
  EXPECT_EQ(lib->createImage("red")->texture(), image->texture());
  EXPECT_EQ(lib->movieSymbols(), (std::vector<std::string>{"m", "spin"}));
  auto names = lib->imageSymbols();
  EXPECT_EQ(names, (std::vector<std::string>{"blue", "red"}));
  // Clearing the returned list must leave the library's own symbols untouched.
  names.clear();
  EXPECT_EQ(lib->imageSymbols().size(), 2u);
  EXPECT_TRUE(lib->isNamespaced());

  // Two movies of one symbol have separate play heads and separate children, so moving one leaves
  // the other at frame 0.
  auto a = lib->createMovie("spin"), b = lib->createMovie("spin");
  a->goTo(3);
  EXPECT_EQ(b->frame(), 0);
  EXPECT_NE(a->getChildAt(0), b->getChildAt(0));

  // A known id of the wrong kind and an unknown id give different messages. createMovie on an
  // image fails in the type conversion instead, hence the TypeError.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { lib->createImage("spin"); }, "Error: spin is not an Image"},
      {[&] { lib->getImageTexture("m"); }, "Error: m is not an Image"},
      {[&] { lib->createDisplayObject("ghost"); }, "Error: No such id 'ghost'"},
      {[&] { lib->getImageTexture("ghost"); }, "Error: No such id 'ghost'"},
      {[&] { lib->createMovie("red"); }, "TypeError: Cannot convert Image to Movie."},
  };
  for (const auto& [call, text] : cases) EXPECT_EQ(errorOf(call), text);
}

TEST_F(LibraryOnGpu, DisposeReleasesTheAtlasesAndRefusesEverythingButIsNamespaced) {
  auto lib = makeLibrary();
  auto image = lib->createImage("red");
  // The pivot (8, 8) centres the image on (52, 52), so it covers 44 to 60 on both axes and
  // contains the sampled point (56, 56).
  image->setX(52);
  image->setY(52);
  Ref<Movie> movie = lib->createMovie("m");
  auto green = host::make<engine::display::Quad>(8, 8, 0x00FF00);
  green->setX(4);
  green->setY(44);
  engine->stage()->addChild(image);
  engine->stage()->addChild(movie);
  engine->stage()->addChild(green);
  // Proves the image is visible at this point before disposal, so finding the background there
  // later means something. The mask drops the alpha byte.
  EXPECT_EQ(draw()->getPixel32(56, 56) & 0xFFFFFF, 0xFF0000u);
  lib->dispose();
  const std::function<void()> calls[] = {
      [&] { lib->dispose(); },
      [&] { lib->createMovie("m"); },
      [&] { lib->createImage("red"); },
      [&] { lib->getImageTexture("red"); },
      [&] { lib->movieSymbols(); },
      [&] { lib->imageSymbols(); },
      [&] { lib->createDisplayObject("m"); },
  };
  // A second dispose is refused like the other calls, not ignored.
  for (const auto& call : calls) EXPECT_EQ(errorOf(call), "Error: This Library has been disposed");
  EXPECT_TRUE(lib->isNamespaced());
  // A movie made earlier must still advance without throwing once its library is gone.
  movie->advanceTime(0.1);
  // Earlier displays keep their released textures and draw nothing; the rest of the stage is
  // drawn as before.
  auto frame = draw();
  // The first point lies in the image, the second in the movie's red layer.
  for (auto [x, y] : {std::pair{56, 56}, std::pair{16, 16}})
    EXPECT_EQ(frame->getPixel32(x, y) & 0xFFFFFF, 0x202020u) << x << "," << y;
  // The green quad uses no atlas texture, so it shows that rendering carried on past the released
  // ones.
  EXPECT_EQ(frame->getPixel32(8, 48) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
