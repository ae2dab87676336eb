/*
 * Checks colour packing, the valid names for alignment and scaling, calls with a flexible argument
 * list, placeholder filling and string copying. The tests share no state and mostly pin down the
 * edges: components out of range, names in the wrong case, too many or too few arguments, and
 * arguments that themselves look like placeholders.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/utils/Color.h"
#include "engine/utils/HAlign.h"
#include "engine/utils/ScaleMode.h"
#include "engine/utils/VAlign.h"
#include "engine/utils/cleanMasterString.h"
#include "engine/utils/execute.h"
#include "engine/utils/formatString.h"
#include "host/core/Function.h"

namespace engine::utils {
namespace {

using host::Function;
using host::Value;

static_assert(!std::is_default_constructible_v<Color>);
static_assert(!std::is_default_constructible_v<HAlign>);
static_assert(!std::is_default_constructible_v<VAlign>);
static_assert(!std::is_default_constructible_v<ScaleMode>);

TEST(Color, ComponentsAreNotMasked) {
  // The constant holds only the three colour bytes, so its alpha reads as 0.
  EXPECT_EQ(Color::getAlpha(Color::WHITE), 0);
  uint32_t c = Color::argb(128, 255, 0, 0);
  EXPECT_EQ(c >> 24, 128u);
  EXPECT_EQ((c >> 16) & 0xFF, 255u);
  EXPECT_EQ(Color::getAlpha(c), 128);
  EXPECT_EQ(Color::getRed(c), 255);
  EXPECT_EQ(Color::rgb(256, 0, 0), 0x1000000u);  // spills into bit 24
  EXPECT_EQ(Color::getRed(Color::rgb(256, 0, 0)), 0);
  // -1 has every bit set, which covers red, green and the alpha byte as well. Callers must keep
  // components from 0 to 255.
  EXPECT_EQ(Color::rgb(0, 0, -1), 0xFFFFFFFFu);
  EXPECT_EQ(Color::rgb(0x12, 0x34, 0x56), 0x123456u);
  EXPECT_EQ(Color::getGreen(0x123456), 0x34);
  EXPECT_EQ(Color::getBlue(0x123456), 0x56);
}

TEST(NameConstants, IsValid) {
  EXPECT_TRUE(HAlign::isValid("left"));
  EXPECT_TRUE(HAlign::isValid("center"));
  EXPECT_TRUE(HAlign::isValid("right"));
  // Case counts, and a name valid for one axis is not valid for the other; only "center" belongs
  // to both.
  EXPECT_FALSE(HAlign::isValid("Left"));
  EXPECT_FALSE(HAlign::isValid(""));
  EXPECT_FALSE(HAlign::isValid("top"));
  EXPECT_TRUE(VAlign::isValid("center"));
  EXPECT_TRUE(VAlign::isValid("top"));
  EXPECT_TRUE(VAlign::isValid("bottom"));
  EXPECT_FALSE(VAlign::isValid("left"));
  EXPECT_TRUE(ScaleMode::isValid("noBorder"));
  EXPECT_TRUE(ScaleMode::isValid("showAll"));
  EXPECT_TRUE(ScaleMode::isValid("none"));
  EXPECT_FALSE(ScaleMode::isValid("noborder"));
}

// The function's own parameter count decides: extra arguments are dropped, absent ones arrive as
// null.
TEST(Execute, PassesExactlyTheDeclaredCount) {
  std::vector<Value> got;
  Function one([&](const Value& a) { got = {a}; });
  execute(one, {Value(1), Value(2), Value(3)});
  EXPECT_EQ(got, (std::vector<Value>{Value(1)}));

  Function three([&](const Value& a, const Value& b, const Value& c) { got = {a, b, c}; });
  execute(three, {Value("x")});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], Value("x"));
  EXPECT_TRUE(got[1].isNull());
  EXPECT_TRUE(got[2].isNull());

  int calls = 0;
  execute(Function([&] { ++calls; }), {Value(1)});
  EXPECT_EQ(calls, 1);
  execute(Function(), {Value(1)});  // nothing to call

  size_t restCount = 99;
  // A rest parameter does not count as declared, so the count is 0 and the argument is dropped.
  // The 99 shows that the call took place.
  execute(Function([&](std::span<const Value> rest) { restCount = rest.size(); }), {Value(1)});
  EXPECT_EQ(restCount, 0u);
}

TEST(FormatString, FillsPlaceholdersInIndexOrder) {
  struct Case {
    const char* format;
    std::vector<Value> args;
    std::string expected;
  };
  // Each index is replaced throughout the text before the next one. "{0}" turns into "<{1}>" and
  // the pass for 1 makes it "<b>"; text brought in by the last pass is not searched again. The
  // closing brace is part of the match, so filling {1} leaves "{10}" intact. Placeholders without
  // an argument stay in the text.
  const Case cases[] = {
      {"{0}-{1}-{0}", {Value("a"), Value("b")}, "a-b-a"},
      {"{0} {2}", {Value("a")}, "a {2}"},
      {"{1}", {Value("a"), Value("b")}, "b"},
      // Placeholders brought in by an earlier argument are filled later.
      {"{0}", {Value("<{1}>"), Value("b")}, "<b>"},
      // ... but not by an argument with the same or a lower index.
      {"{1}", {Value("a"), Value("{0}{1}")}, "{0}{1}"},
      {"{0}|{1}|{2}", {Value::null(), Value(1.5), Value(true)}, "null|1.5|true"},
      {"{10}{1}",
       {Value(0), Value(1), Value(2), Value(3), Value(4), Value(5), Value(6), Value(7), Value(8),
        Value(9), Value("ten")},
       "ten1"},
      // "$" in an argument is copied as it stands.
      {"[{0}]", {Value("$&")}, "[$&]"},
      {"[{0}]", {Value("$1$$$`$'")}, "[$1$$$`$']"},
      {"no placeholders", {Value("x")}, "no placeholders"},
      {"{0}", {}, "{0}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatString(c.format, c.args), c.expected) << c.format;
  }
}

TEST(CleanMasterString, CopiesTheText) {
  std::string source = "name";
  std::string copy = cleanMasterString(source);
  EXPECT_EQ(copy, "name");
  // Equal text at another address: the result has its own characters.
  EXPECT_NE(copy.data(), source.data());
  EXPECT_EQ(cleanMasterString(""), "");
}

}  // namespace
}  // namespace engine::utils
