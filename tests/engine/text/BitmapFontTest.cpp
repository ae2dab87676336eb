// Bitmap fonts and text fields on the real GPU: layout rules, the font XML's faults, the font
// registry, and golden images of the glyphs drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../display/RenderTestSupport.h"
#include "engine/display/QuadBatch.h"
#include "engine/errors/AbstractClassError.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldAutoSize.h"
#include "host/core/Trace.h"
#include "host/core/XML.h"

namespace engine::text {
namespace {

using host::Ref;

// A font of 10 × 10 glyphs advancing 10 points: "A", "B", space (no picture, advance 5) and
// "W" 20 wide; "B" after "A" is kerned by -3.
constexpr const char* kFontXml = R"(<font>
  <info face="test" size="10" smooth="0"/>
  <common lineHeight="10" base="8"/>
  <pages><page id="0" file="test.png"/></pages>
  <chars>
    <char id="65" x="0" y="0" width="10" height="10" xoffset="0" yoffset="0" xadvance="10"/>
    <char id="66" x="10" y="0" width="10" height="10" xoffset="0" yoffset="0" xadvance="10"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5"/>
    <char id="87" x="20" y="0" width="20" height="10" xoffset="0" yoffset="0" xadvance="20"/>
  </chars>
  <kernings>
    <kerning first="65" second="66" amount="-3"/>
    <kerning first="65" second="999" amount="-3"/>
  </kernings>
</font>)";

class BitmapFontTest : public rendertest::RenderTest {
 protected:
  Ref<BitmapFont> makeFont(const char* xml = kFontXml) {
    auto bitmap = host::make<host::display::BitmapData>(64, 16, true, 0xFFFFFFFF);
    return host::make<BitmapFont>(textures::Texture::fromBitmapData(bitmap, false),
                                  host::XML::parse(xml));
  }

