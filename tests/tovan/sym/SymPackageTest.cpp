// The package: reading its bytes (and refusing bad ones), building sprites with their
// children, images, nine-slice, shape and text symbols, merging and disposal.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "SymFixture.h"
#include "engine/display/Image.h"
#include "engine/filters/BlurFilter.h"
#include "engine/text/TextField.h"
#include "host/core/Error.h"
#include "host/core/JSON.h"
#include "host/core/Trace.h"
#include "tovan/engine/sym/SymUpdateManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymParticleSyetem.h"
#include "tovan/engine/sym/display/SymScale9Image.h"
#include "tovan/engine/sym/display/SymShapeImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace symtest {
namespace {

using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymScale9Image;
using tovan::engine::sym::display::SymShapeImage;
using tovan::engine::sym::display::SymSprite;

// One error message of the reader, or the empty string when the bytes were accepted.
std::string readError(const Ref<host::utils::ByteArray>& bytes,
                      const Ref<engine::utils::AssetManager>& assets) {
  // The package is built only for its checks and dropped at once. Exceptions other than
  // host::Error are not caught, so they fail the test instead of passing for a message.
  try {
    host::make<Sym>(bytes, assets);
  } catch (const host::Error& e) {
    return e.message();
  }
  return "";
}

TEST_F(SymTest, RefusesBadPackagesNamingTheFault) {
  // The fixed seed makes the noise the same on every run, so the case cannot pass or fail by
  // chance.
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // 65 MiB of one byte: a few kilobytes compressed.
  std::string bomb(65u << 20, ' ');
  // With the braces at both ends and blanks between them the text is valid JSON, an empty object.
  // Only its size, 65 MiB against the limit of 64, can be the reason for refusing it.
  bomb.front() = '{';
  bomb.back() = '}';
  struct Case {
    const char* what;
    Ref<host::utils::ByteArray> bytes;
    const char* message;
  } cases[] = {
      {"empty", host::make<host::utils::ByteArray>(), "Symbol package: not a zlib stream"},
      {"random bytes",
       host::make<host::utils::ByteArray>(
           std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(noise.data()), noise.size())),
       "Symbol package: not a zlib stream"},
      {"zlib bomb", zlibOf(bomb), "Symbol package: inflated data exceeds 64 MiB"},
      {"cut JSON", zlibOf("{\"spr\":{"), "Symbol package: not UTF-8 JSON"},
      {"not UTF-8", zlibOf("{\"spr\":{\"a\xff\":[]}}"), "Symbol package: not UTF-8 JSON"},
      {"top level a list", zlibOf("[1,2]"), "Symbol package: top level is not an object"},
      {"kind table a list", zlibOf("{\"mc\":[]}"),
       "Symbol package: kind table \"mc\" is not an object"},
  };
  // Only the start of the message is compared, cut to the length of the expected text, so the
  // reader may append details. A shorter message still fails the comparison.
  for (const Case& c : cases) {
    const uint32_t length = c.bytes->length();
    std::string message = readError(c.bytes, assets);
    EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << c.what;
    EXPECT_EQ(c.bytes->length(), length) << c.what << ": the caller's bytes stay as they were";
  }
  // Missing bytes must end in the same error type as bad bytes.
  EXPECT_THROW(host::make<Sym>(nullptr, assets), host::Error);
}

TEST_F(SymTest, ReadsPackagesOnlyAfterInit) {
  // Undoes the Sym::init made by SetUp, so that the load below meets an uninitialised library.
  // Even an empty, well-formed package is then refused.
  tovan::resetForTests();
  try {
    load("{}");
    FAIL() << "built before init";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "要使用Sym，请先调用Sym.init");
    EXPECT_EQ(e.errorID(), 0);
  }
  auto other = host::make<engine::display::Sprite>();
  // The reset also forgot the root, so the first call here sets it anew and the second must be
  // ignored.
  Sym::init(root);
  Sym::init(other);
  EXPECT_EQ(Sym::engineRoot(), root.get()) << "a second init keeps the first root";
}

