// ECMAScript conversions of Value and the number/text helpers.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/core/Value.h"

namespace {

using host::Value;
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN differs from itself, so the tests take a separate isnan branch wherever this is the expected
// value.
const double kNaN = std::nan("");

// An expected NaN means the text has to be refused as a number.
struct NumberCase {
  const char* text;
  double expected;
};

// Test names show the text with every other character as '_'.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << '[';
  // The tables hold UTF-8 bytes, which may be negative as plain char, and isalnum is undefined for
  // those; hence the cast. " 12 " is shown as [_12_], and the brackets keep an empty text visible.
  for (const char* p = c.text; *p; ++p)
    *os << (std::isalnum(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' ? *p : '_');
  *os << ']';
}

class ToNumberOfText : public testing::TestWithParam<NumberCase> {};
// The sign bit is compared as well because -0.0 == 0.0 holds, so equality alone would let "-0"
// lose its sign.
TEST_P(ToNumberOfText, Converts) {
  const NumberCase& c = GetParam();
  double got = host::toNumber(c.text);
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got;
  } else {
    EXPECT_EQ(got, c.expected) << c.text;
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.text;
  }
}
// The whole text has to be a number once white space is trimmed, including the UTF-8 forms of
// U+00A0 and U+3000, so "12px" and "1e" give NaN. Hex takes no sign and "Infinity" must match in
// case. Too large a value becomes Infinity, too small a one 0. The literal is split after \xA0
// because a hex escape would swallow the 3 that follows.
INSTANTIATE_TEST_SUITE_P(
    Table, ToNumberOfText,
    testing::Values(NumberCase{"", 0}, NumberCase{"  \t\n", 0}, NumberCase{" 12 ", 12},
                    NumberCase{"\xC2\xA0"
                               "3.5\xE3\x80\x80",
                               3.5},
                    NumberCase{"0x1F", 31}, NumberCase{"0X1f", 31}, NumberCase{"0x", kNaN},
                    NumberCase{"-0x10", kNaN}, NumberCase{"Infinity", kInf},
                    NumberCase{"-Infinity", -kInf}, NumberCase{"infinity", kNaN},
                    NumberCase{"+.5", 0.5}, NumberCase{"5.", 5}, NumberCase{"-0", -0.0},
                    NumberCase{"1e3", 1000}, NumberCase{"1e", kNaN}, NumberCase{"12px", kNaN},
                    NumberCase{".", kNaN}, NumberCase{"1e400", kInf}, NumberCase{"1e-400", 0},
                    NumberCase{"5e-324", 5e-324}, NumberCase{"0.1", 0.1}, NumberCase{"NaN", kNaN}));

// One input with its result read as signed and as unsigned; both columns stand for the same 32
// bits.
struct IntCase {
  double in;
  int32_t int32;
  uint32_t uint32;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.in; }

class ToInt32Uint32 : public testing::TestWithParam<IntCase> {};
// The free functions and the methods of Value must agree.
TEST_P(ToInt32Uint32, Wraps) {
  const IntCase& c = GetParam();
  EXPECT_EQ(host::toInt32(c.in), c.int32) << c.in;
  EXPECT_EQ(host::toUint32(c.in), c.uint32) << c.in;
  EXPECT_EQ(Value(c.in).toInt32(), c.int32);
  EXPECT_EQ(Value(c.in).toUint32(), c.uint32);
}
// The fraction is cut towards zero, then the value wraps modulo 2^32, and the signed form reads
// the upper half as negative: -1.5 becomes -1, or 4294967295 unsigned, and 2147483648 becomes
// INT32_MIN. 1e300 gives 0 since a double that large is a multiple of 2^32. NaN and the infinities
// give 0 too.
INSTANTIATE_TEST_SUITE_P(Table, ToInt32Uint32,
                         testing::Values(IntCase{kNaN, 0, 0}, IntCase{kInf, 0, 0},
                                         IntCase{-kInf, 0, 0}, IntCase{4294967296.0 + 5, 5, 5},
                                         IntCase{-1.5, -1, 4294967295u},
                                         IntCase{2147483648.0, INT32_MIN, 2147483648u},
                                         IntCase{-0.0, 0, 0}, IntCase{1e300, 0, 0},
                                         IntCase{3.99, 3, 3},
                                         IntCase{-4294967297.0, -1, 4294967295u}));

struct TextCase {
  double in;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

class NumberToText : public testing::TestWithParam<TextCase> {};
TEST_P(NumberToText, Formats) {
  EXPECT_EQ(host::numberToString(GetParam().in), GetParam().text);
  EXPECT_EQ(Value(GetParam().in).toString(), GetParam().text);
}
// Numbers are written with the fewest digits that read back as the same double, so 0.1 stays "0.1"
// while 0.1 + 0.2 needs 17 digits. Exponents start at 1e21 and below 0.000001, with an explicit
// plus sign when positive. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberToText,
    testing::Values(TextCase{10, "10"}, TextCase{0.1, "0.1"}, TextCase{1e21, "1e+21"},
                    TextCase{1e-7, "1e-7"}, TextCase{-0.0, "0"}, TextCase{kNaN, "NaN"},
                    TextCase{kInf, "Infinity"}, TextCase{-kInf, "-Infinity"},
                    TextCase{1e20, "100000000000000000000"}, TextCase{123.456, "123.456"},
                    TextCase{0.000001, "0.000001"}, TextCase{1.5e-7, "1.5e-7"},
                    TextCase{-2.5e25, "-2.5e+25"}, TextCase{0.1 + 0.2, "0.30000000000000004"},
                    TextCase{5e-324, "5e-324"}, TextCase{4294967295.0, "4294967295"}));

// Unlike toNumber, trailing characters are ignored after leading white space is skipped. An
// exponent without digits is dropped, so "1e+" gives 1, while ".5e1x" uses its exponent and gives
// 5. Hex is not understood: "0x10" stops at the x and gives 0.
TEST(Parse, ParseFloatTakesLongestPrefix) {
  const NumberCase cases[] = {
      {" 12px", 12}, {"", kNaN},    {".5e1x", 5},      {"-.5", -0.5},
      {"1e", 1},     {"1e+", 1},    {"0x10", 0},       {"  Infinityx", kInf},
      {"-", kNaN},   {"abc", kNaN}, {"\n3.25.1", 3.25}};
  for (const NumberCase& c : cases) {
    double got = host::parseFloat(c.text);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << c.text;
    } else {
      EXPECT_EQ(got, c.expected) << c.text;
    }
  }
}