  // "x,y" of each placed glyph.
  static std::vector<std::string> places(const std::vector<CharLocation>& locations) {
    std::vector<std::string> out;
    for (const CharLocation& l : locations)
      out.push_back(std::to_string(static_cast<int>(l.x)) + "," +
                    std::to_string(static_cast<int>(l.y)));
    return out;
  }
};

TEST_F(BitmapFontTest, LaysOutLinesAlignmentAndKerning) {
  Ref<BitmapFont> font = makeFont();
  EXPECT_EQ(font->name(), "test");
  EXPECT_EQ(font->smoothing(), "none");
  struct Case {
    double width, height;
    const char* text;
    const char* hAlign;
    const char* vAlign;
    bool autoScale, kerning;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {100, 20, "AB", "left", "top", false, true, {"0,0", "7,0"}},
      {100, 20, "AB", "left", "top", false, false, {"0,0", "10,0"}},
      // Centred: (100 - 20) / 2 = 40; vertically (20 - 10) / 2 = 5.
      {100, 20, "AB", "center", "center", false, false, {"40,5", "50,5"}},
      {100, 20, "AB", "right", "bottom", false, false, {"80,10", "90,10"}},
      // Wrapped after the space, which is not kept.
      {25, 20, "AB BA", "left", "top", false, false, {"0,0", "10,0", "0,10", "10,10"}},
      // A line feed at the end adds no line; one in the middle breaks.
      {100, 20, "A\nB\n", "left", "bottom", false, false, {"0,0", "0,10"}},
      // Without auto-scale a word wider than the box breaks between letters.
      {15, 30, "AAA", "left", "top", false, false, {"0,0", "0,10", "0,20"}},
      // A box lower than a line shows nothing.
      {100, 5, "A", "left", "top", false, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(places(font->arrangeChars(c.width, c.height, c.text, -1, c.hAlign, c.vAlign,
                                        c.autoScale, c.kerning)),
              c.expected)
        << c.text << " " << c.hAlign << " " << c.vAlign;
  }
}

TEST_F(BitmapFontTest, AutoScaleShrinksToTheFloorAndStops) {
  Ref<BitmapFont> font = makeFont();
  // Shrinks a point a pass until the word fits.
  const std::vector<CharLocation>& fit = font->arrangeChars(25, 10, "AAA", 10, "left", "top", true);
  ASSERT_EQ(fit.size(), 3u);
  EXPECT_DOUBLE_EQ(fit[0].scale, 0.8);  // 10 and 9 points are too wide; 3 glyphs of 8 fit
  // Never fits: the size stops at 3 instead of looping, and what fits is shown.
  const std::vector<CharLocation>& tiny = font->arrangeChars(1, 1, "WWW", 10, "left", "top", true);
  EXPECT_TRUE(tiny.empty());
  EXPECT_TRUE(font->arrangeChars(100, 100, "", 10).empty());
}

TEST_F(BitmapFontTest, AutoScaleFromHugeSizesFindsTheSameSizeAtOnce) {
  // "AAA" is 30 points wide at the native size: in a box 25 wide it fits from 25 / 30 of it down.
  // A point a pass, these sizes would take billions of passes (or never end past 2^53).
  std::string hugeXml = kFontXml;
  hugeXml.replace(hugeXml.find("size=\"10\""), 9, "size=\"1e10\"");
  Ref<BitmapFont> normal = makeFont(), huge = makeFont(hugeXml.c_str());
  struct Case {
    Ref<BitmapFont> font;
    double fontSize, scale;
  };
  const std::vector<Case> cases = {
      {normal, 10, 0.8},
      {normal, 1e12, 0.8},         // 1e12 - k reaches 8, as 10 does
      {normal, 1e300, 0.3},        // no whole points left to take off: the floor
      {huge, -1, 8333333333e-10},  // the first whole size at or below 25 / 30 of 1e10
  };
  for (const Case& c : cases) {
    const std::vector<CharLocation>& fit =
        c.font->arrangeChars(25, 10, "AAA", c.fontSize, "left", "top", true);
    ASSERT_EQ(fit.size(), 3u) << c.fontSize;
    EXPECT_DOUBLE_EQ(fit[0].scale, c.scale) << c.fontSize;
  }
  // Lines far taller than any box at any size: nothing fits, down to the floor.
  hugeXml.replace(hugeXml.find("lineHeight=\"10\""), 15, "lineHeight=\"1e25\"");
  EXPECT_TRUE(makeFont(hugeXml.c_str())->arrangeChars(300, 120, "AAA").empty());
}

TEST_F(BitmapFontTest, ReportsMissingCharactersAndBrokenXml) {
  host::TraceCapture trace;
  Ref<BitmapFont> font = makeFont();
  EXPECT_TRUE(font->hasChars("A B\t\n"));
  EXPECT_FALSE(font->hasChars("AZ"));
  EXPECT_EQ(places(font->arrangeChars(100, 20, "AZB", -1, "left", "top", false, false)),
            (std::vector<std::string>{"0,0", "10,0"}));
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"[Engine] Missing character: 90"});
  EXPECT_EQ(font->getChar(66)->getKerning(65), -3);

  trace.clear();
  Ref<BitmapFont> broken = makeFont(R"(<font><info face="bad" size="0"/>
    <chars><char id="65" x="0" y="0" width="4"/><char x="0" y="0" width="4" height="4"/></chars></font>)");
  EXPECT_EQ(broken->size(), 16);
  EXPECT_EQ(broken->getCharIDs().size(), 0u);
  ASSERT_FALSE(trace.lines().empty());
  EXPECT_EQ(trace.lines()[0], "[Engine] Warning: invalid font size in 'bad' font.");
  Ref<BitmapFont> negative = makeFont(R"(<font><info face="neg" size="-12"/></font>)");
  EXPECT_EQ(negative->size(), 12);
}

