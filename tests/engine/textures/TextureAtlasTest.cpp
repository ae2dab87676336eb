/*
 * Builds atlases from short XML strings and checks the regions, frames, rotations and names that
 * TextureAtlas takes from them. The elements give pixels, while the atlas hands out points, so its
 * texture's scale divides each number. The texture is a FakeTexture, which needs no GPU and counts
 * its disposals. Regions can also be added and removed later, and the name lookups must follow.
 */
#include "engine/textures/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FakeTexture.h"
#include "host/core/Error.h"
#include "host/core/Trace.h"

namespace engine::textures {
namespace {

using host::geom::Rectangle;
using Names = std::vector<std::string>;

using texturetest::FakeTexture;

// Dividing the size by the scale keeps the texture at 256 pixels a side whatever the scale, so the
// XML numbers mean the same pixels in each test.
host::Ref<TextureAtlas> atlasOf(const std::string& elements, double scale = 1) {
  auto texture = host::make<FakeTexture>(256 / scale, 256 / scale, scale);
  return host::make<TextureAtlas>(
      texture, host::XML::parse("<TextureAtlas imagePath='a.png'>" + elements + "</TextureAtlas>"));
}

TEST(TextureAtlas, ParsesRegionsFramesAndRotation) {
  auto atlas = atlasOf(
      "<SubTexture name='plain' x='64' y='32' width='32' height='16'/>"
      "<SubTexture name='framed' x='0' y='0' width='60' height='78' frameX='-2' frameY='-1' "
      "frameWidth='64' frameHeight='80'/>"
      "<SubTexture name='zeroFrame' x='0' y='0' width='8' height='8' frameX='-2' frameWidth='0' "
      "frameHeight='10'/>"
      "<SubTexture name='upper' x='0' y='0' width='8' height='4' rotated='TRUE'/>"
      "<SubTexture name='one' x='0' y='0' width='8' height='4' rotated='1'/>"
      "<SubTexture name='plain' x='2' y='2' width='2' height='2'/>"
      "<SubTexture name='prefixed' x=' 12px' y='4' width='8' height='8'/>",
      2);
  // Expected values are in points at scale 2: frameX -2 and frameY -1 become -1 and -0.5, and '
  // 12px' becomes 6. A frame width of 0 means no frame at all, even with other frame attributes
  // present. The rotated attribute ignores case but accepts only the word, so '1' counts as not
  // rotated.
  struct Row {
    const char* name;
    Rectangle region;
    bool hasFrame;
    Rectangle frame;
    bool rotated;
  } rows[] = {
      {"plain", Rectangle(1, 1, 1, 1), false, {}, false},  // the later element wins
      {"framed", Rectangle(0, 0, 30, 39), true, Rectangle(-1, -0.5, 32, 40), false},
      {"zeroFrame", Rectangle(0, 0, 4, 4), false, {}, false},
      {"upper", Rectangle(0, 0, 4, 2), false, {}, true},
      {"one", Rectangle(0, 0, 4, 2), false, {}, false},
      {"prefixed", Rectangle(6, 2, 4, 4), false, {}, false},  // parseFloat takes the prefix
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Unknown names give null, so this must stop the test before the pointer is used.
    ASSERT_NE(atlas->getRegion(r.name), nullptr);
    EXPECT_TRUE(atlas->getRegion(r.name)->equals(r.region));
    EXPECT_EQ(atlas->getFrame(r.name) != nullptr, r.hasFrame);
    if (r.hasFrame) {
      EXPECT_TRUE(atlas->getFrame(r.name)->equals(r.frame));
    }
    EXPECT_EQ(atlas->getRotation(r.name), r.rotated);
    auto texture = atlas->getTexture(r.name);
    ASSERT_TRUE(texture);
    EXPECT_EQ(host::refCast<SubTexture>(texture)->parent(), atlas->texture());
  }
  // A rotated region is as wide as the stored region is high.
  EXPECT_EQ(atlas->getTexture("upper")->width(), 2.0);
  EXPECT_EQ(atlas->getTexture("missing"), nullptr);
  EXPECT_EQ(atlas->getRegion("missing"), nullptr);
  EXPECT_EQ(atlas->getFrame("missing"), nullptr);
  EXPECT_FALSE(atlas->getRotation("missing"));
}

TEST(TextureAtlas, NamesSortIgnoringCaseWithACaseSensitivePrefix) {
  auto atlas = atlasOf(
      "<SubTexture name='walk_02' x='0' y='0' width='1' height='1'/>"
      "<SubTexture name='Walk_01' x='0' y='0' width='1' height='1'/>"
      "<SubTexture name='walk_10' x='0' y='0' width='1' height='1'/>"
      "<SubTexture name='f10' x='0' y='0' width='1' height='1'/>"
      "<SubTexture name='f2' x='0' y='0' width='1' height='1'/>");
  // Names compare as text, not as numbers: f10 comes before f2 because '1' sorts before '2'.
  // Walk_01 stands among the lower-case names, yet only the prefix "W" finds it below.
  EXPECT_EQ(atlas->getNames(), (Names{"f10", "f2", "Walk_01", "walk_02", "walk_10"}));
  EXPECT_EQ(atlas->getNames("walk"), (Names{"walk_02", "walk_10"}));
  EXPECT_EQ(atlas->getNames("W"), (Names{"Walk_01"}));

  Names existing = {"kept"};
  // A list passed in is appended to, not replaced or sorted again: "kept" stays first although it
  // would sort after the f names.
  atlas->getNames("f", &existing);
  EXPECT_EQ(existing, (Names{"kept", "f10", "f2"}));
  std::vector<host::Ref<Texture>> textures = {atlas->getTexture("f2")};
  // The one texture already in the list is followed by walk_02 and walk_10, and the returned list
  // holds the same three entries.
  auto result = atlas->getTextures("walk", &textures);
  ASSERT_EQ(textures.size(), 3u);
  EXPECT_EQ(textures[1], atlas->getTexture("walk_02"));
  EXPECT_EQ(result.size(), 3u);

  atlas->removeRegion("walk_02");
  // Names have been asked for before, so a sorted list kept from then has to be renewed after a
  // removal and again after an addition.
  EXPECT_EQ(atlas->getNames("walk"), (Names{"walk_10"}));
  atlas->addRegion("walk_05", Rectangle(0, 0, 2, 2));
  EXPECT_EQ(atlas->getNames("walk"), (Names{"walk_05", "walk_10"}));
  EXPECT_EQ(host::refCast<FakeTexture>(atlas->texture())->disposals, 0);
  atlas->dispose();
  // The atlas disposes its texture exactly once and still gives access to it afterwards.
  EXPECT_EQ(host::refCast<FakeTexture>(atlas->texture())->disposals, 1);
}

TEST(TextureAtlas, MissingNumbersGiveNaNRegionsAndAWarning) {
  // Must exist before the atlas, because the warning is written while the XML is read.
  host::TraceCapture capture;
  auto atlas = atlasOf(
      "<SubTexture name='broken' x='1' width='abc' height='2'/>"
      "<Other name='ignored' x='0' y='0' width='1' height='1'/>");
  // A missing y and an unreadable width both become NaN, but the region is still registered under
  // its name. NaN never equals itself, hence isnan instead of a comparison.
  const Rectangle* region = atlas->getRegion("broken");
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->x, 1.0);
  EXPECT_TRUE(std::isnan(region->y));
  EXPECT_TRUE(std::isnan(region->width));
  // Only SubTexture elements count: 'ignored' has complete numbers but another tag name.
  EXPECT_EQ(atlas->getNames(), (Names{"broken"}));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find("'broken'"), std::string::npos);

  // Text that is no XML fails where it is parsed, before an atlas exists.
  EXPECT_THROW(host::XML::parse("<TextureAtlas><SubTexture name='a'></TextureAtlas>"),
               host::TypeError);
}

}  // namespace
}  // namespace engine::textures