TEST(Parse, ParseIntTakesLongestPrefix) {
  struct Case {
    const char* text;
    int radix;
    double expected;
  };
  // Radix 0 lets the text choose: 16 after 0x, otherwise 10. With radix 16 the prefix is also
  // skipped, but with radix 10 "0x1F" ends at the x and gives 0. Radices 2 and 36 work, 1 and 37
  // give NaN, and so does a text without a leading digit valid in the radix, such as "9" in base
  // 8.
  const Case cases[] = {{" 12px", 0, 12}, {"", 0, kNaN},   {".5e1x", 0, kNaN}, {"0x1F", 0, 31},
                        {"0x1F", 16, 31}, {"0x1F", 10, 0}, {"ff", 16, 255},    {"-17", 0, -17},
                        {"101", 2, 5},    {"9", 8, kNaN},  {"z", 36, 35},      {"1", 37, kNaN},
                        {"12.9", 0, 12},  {"1", 1, kNaN}};
  for (const Case& c : cases) {
    double got = host::parseInt(c.text, c.radix);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << c.text;
    } else {
      EXPECT_EQ(got, c.expected) << c.text << " radix " << c.radix;
    }
  }
}

// Exact halves move away from zero: 2.5 gives "3" and -1.25 gives "-1.3", where rounding half to
// even would give 2 and -1.2. A carry may run through the whole number, as in 59.99 to "60.0".
// From 1e21 on the digit count is ignored and the exponent form is used.
TEST(Value, ToFixedRoundsHalfUp) {
  EXPECT_EQ(host::toFixed(1.005, 2), "1.00");  // 1.005 is below the half in binary
  EXPECT_EQ(host::toFixed(2.5, 0), "3");
  EXPECT_EQ(host::toFixed(0.5, 0), "1");
  EXPECT_EQ(host::toFixed(59.99, 1), "60.0");
  EXPECT_EQ(host::toFixed(-1.25, 1), "-1.3");
  EXPECT_EQ(host::toFixed(-0.0, 2), "0.00");
  EXPECT_EQ(host::toFixed(1e21, 2), "1e+21");
  EXPECT_EQ(host::toFixed(kNaN, 2), "NaN");
  EXPECT_EQ(host::toFixed(123.456, 0), "123");
  EXPECT_THROW(host::toFixed(1, 101), host::RangeError);
}

