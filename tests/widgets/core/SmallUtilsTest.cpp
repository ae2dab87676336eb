// The style-name list, clamp and the matrix scale functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "host/core/Error.h"
#include "widgets/core/TokenList.h"
#include "widgets/utils/geom/matrixToScale.h"
#include "widgets/utils/math/clamp.h"

namespace widgets {
namespace {

using core::TokenList;

// Runs a space-separated list of names through a table of single operations, then checks the
// limits of a clamp and the scales read from matrices. Each row gives a starting value, one
// operation and the value, length and number of change events expected after it. The starting
// value is set before the listener is attached, so its own event is not counted. An operation that
// leaves the value as it was must report nothing.
struct TokenCase {
  const char* start;      // the list's value before the operation
  const char* operation;  // "set", "add", "remove", "toggle"
  const char* argument;
  const char* value;  // the value after it
  int length;
  int changes;  // "change" events of the operation
};

class TokenListTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenListTest, OperationsChangeNamesAndReportOnce) {
  const TokenCase& c = GetParam();
  auto list = host::make<TokenList>();
  if (*c.start) list->setValue(c.start);
  int changes = 0;
  list->addEventListener(engine::events::Event::CHANGE, host::Function([&] { ++changes; }));
  const std::string op = c.operation;
  // The operation is chosen by its text, so a misspelt one in the table would run nothing and
  // leave the list at its start.
  if (op == "set") list->setValue(c.argument);
  if (op == "add") list->add(c.argument);
  if (op == "remove") list->remove(c.argument);
  if (op == "toggle") list->toggle(c.argument);
  EXPECT_EQ(list->value(), c.value);
  EXPECT_EQ(list->length(), c.length);
  EXPECT_EQ(changes, c.changes);
}

// Toggling removes a present name and appends an absent one: "b" with "c" gives "b c". Setting
// keeps the text as given, so the double space in "a  b" counts as an empty name between two
// others, length 3, and "a a" keeps its duplicate.
INSTANTIATE_TEST_SUITE_P(Cases, TokenListTest,
                         testing::Values(TokenCase{"", "set", "a b", "a b", 2, 1},
                                         TokenCase{"a b", "toggle", "a", "b", 1, 1},
                                         TokenCase{"b", "toggle", "c", "b c", 2, 1},
                                         TokenCase{"a b", "add", "b", "a b", 2, 0},
                                         TokenCase{"a b", "remove", "x", "a b", 2, 0},
                                         TokenCase{"a b c", "remove", "b", "a c", 2, 1},
                                         TokenCase{"", "set", "a  b", "a  b", 3, 1},
                                         TokenCase{"", "set", "a a", "a a", 2, 1},
                                         TokenCase{"a b", "set", "", "", 1, 1},
                                         TokenCase{"", "set", "", "", 0, 0},
                                         TokenCase{"a b", "set", "a b", "a b", 2, 0}));

TEST(TokenListItems, ItemOutsideTheListIsNull) {
  auto list = host::make<TokenList>();
  list->setValue("a b");
  // Stops the test on null, since the next line dereferences the pointer. With two names the valid
  // indices are 0 and 1.
  ASSERT_NE(list->item(1), nullptr);
  EXPECT_EQ(*list->item(1), "b");
  EXPECT_EQ(list->item(-1), nullptr);
  EXPECT_EQ(list->item(2), nullptr);
  EXPECT_TRUE(list->contains("a"));
  EXPECT_FALSE(list->contains("c"));
}

TEST(Clamp, LimitsToTheBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value, minimum, maximum, expected;
  };
  // Above, below and within the bounds, then equal bounds, which are allowed and force 3 to 2.
  for (const Case& c :
       {Case{5, 0, 1, 1}, Case{-5, 0, 1, 0}, Case{0.5, 0, 1, 0.5}, Case{3, 2, 2, 2}}) {
    EXPECT_EQ(utils::math::clamp(c.value, c.minimum, c.maximum), c.expected) << c.value;
  }
  // NaN passes through unclamped; it equals nothing, itself included, so isnan has to test it.
  EXPECT_TRUE(std::isnan(utils::math::clamp(nan, 0, 1)));
  // Caught by hand so that the message can be compared; FAIL ends the test if nothing is thrown.
  try {
    utils::math::clamp(0, 2, 1);
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "minimum should be smaller than maximum.");
  }
}

TEST(MatrixToScale, ReadsScalesOfRotatedAndMirroredMatrices) {
  // A quarter turn with scaling: the first pair (0, 2) has length 2 and the second pair (-3, 0)
  // has length 3, so the scales are found although both diagonal entries are 0.
  const host::geom::Matrix turned(0, 2, -3, 0, 0, 0);
  EXPECT_EQ(utils::geom::matrixToScaleX(turned), 2);
  EXPECT_EQ(utils::geom::matrixToScaleY(turned), 3);
  // The sign is lost: a mirrored axis of -1 reads as scale 1, so callers cannot detect mirroring
  // from these results.
  const host::geom::Matrix mirrored(-1, 0, 0, 1, 0, 0);
  EXPECT_EQ(utils::geom::matrixToScaleX(mirrored), 1);
  EXPECT_EQ(utils::geom::matrixToScaleY(mirrored), 1);
}

}  // namespace
}  // namespace widgets
