// Measuring the native text field's layout: lines with their offsets and lengths, line metrics,
// character boxes and the character under a point, indices counted in UTF-16 units.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"

namespace host::text {
namespace {

Ref<TextField> field(const std::string& text, double width = 300) {
  auto f = make<TextField>();
  f->setWidth(width);
  f->setText(text);
  return f;
}

TEST(TextMeasure, LinesOwnTheirTrailingSpacesAndBreaks) {
  // The width that holds "ab" and its gutters, and a little more: "ab cd" wraps after "ab ".
  auto probe = field("ab");
  probe->setAutoSize(TextFieldAutoSize::LEFT);
  const double narrow = probe->width() + 2;

  struct Case {
    const char* text;
    double width;
    bool wrap;
    std::vector<std::pair<int, int>> lines;  // offset, length
  };
  const Case cases[] = {
      {"", 300, false, {{0, 0}}},
      {"ab cd", 300, false, {{0, 5}}},
      {"ab \ncd", 300, false, {{0, 4}, {4, 2}}},
      {"ab\r\ncd\n", 300, false, {{0, 4}, {4, 3}, {7, 0}}},
      {"ab cd", narrow, true, {{0, 3}, {3, 2}}},
      {"ab   cd", narrow, true, {{0, 5}, {5, 2}}},
      {"中😀x\nz", 300, false, {{0, 5}, {5, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = field(c.text, c.width);
    f->setWordWrap(c.wrap);
    std::vector<std::pair<int, int>> lines;
    for (int i = 0; i < f->numLines(); ++i)
      lines.emplace_back(f->getLineOffset(i), f->getLineLength(i));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(TextMeasure, AMissingLineIsARangeError) {
  auto f = field("one\ntwo");
  EXPECT_THROW(f->getLineOffset(2), RangeError);
  EXPECT_THROW(f->getLineLength(-1), RangeError);
  EXPECT_THROW(f->getLineMetrics(7), RangeError);
  EXPECT_NO_THROW(field("")->getLineMetrics(0));  // an empty text still has its first line
}

TEST(TextMeasure, LineMetricsFollowTheGutterAndAlignment) {
  auto f = field("Hello");
  const TextLineMetrics left = f->getLineMetrics(0);
  EXPECT_EQ(left.x, 2);
  EXPECT_GT(left.ascent, 0);
  EXPECT_GT(left.descent, 0);
  EXPECT_DOUBLE_EQ(left.height, left.ascent + left.descent);
  EXPECT_DOUBLE_EQ(left.width, f->textWidth());

  auto format = make<TextFormat>();
  format->setAlign(TextFormatAlign::RIGHT);
  f->setDefaultTextFormat(format);
  EXPECT_DOUBLE_EQ(f->getLineMetrics(0).x, 300 - 2 - left.width);
  EXPECT_DOUBLE_EQ(f->getCharBoundaries(0)->x, 300 - 2 - left.width);

  f->setAutoSize(TextFieldAutoSize::LEFT);  // the box is the text and its two gutters
  EXPECT_DOUBLE_EQ(f->width(), f->textWidth() + 4);
}

TEST(TextMeasure, CharacterBoxesAndHitsCountUtf16Units) {
  auto f = field("中😀x\nyz");
  // The pair of units of the emoji names one character.
  auto han = f->getCharBoundaries(0), emoji = f->getCharBoundaries(1);
  ASSERT_TRUE(han && emoji);
  EXPECT_EQ(han->x, 2);
  EXPECT_EQ(han->y, 2);
  EXPECT_DOUBLE_EQ(emoji->x, han->right());
  ASSERT_TRUE(f->getCharBoundaries(2));
  EXPECT_TRUE(f->getCharBoundaries(2)->equals(*emoji));
  auto x = f->getCharBoundaries(3), y = f->getCharBoundaries(5);
  ASSERT_TRUE(x && y);
  EXPECT_DOUBLE_EQ(x->x, emoji->right());
  EXPECT_EQ(y->x, 2);
  EXPECT_DOUBLE_EQ(y->y, 2 + f->getLineMetrics(0).height);

  struct Hit {
    double x, y;
    int index;
  };
  const double row0 = han->y + han->height / 2, row1 = y->y + y->height / 2;
  const Hit hits[] = {
      {han->x + 1, row0, 0},
      {emoji->x + 1, row0, 1},
      {x->right() - 0.5, row0, 3},
      {y->x + 1, row1, 5},
      {x->right() + 1, row0, -1},  // beyond the line's end
      {han->x + 1, -3, -1},
      {han->x + 1, 1, -1},  // above the text
      {han->x + 1, 1000, -1},
      {0.5, row0, -1},  // below the last line, gutter
      {han->x + 1, std::numeric_limits<double>::quiet_NaN(), -1},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
    EXPECT_EQ(f->getCharIndexAtPoint(h.x, h.y), h.index);
  }

  for (int index : {-1, 4, 7, 100}) {  // outside the text, or the line break
    SCOPED_TRACE(index);
    EXPECT_FALSE(f->getCharBoundaries(index).has_value());
  }
}

}  // namespace
}  // namespace host::text