TEST_F(SymTest, LeavesTheCallersBytesCompressed) {
  auto bytes = pack(R"({"img":{"img_red":[1,2]}})");
  // A copy taken beforehand, because the package receives the same ByteArray object. Inflating it
  // in place would show up as a difference.
  std::vector<uint8_t> before(bytes->bytes().begin(), bytes->bytes().end());
  auto sym = host::make<Sym>(bytes, assets);
  EXPECT_EQ(std::vector<uint8_t>(bytes->bytes().begin(), bytes->bytes().end()), before);
  EXPECT_TRUE(sym->hasImage("img_red"));
}

TEST_F(SymTest, BuildsASpriteWithItsChildrenInRecordOrder) {
  auto sym = load(R"({
    "spr": {
      "spr_panel": [
        ["img_red", "img", 5, 6, 2, 3, 90, 0, 0.5, "bg", null, "add"],
        ["s9_box", "s9", 10, 20, 4, 4, 0, 30, 1, "frame", 100, 50, null, "normal"],
        ["mystery", "vector", 0, 0, 1, 1, 0, 0, 1, "skipped"],
        ["spr_inner", "spr", 1, 2, 1, 1, 0, 0, 1, "inner",
         {"host.filters::BlurFilter": {"blurX": 20, "blurY": 10}}, "multiply"],
        ["", "text", 7, 8, 1, 1, 0, 0, 1, "title", 200, 40, "Verdana", 16711680, 24, "center",
         true, false, "Hello", null, "screen"]
      ],
      "spr_inner": [["img_blue", "img", 0, 0, 1, 1, 0, 0, 1, "dot", null, null]],
      "spr_empty": []
    },
    "img": {"img_red": [4, 5], "img_blue": [0, 0]},
    "s9": {"s9_box": [10, 10, 10, 10]}
  })");
  auto panel = sym->createSprite("spr_panel");
  // There are five records, but "mystery" has the unknown kind "vector" and is skipped without an
  // error. The sprite's own data still lists all five.
  ASSERT_EQ(panel->numChildren(), 4);
  EXPECT_EQ(panel->classLink, "spr_panel");
  EXPECT_EQ(panel->spriteData->length(), 5u);
  // data is the record that placed an object in its parent. A sprite created directly has none,
  // while "inner" below carries its 12-element record.
  EXPECT_EQ(panel->data, nullptr);

  auto bg = panel->getImage("bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(panel->getChildAt(0), bg);
  EXPECT_EQ(bg->classLink, "img_red");
  // The pivot comes from the symbol's entry in the "img" table, [4, 5]; position, scale and skew
  // come from the record in the sprite.
  EXPECT_EQ(bg->pivotX(), 4);
  EXPECT_EQ(bg->pivotY(), 5);
  EXPECT_EQ(bg->x(), 5);
  EXPECT_EQ(bg->scaleX(), 2);
  EXPECT_EQ(bg->scaleY(), 3);
  EXPECT_DOUBLE_EQ(bg->skewX(), 90 * Sym::ANGLE_TO_RADIAN);
  EXPECT_EQ(bg->alpha(), 0.5);
  EXPECT_EQ(bg->blendMode(), "add");
  EXPECT_EQ(bg->smoothing(), "bilinear");
  EXPECT_EQ(panel->getSprite("bg"), nullptr) << "look-ups are typed";

  auto frame = panel->getScale9Image("frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->scaleX(), 1) << "a nine-slice child keeps its own size: no scale";
  EXPECT_EQ(frame->width(), 100);
  EXPECT_EQ(frame->height(), 50);
  EXPECT_DOUBLE_EQ(frame->skewY(), 30 * Sym::ANGLE_TO_RADIAN);
  EXPECT_EQ(frame->y(), 20);

  auto inner = panel->getSprite("inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->data->length(), 12u);
  EXPECT_EQ(inner->blendMode(), "multiply");
  auto* blur = dynamic_cast<engine::filters::BlurFilter*>(inner->filter());
  ASSERT_NE(blur, nullptr);
  // The filter receives a tenth of the recorded blur: 20 becomes 2 and 10 becomes 1.
  EXPECT_EQ(blur->blurX(), 2);
  EXPECT_EQ(blur->blurY(), 1);
  EXPECT_EQ(inner->getImage("dot")->blendMode(), "auto") << "null is no blend mode";

  auto title = panel->getTextField("title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Hello");
  EXPECT_EQ(title->fontSize(), 24);
  // The record stores the colour as a decimal number; 16711680 is 0xFF0000.
  EXPECT_EQ(title->color(), 0xFF0000u);
  EXPECT_EQ(title->hAlign(), "center");
  // The two flags after the alignment are italic and then bold, so true, false gives an italic
  // field that is not bold.
  EXPECT_TRUE(title->italic());
  EXPECT_FALSE(title->bold());
  EXPECT_EQ(title->width(), 200);
  EXPECT_EQ(title->blendMode(), "screen");

  auto empty = sym->createSprite("spr_empty");
  EXPECT_EQ(empty->numChildren(), 0);
  // A symbol with no records still gets a list of length 0, not null, unlike data on a sprite made
  // directly.
  ASSERT_NE(empty->spriteData, nullptr);
  EXPECT_EQ(empty->spriteData->length(), 0u);
}

TEST_F(SymTest, BuildsEachKindByName) {
  auto sym = load(R"({
    "mc": {"mc_both": {"frames": [[]], "labels": [], "objCount": {}, "loop": true}},
    "bdc": {"mc_both": {"frames": [[], []], "labels": [], "objCount": {}, "loop": false},
            "bdc_only": {"frames": [[]], "labels": [], "objCount": {}, "loop": true}},
    "text": {"txt": 1},
    "shapeImg": {"shape_tile": null}
  })");
  EXPECT_TRUE(sym->hasMovieClip("bdc_only"));
  // The name is in both clip tables with different lengths, one frame in "mc" and two in "bdc", so
  // the frame count tells which record was used.
  EXPECT_EQ(sym->createMovieClip("mc_both")->totalFrames(), 1) << "\"mc\" comes first";
  EXPECT_EQ(sym->createMovieClip("bdc_only")->classLink, "bdc_only");

  // The name need not exist in the "text" table. The field has fixed defaults, and a sprite's
  // record sets the real values afterwards.
  auto field = sym->createTextField("anything");
  EXPECT_EQ(field->width(), 2);
  EXPECT_EQ(field->height(), 2);
  EXPECT_EQ(field->fontName(), "Verdana");
  EXPECT_EQ(field->fontSize(), 12);
  EXPECT_EQ(field->text(), "");
  EXPECT_NE(dynamic_cast<engine::text::TextField*>(sym->createDisplayObject("txt").get()), nullptr);
  // createDisplayObject answers an unknown name with null, whereas the create functions for a
  // given kind throw.
  EXPECT_EQ(sym->createDisplayObject("nobody"), nullptr);

  EXPECT_FALSE(sym->hasShapeImage("shape_tile")) << "a null record counts as absent";
  // The shape image can be built all the same, since its texture is found under the symbol's name
  // and no record is needed.
  auto shape = sym->createShapeImage("shape_tile");
  EXPECT_EQ(shape->classLink, "shape_tile");
  EXPECT_EQ(shape->smoothing(), "none");
  // Disposing the package stops the clips it left playing.
  sym->dispose();
}

TEST_F(SymTest, AFailedCreateLeavesThePackageUsable) {
  auto sym = load(R"({
    "spr": {"spr_bad": [["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "ok", null, null],
                        ["img_gone", "img", 0, 0, 1, 1, 0, 0, 1, "gone", null, null]],
            "spr_loop": [["spr_loop", "spr", 0, 0, 1, 1, 0, 0, 1, "me", null, null]]},
    "img": {"img_red": [0, 0], "img_gone": [0, 0], "img_blue": null},
    "mc": {"mc_loop": {"frames": [[]], "labels": [], "objCount": {"mc_loop": ["mc", 1]}}},
    "particle": {"particle_x": ["<particleEmitterConfig/>", "no_texture"]}
  })");
  // Runs a call and turns its outcome into text, so that success and failure can be compared in
  // the same way.
  auto messageOf = [](auto&& f) -> std::string {
    try {
      f();
    } catch (const host::Error& e) {
      return e.message();
    }
    return "no error";
  };
  // The first child builds without trouble and the second lacks its texture, so the failure comes
  // when the sprite is already partly built.
  EXPECT_EQ(messageOf([&] { sym->createSprite("spr_bad"); }), "Texture \"img_gone\" not exist");
  EXPECT_EQ(messageOf([&] { sym->createImage("img_blue"); }),
            "Symbol package: no \"img\" symbol \"img_blue\"");
  EXPECT_EQ(messageOf([&] { sym->createSprite("nobody"); }),
            "Symbol package: no \"spr\" symbol \"nobody\"");
  // The package writer adds the kind tables that the JSON leaves out, so this look-up finds an
  // empty table and does not throw.
  EXPECT_EQ(messageOf([&] { sym->hasButton("x"); }), "no error");
  EXPECT_EQ(messageOf([&] { sym->createParticle("particle_x"); }),
            "Texture \"particle_x\" not exist")
      << "the message names the symbol, not the texture";
  // The sprite contains itself, so building it would recurse without end if the nesting limit did
  // not stop it. "mc_loop" below does the same through its pool.
  EXPECT_NE(messageOf([&] { sym->createSprite("spr_loop"); }).find("nests deeper than 64"),
            std::string::npos);
  EXPECT_NE(messageOf([&] { sym->createMovieClip("mc_loop"); }).find("nests deeper than 64"),
            std::string::npos);
  // Clips register with the driver as they are built, so the levels of "mc_loop" made before the
  // limit was reached must be taken out again when the build fails.
  EXPECT_EQ(sym->symUpdateManager()->numAnimations(), 0u)
      << "clips of a refused build leave the frame driver";
  EXPECT_EQ(sym->createImage("img_red")->classLink, "img_red");
}

TEST_F(SymTest, MissingKindTablesFailLookUps) {
  // Compressed directly, because the package writer would fill in the absent tables. Only "img"
  // exists here, so asking for another kind throws instead of answering false.
  auto sym = host::make<Sym>(zlibOf(R"({"img":{"img_red":[0,0]}})"), assets);
  EXPECT_THROW(sym->hasSprite("a"), host::Error);
  EXPECT_THROW(sym->createMovieClip("a"), host::Error);
  EXPECT_NE(sym->createDisplayObject("img_red"), nullptr) << "missing tables are passed over";
}

TEST_F(SymTest, TickLengthFollowsTheRate) {
  auto sym = load("{}");
  EXPECT_EQ(sym->fps(), 24);
  // Compared exactly, so the tick length has to be worked out in this order, milliseconds first
  // and then seconds. The next check allows for rounding and gives the plain value, 1/24 s.
  EXPECT_EQ(sym->passedTime(), (1000.0 / 24) * 0.001);
  EXPECT_DOUBLE_EQ(sym->passedTime(), 0.041666666666666664);
  sym->setFps(30);
  EXPECT_EQ(sym->fps(), 30);
  EXPECT_EQ(sym->passedTime(), (1000.0 / 30) * 0.001);
  EXPECT_EQ(sym->symUpdateManager()->fpsUtil()->currentTime(), 0);
}

TEST_F(SymTest, MergingReplacesSymbolsForLaterBuilds) {
  // This package has no "spr" table at all, so the merge has to create one before it can add
  // "spr_new".
  auto sym = host::make<Sym>(zlibOf(R"({"img":{"img_red":[1,1]}})"), assets);
  auto before = sym->createImage("img_red");
  sym->mergerSymDataBytes(zlibOf(R"({"img":{"img_red":[3,3]},"spr":{"spr_new":[]}})"));
  EXPECT_EQ(sym->createImage("img_red")->pivotX(), 3);
  EXPECT_EQ(before->pivotX(), 1) << "objects already built are unchanged";
  EXPECT_TRUE(sym->hasSprite("spr_new")) << "a missing kind table is created";
  // Merged bytes pass the same check of the top level as a package's first bytes.
  EXPECT_THROW(sym->mergerSymDataBytes(zlibOf("[]")), host::Error);
}

TEST_F(SymTest, DisposeIsIdempotentAndEndsBuilding) {
  auto sym = load(R"({"img":{"img_red":[0,0]}})");
  auto image = sym->createImage("img_red");
  sym->dispose(false);
  // The package is already disposed, so this second call does nothing, and its true does not purge
  // the assets. The texture look-up below depends on that.
  sym->dispose(true);
  EXPECT_EQ(sym->symUpdateManager(), nullptr);
  EXPECT_THROW(sym->createImage("img_red"), host::TypeError);
  EXPECT_NE(assets->getTexture("img_red"), nullptr) << "only dispose(true) purges the assets";
  // An image that was already built keeps its texture after the package is gone.
  EXPECT_NE(image->texture(), nullptr);
}

}  // namespace
}  // namespace symtest