TEST_F(BitmapFontTest, MiniFontCoversItsCharacters) {
  auto mini = host::make<BitmapFont>();
  EXPECT_EQ(mini->name(), "mini");
  EXPECT_EQ(mini->size(), 8);
  EXPECT_EQ(mini->lineHeight(), 8);
  EXPECT_EQ(mini->getCharIDs().size(), 191u);
  EXPECT_TRUE(mini->hasChars("FPS: 60.0 \xE2\x82\xAC"));
  EXPECT_EQ(mini->getChar(32)->width(), 0);
  mini->dispose();
}

TEST_F(BitmapFontTest, RegistryAndFieldProperties) {
  auto field = host::make<TextField>(50, 10, "Hi", "mini");
  Ref<BitmapFont> mini = TextField::getBitmapFont("mini");
  ASSERT_NE(mini, nullptr);
  auto second = host::make<TextField>(50, 10, "Ho", "mini");
  EXPECT_EQ(TextField::getBitmapFont("mini"), mini);  // registered once
  EXPECT_THROW(field->setHAlign("middle"), host::ArgumentError);
  EXPECT_EQ(field->hAlign(), "center");
  EXPECT_THROW(TextFieldAutoSize(), errors::AbstractClassError);
  EXPECT_EQ(field->hitTest(host::geom::Point(60, 5)), nullptr);
  EXPECT_EQ(field->hitTest(host::geom::Point(10, 5)).get(), field.get());

  field->setAutoSize(TextFieldAutoSize::BOTH_DIRECTIONS);
  host::geom::Rectangle bounds = field->getBounds(field.get());
  EXPECT_GT(bounds.width, 0);
  EXPECT_LT(bounds.width, 20);

  TextField::unregisterBitmapFont("none");
  TextField::unregisterBitmapFont("mini", false);
  EXPECT_EQ(TextField::getBitmapFont("mini"), nullptr);
  field->setText("changed");
  EXPECT_THROW(field->redraw(), host::Error);  // its font is gone
  mini->dispose();
  field->dispose();
  second->dispose();
}

TEST_F(BitmapFontTest, BorderLinesAreTheHitArea) {
  auto field = host::make<TextField>(50, 10, "", "mini", -1, 0xFF0000);
  field->setBorder(true);
  field->setX(4);
  field->setY(4);
  stage->addChild(field);
  Ref<host::display::BitmapData> image = renderAndCapture();
  EXPECT_EQ(image->getPixel32(4, 4), 0xFFFF0000u);    // top left
  EXPECT_EQ(image->getPixel32(53, 13), 0xFFFF0000u);  // bottom right: (49, 9) in the field
  EXPECT_EQ(image->getPixel32(20, 8), 0xFF202020u);   // inside
  EXPECT_EQ(image->getPixel32(54, 8), 0xFF202020u);   // outside
  field->setBorder(false);
  EXPECT_EQ(field->numChildren(), 1);  // the glyph batch only
}

TEST_F(BitmapFontTest, GoldenBitmapText) {
  // The mini font in each alignment, one wrapped line and a kerned pair of the test font.
  const char* aligns[] = {"left", "center", "right"};
  for (int i = 0; i < 3; ++i) {
    auto field = host::make<TextField>(64, 10, "Mini 1.0", "mini", -1, 0xFFFFFF);
    field->setHAlign(aligns[i]);
    field->setY(i * 10);
    stage->addChild(field);
  }
  auto wrapped = host::make<TextField>(34, 20, "wraps here", "mini", -1, 0xFFFF00);
  wrapped->setHAlign("left");
  wrapped->setY(30);
  stage->addChild(wrapped);
  TextField::registerBitmapFont(makeFont(), "test");
  auto kerned = host::make<TextField>(30, 12, "AB", "test", -1, 0x00FF00);
  kerned->setX(34);
  kerned->setY(50);
  stage->addChild(kerned);
  EXPECT_TRUE(matches(*renderAndCapture(), "text_bitmap_font"));
}

}  // namespace
}  // namespace engine::text
