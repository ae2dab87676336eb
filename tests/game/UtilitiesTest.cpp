/*
 * Checks small helpers by exact results: the text the logger traces, the conversion between
 * seconds or date strings and time texts, and the path of a shaken display object. The logger and
 * time tests are plain calls with fixed inputs. The shake tests depend on state shared by the
 * whole program, so their fixture clears it after each test. They move time by stepping a virtual
 * clock, one recorded position per frame.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "com/quillmoth/components/utils/MyTimeUtil.h"
#include "com/quillmoth/components/utils/ShakeUtils.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/display/Sprite.h"
#include "host/core/Trace.h"
#include "support/VirtualClock.h"

namespace {

using com::quillmoth::components::utils::MyTimeUtil;
using com::quillmoth::components::utils::ShakeUtils;
using com::quillmoth::utils::Logger;

TEST(Logger, PrefixThenArgumentsJoinedByCommas) {
  host::TraceCapture capture;
  Logger::error({"a", 5});
  Logger::log({"x"});
  // An empty list still writes the prefix with its trailing space and the line end.
  Logger::error({});
  EXPECT_EQ(capture.text(), "error: a,5\nlog: x\nerror: \n");
}

// Type 1 shows minutes and seconds and drops whole hours: 3700 s is 1 h 1 min 40 s and gives
// "01:40". Type 2 adds hours, which may grow past two digits. Negative input counts as 0.
TEST(TimeTexts, ClockText) {
  struct Case {
    int32_t s, type;
    const char* text;
  } cases[] = {
      {59, 1, "00:59"},         {3599, 2, "00:59:59"}, {0, 1, "00:00"},
      {0, 2, "00:00:00"},       {-5, 1, "00:00"},      {3700, 1, "01:40"},
      {360000, 2, "100:00:00"}, {600, 1, "10:00"},     {1, 1, "00:01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MyTimeUtil::convertStringToDate(c.s, c.type), c.text) << c.s << " type " << c.type;
  }
}

// The largest unit present picks the form: from an hour up the seconds are left out, and with days
// the zero hours and minutes stay. Zero falls back to the clock form.
TEST(TimeTexts, WordsText) {
  struct Case {
    int32_t s;
    const char* text;
  } cases[] = {
      {86400 + 3600 + 60 + 1, "1天 1小时 1分"},
      {3660, "1小时 1分"},
      {61, "1分 1秒"},
      {59, "59秒"},
      {0, "00:00:00"},
      {2 * 86400, "2天 0小时 0分"},
  };
  for (const auto& c : cases) EXPECT_EQ(MyTimeUtil::convertStringToDate2(c.s), c.text) << c.s;
}

TEST(TimeTexts, ParseStringGivesLocalTime) {
  auto t = MyTimeUtil::parseString("2015-06-18 09:05:00");
  ASSERT_TRUE(t.has_value());
  // The result is in milliseconds. Reading it back with localtime_r makes the test independent of
  // the machine's time zone; tm_year counts from 1900 and tm_mon from 0, hence 115 and 5.
  std::time_t secs = static_cast<std::time_t>(*t / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  EXPECT_EQ(tm.tm_year, 115);
  EXPECT_EQ(tm.tm_mon, 5);
  EXPECT_EQ(tm.tm_mday, 18);
  EXPECT_EQ(tm.tm_hour, 9);
  EXPECT_EQ(tm.tm_min, 5);
  for (const char* bad : {"", "2015-06-18", "2015-06 09:05:00", "a-b-c 1:2:3"}) {
    EXPECT_FALSE(MyTimeUtil::parseString(bad).has_value()) << bad;
  }
}

struct ShakeFixture : ::testing::Test {
  // Runs before the clock member is destroyed, and also when a test ends in the middle of a shake.
  ~ShakeFixture() override { ShakeUtils::resetForTests(); }
  testsupport::VirtualClock clock;  // 30 fps: one shake interval of 32 ms per frame
};

std::vector<std::pair<double, double>> walk(engine::display::DisplayObject& d, int frames,
                                            testsupport::VirtualClock& clock) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < frames; ++i) {
    // Steps before recording, so element 0 is the position after the first frame.
    clock.step();
    out.emplace_back(d.x(), d.y());
  }
  return out;
}

TEST_F(ShakeFixture, WalksTheSquareCornersAndComesBack) {
  auto layer = host::make<engine::display::Sprite>();
  layer->setX(10);
  layer->setY(20);
  ShakeUtils::shake(layer.get(), 3, 4, 32);
  EXPECT_TRUE(ShakeUtils::isShake());
  // One corner per interval; 4 x 3 + 2 intervals in all.
  const std::vector<std::pair<double, double>> expected = {
      {10, 20}, {10, 20}, {14, 20}, {14, 24}, {10, 24}, {10, 20}, {14, 20},
      {14, 24}, {10, 24}, {10, 20}, {14, 20}, {14, 24}, {10, 24}, {10, 20}};
  EXPECT_EQ(walk(*layer, 14, clock), expected);
  EXPECT_FALSE(ShakeUtils::isShake());
  EXPECT_EQ(walk(*layer, 3, clock), (std::vector<std::pair<double, double>>(3, {10, 20})));
}

TEST_F(ShakeFixture, OneShakeAtATime) {
  auto a = host::make<engine::display::Sprite>();
  auto b = host::make<engine::display::Sprite>();
  b->setX(100);
  // Zero rounds still take 4 x 0 + 2 = 2 intervals, so this shake blocks the next one without
  // moving its object.
  ShakeUtils::shake(a.get(), 0, 4, 32);
  ShakeUtils::shake(b.get(), 3, 4, 32);  // ignored: another object shakes
  auto moves = walk(*a, 2, clock);
  EXPECT_EQ(moves, (std::vector<std::pair<double, double>>{{0, 0}, {0, 0}}));
  EXPECT_FALSE(ShakeUtils::isShake());
  EXPECT_EQ(b->x(), 100);
  // The next shake starts from where the object stands then.
  b->setX(50);
  ShakeUtils::shake(b.get(), 1, 6, 32);
  // One round lasts 6 intervals: two at rest, then four corners. Index 2 is the first corner, 50 +
  // 6 = 56, and index 5 is back at 50.
  auto bMoves = walk(*b, 6, clock);
  EXPECT_EQ(bMoves[2], (std::pair<double, double>{56, 0}));
  EXPECT_EQ(bMoves[5], (std::pair<double, double>{50, 0}));
  EXPECT_FALSE(ShakeUtils::isShake());
}

}  // namespace
