// Where a wrapping native text field breaks its lines: by the Unicode line-breaking rules, so
// no line starts with closing punctuation or ends with opening punctuation, Latin words and
// numbers stay whole where they fit, and a run with no allowed break is cut between characters.
// Widths are counted in the advance of one Chinese character.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/core/Utf16.h"
#include "host/text/TextField.h"

namespace host::text {
namespace {

// The advance of one Chinese character in the default format.
double ideograph() {
  auto probe = make<TextField>();
  probe->setText("中");
  return probe->textWidth();
}

// The lines of the text in a wrapping field `columns` ideographs wide, as (offset, length).
std::vector<std::pair<int, int>> lines(const std::string& text, double columns) {
  auto f = make<TextField>();
  f->setWordWrap(true);
  f->setWidth(columns * ideograph() + 4 + 0.5);
  f->setText(text);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < f->numLines(); ++i)
    out.emplace_back(f->getLineOffset(i), f->getLineLength(i));
  return out;
}

TEST(TextLineBreak, BreaksWhereReadersExpect) {
  struct Case {
    const char* text;
    double columns;
    std::vector<std::pair<int, int>> lines;
  };
  // Six ideographs fit a line; in each sentence the seventh character is the mark, so a break
  // between any two characters would start the second line with it (or end the first with it).
  const Case cases[] = {
      // Closing marks, full width and Latin, take the character before them to the next line.
      {"我们一起去吧。后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧，后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧、后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧！后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧？后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧；后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧：后来", 6, {{0, 5}, {5, 4}}},
      {"我们（一起去吧）后来", 7, {{0, 6}, {6, 4}}},
      {"我们「一起去吧」后来", 7, {{0, 6}, {6, 4}}},
      {"我们『一起去吧』后来", 7, {{0, 6}, {6, 4}}},
      {"我们《一起去吧》后来", 7, {{0, 6}, {6, 4}}},
      {"我们一起去吧.后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧,后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧!后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧?后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧;后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧:后来", 6, {{0, 5}, {5, 4}}},
      {"我们一起去吧)后来", 6, {{0, 5}, {5, 4}}},
      // Opening marks go to the next line with what they open.
      {"我们一起去（吧）", 6, {{0, 5}, {5, 3}}},
      {"我们一起去「吧」", 6, {{0, 5}, {5, 3}}},
      {"我们一起去『吧』", 6, {{0, 5}, {5, 3}}},
      {"我们一起去《吧》", 6, {{0, 5}, {5, 3}}},
      {"我们一起去(吧)", 6, {{0, 5}, {5, 3}}},
      // A Latin word and a number stay whole.
      {"我们去hello世界", 5, {{0, 3}, {3, 7}}},
      {"共有12345个金币", 4.5, {{0, 2}, {2, 6}, {8, 2}}},
      // A long address breaks after a slash; a word wider than the line between letters.
      {"http://example.com/a/very/long/path/name", 10, {{0, 21}, {21, 19}}},
      {"abcdefghijklmnopqrstuvwxyz", 5, {{0, 10}, {10, 9}, {19, 7}}},
      // Explicit breaks end lines as before; a space ends a line and stays on it.
      {"第一行\n第二行很长很长很长", 5, {{0, 4}, {4, 5}, {9, 4}}},
      {"一二三 四五六", 4, {{0, 4}, {4, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lines(c.text, c.columns), c.lines);
  }
}

TEST(TextLineBreak, AwkwardTextIsLaidOutWithoutHanging) {
  // Each is laid out, wrapped in a field narrower than one character, within bounded lines.
  const char* texts[] = {
      "",
      "     ",
      "中",
      "W",
      "中文 English 😀 عربي 한국어",
      "a\xED\xA0\x80z",            // a lone surrogate, as UTF-16 text cut in a pair keeps it
      "\xEE\x80\x80\xEF\xBF\xBF",  // characters the font lacks
      "e\xCC\x81\xCC\x81",         // a letter with two combining marks
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    for (double width : {1.0, 40.0, 300.0}) {
      auto f = make<TextField>();
      f->setWordWrap(true);
      f->setWidth(width);
      f->setText(text);
      EXPECT_GE(f->numLines(), 1);
      EXPECT_LE(f->numLines(), static_cast<int>(std::string(text).size()) + 1);
      EXPECT_TRUE(std::isfinite(f->textWidth()));
      int covered = 0;
      for (int i = 0; i < f->numLines(); ++i) covered += f->getLineLength(i);
      EXPECT_EQ(covered, static_cast<int>(utf16Length(text)));
    }
  }
}

}  // namespace
}  // namespace host::text
