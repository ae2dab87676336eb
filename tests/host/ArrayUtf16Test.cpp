// Array operations and the UTF-16 text helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/core/Array.h"
#include "host/core/Utf16.h"

namespace {

using host::Array;
using host::Value;

// Undefined and null elements join as empty text, so holes show up as adjacent bars.
std::string joined(const host::Ref<Array>& a) { return a->join("|"); }

// Writing index 3 of a one-element array leaves indexes 1 and 2 undefined and makes the length 4.
// Reading beyond the end gives undefined without growing the array.
TEST(Array, PushIndexAndGrow) {
  auto a = host::make<Array>();
  EXPECT_EQ(a->push(1), 1u);
  a->setAt(3, "x");
  EXPECT_EQ(a->length(), 4u);
  EXPECT_TRUE(a->at(1).isUndefined());
  EXPECT_TRUE(a->at(99).isUndefined());
  EXPECT_EQ(joined(a), "1|||x");
  // Cutting the length to 2 keeps the 1 and one hole, so the first pop returns the hole and the
  // second the number.
  a->setProperty("length", 2);
  EXPECT_EQ(a->getProperty("length").toInt32(), 2);
  EXPECT_TRUE(a->pop().isUndefined());
  EXPECT_EQ(a->pop().toInt32(), 1);
  EXPECT_TRUE(a->pop().isUndefined());  // empty
}

// A negative start counts from the end (-2 of five is index 3) and is clamped to the array's
// bounds. A negative count removes nothing, and too large a count stops at the end.
TEST(Array, SpliceLikeTheRuntime) {
  struct Case {
    double start, count;
    const char* removed;
    const char* left;
  };
  const Case cases[] = {{1, 2, "b|c", "a|X|Y|d|e"},   {-2, 1, "d", "a|b|c|X|Y|e"},
                        {10, 1, "", "a|b|c|d|e|X|Y"}, {-10, 1, "a", "X|Y|b|c|d|e"},
                        {2, -1, "", "a|b|X|Y|c|d|e"}, {0, 99, "a|b|c|d|e", "X|Y"}};
  const Value inserted[] = {"X", "Y"};
  for (const Case& c : cases) {
    // The array is rebuilt for each case because splice changes it in place.
    auto a = Array::of({"a", "b", "c", "d", "e"});
    auto removed = a->splice(c.start, c.count, inserted);
    EXPECT_EQ(joined(removed), c.removed) << c.start << "," << c.count;
    EXPECT_EQ(joined(a), c.left) << c.start << "," << c.count;
  }
  // Without a count, everything from the start index on is removed.
  auto a = Array::of({1, 2, 3});
  EXPECT_EQ(joined(a->splice(1)), "2|3");
  EXPECT_EQ(joined(a), "1");
}

// Number and text never match, 2 and 2.0 do, objects match by identity, and undefined does not
// find null.
TEST(Array, IndexOfIsStrictAndSliceClamps) {
  auto obj = host::make<Array>();
  auto a = Array::of({1, "1", obj, 2.0, nullptr});
  EXPECT_EQ(a->indexOf(Value("1")), 1);
  EXPECT_EQ(a->indexOf(Value(1.0)), 0);
  EXPECT_EQ(a->indexOf(Value(2)), 3);
  EXPECT_EQ(a->indexOf(Value(obj)), 2);
  EXPECT_EQ(a->indexOf(Value()), -1);
  EXPECT_EQ(a->indexOf(Value(1), 1), -1);
  // The end -1 means index 4 of five, so indexes 1 to 3 remain.
  EXPECT_EQ(a->slice(1, -1)->length(), 3u);
  EXPECT_EQ(a->join(), "1,1,,2,");
  EXPECT_EQ(a->shift().toInt32(), 1);
  EXPECT_EQ(a->unshift(0), 5u);
}

// The nine bytes hold five code units: one each for a, the euro sign and z, and two for the emoji.
TEST(Utf16, CountsAndIndexesCodeUnits) {
  const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a, euro sign, emoji (pair), z
  EXPECT_EQ(host::utf16Length(text), 5u);
  EXPECT_EQ(host::charCodeAt(text, 0), 'a');
  EXPECT_EQ(host::charCodeAt(text, 1), 8364);
  EXPECT_EQ(host::charCodeAt(text, 2), 0xD83D);
  EXPECT_EQ(host::charCodeAt(text, 3), 0xDE00);
  EXPECT_EQ(host::charCodeAt(text, 4), 'z');
  EXPECT_EQ(host::charCodeAt(text, 5), -1);
  EXPECT_EQ(host::substring(text, 1, 4), "\xE2\x82\xAC\xF0\x9F\x98\x80");
  // Reversed bounds are swapped.
  EXPECT_EQ(host::substring(text, 4, 1), host::substring(text, 1, 4));
  EXPECT_EQ(host::substring(text, 3), "\xED\xB8\x80z");  // a lone low surrogate survives
  EXPECT_EQ(host::fromUtf16(host::toUtf16(text)), text);
  // Unit 2 follows the one byte of a and the three of the euro sign, so it begins at byte 4.
  EXPECT_EQ(host::utf16IndexToByteOffset(text, 2), 4u);
}

TEST(Utf16, FromCharCodes) {
  EXPECT_EQ(host::fromCharCode(8364), "\xE2\x82\xAC");
  EXPECT_EQ(host::fromCharCode(0x10041), "A");  // taken modulo 2^16
  // The two halves must merge into one four-byte sequence, not become two of three bytes.
  const uint32_t pair[] = {0xD83D, 0xDE00};
  EXPECT_EQ(host::fromCharCodes(pair), "\xF0\x9F\x98\x80");
  EXPECT_EQ(host::utf16Length("\xFF"), 1u);  // an invalid byte reads as U+FFFD
  EXPECT_EQ(host::charCodeAt("\xFF", 0), 0xFFFD);
}

}  // namespace