TEST(Value, TypesAndTruthiness) {
  EXPECT_TRUE(Value().isUndefined());
  EXPECT_TRUE(Value(nullptr).isNull());
  EXPECT_EQ(Value(true).type(), host::ValueType::Boolean);
  EXPECT_EQ(Value(5).type(), host::ValueType::Int);
  EXPECT_EQ(Value(5u).type(), host::ValueType::Uint);
  // 2^40 does not fit 32 bits, so it is held as a Number.
  EXPECT_EQ(Value(int64_t{1} << 40).type(), host::ValueType::Number);
  EXPECT_EQ(Value(0.5).type(), host::ValueType::Number);
  EXPECT_EQ(Value("s").type(), host::ValueType::String);
  // A null C string becomes the null value, not an empty text.
  EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());

  const Value falsy[] = {Value(),   Value(nullptr), Value(false), Value(0),
                         Value(0u), Value(kNaN),    Value(-0.0),  Value("")};
  for (const Value& v : falsy) EXPECT_FALSE(v.toBoolean()) << v.toString();
  // Text is truthy unless it is empty, so "0" and "false" count as true although "0" converts to
  // the number 0.
  const Value truthy[] = {Value(true),    Value(-1),  Value("0"),
                          Value("false"), Value(0.1), Value(host::make<host::PlainObject>())};
  for (const Value& v : truthy) EXPECT_TRUE(v.toBoolean()) << v.toString();
}

TEST(Value, ToNumberAndTextOfEachType) {
  EXPECT_TRUE(std::isnan(Value().toNumber()));
  EXPECT_EQ(Value(nullptr).toNumber(), 0);
  EXPECT_EQ(Value(true).toNumber(), 1);
  EXPECT_EQ(Value(" 42 ").toNumber(), 42);
  EXPECT_EQ(Value(4294967295u).toInt32(), -1);
  EXPECT_EQ(Value().toString(), "undefined");
  EXPECT_EQ(Value(nullptr).toString(), "null");
  EXPECT_EQ(Value(false).toString(), "false");
  EXPECT_EQ(Value(-7).toString(), "-7");
  EXPECT_EQ(Value(host::make<host::PlainObject>()).toString(), "[object Object]");
  auto list = host::Array::of({1, "a", nullptr, 2.5});
  // A null element adds nothing between its commas, though null on its own prints as "null".
  EXPECT_EQ(Value(list).toString(), "1,a,,2.5");
  // The array is converted through its text: {7} gives "7", which gives 7.
  EXPECT_EQ(Value(host::Array::of({7})).toNumber(), 7);
}

TEST(Value, StrictAndLooseEquality) {
  auto obj = host::make<host::PlainObject>();
  struct Case {
    Value a, b;
    bool strict, loose;
  };
  // Strict equality compares numbers by value whichever numeric type holds them. Loose equality
  // converts first: true and "1" both become 1, "" becomes 0, and an object is compared through
  // its text. null equals undefined but not 0.
  const Case cases[] = {
      {Value(1), Value(1.0), true, true},
      {Value(1u), Value(1), true, true},
      {Value(kNaN), Value(kNaN), false, false},
      {Value(0.0), Value(-0.0), true, true},
      {Value("1"), Value(1), false, true},
      {Value(true), Value(1), false, true},
      {Value(true), Value("1"), false, true},
      {Value(nullptr), Value(), false, true},
      {Value(nullptr), Value(0), false, false},
      {Value("a"), Value("a"), true, true},
      {Value(obj), Value(obj), true, true},
      {Value(obj), Value(host::make<host::PlainObject>()), false, false},
      {Value(obj), Value("[object Object]"), false, true},
      {Value(""), Value(0), false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::strictEquals(c.a, c.b), c.strict)
        << c.a.toString() << " === " << c.b.toString();
    EXPECT_EQ(host::looseEquals(c.a, c.b), c.loose) << c.a.toString() << " == " << c.b.toString();
    // Loose equality has to be symmetric, so the operands are also swapped.
    EXPECT_EQ(host::looseEquals(c.b, c.a), c.loose);
  }
}

TEST(Value, ClassNames) {
  EXPECT_EQ(Value().className(), "void");
  EXPECT_EQ(Value(nullptr).className(), "null");
  // A double without a fraction is named int, so the name follows the value and not the C++ type
  // passed in.
  EXPECT_EQ(Value(3.0).className(), "int");
  EXPECT_EQ(Value(3.5).className(), "Number");
  EXPECT_EQ(Value("x").className(), "String");
  EXPECT_EQ(Value(host::make<host::Array>()).className(), "Array");
  EXPECT_EQ(Value(host::make<host::PlainObject>()).className(), "Object");
}

}  // namespace
