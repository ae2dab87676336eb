// The statistics display: refresh timing, the text's number formats, the draw count handed in,
// and its placement by the engine root.
#include "engine/core/StatsDisplay.h"

#include <gtest/gtest.h>

#include "../display/RenderTestSupport.h"
#include "engine/display/Stage.h"
#include "engine/events/EnterFrameEvent.h"

namespace engine::core {
namespace {

class StatsDisplayTest : public rendertest::RenderTest {
 protected:
  void frame(StatsDisplay& stats, double seconds) {
    stats.dispatchEvent(host::make<events::EnterFrameEvent>(events::Event::ENTER_FRAME, seconds));
  }
  static std::string line(const StatsDisplay& stats, int index) {
    std::string text = stats.text();
    size_t start = 0;
    for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
  }
};

TEST_F(StatsDisplayTest, RefreshesAfterMoreThanHalfASecond) {
  auto stats = host::make<StatsDisplay>();
  stats->setDrawCount(7);
  stage->addChild(stats);
  EXPECT_EQ(line(*stats, 0), "FPS: 0.0");
  EXPECT_EQ(line(*stats, 2), "DRW: 7");  // unreduced right after being added
  for (int i = 0; i < 4; ++i) frame(*stats, 0.125);
  EXPECT_EQ(line(*stats, 0), "FPS: 0.0");  // exactly 0.5 s is not more
  frame(*stats, 0.125);
  EXPECT_EQ(line(*stats, 0), "FPS: 8.0");
  EXPECT_EQ(line(*stats, 2), "DRW: 5");
  EXPECT_EQ(line(*stats, 1).substr(0, 5), "MEM: ");

  for (int i = 0; i < 50; ++i) frame(*stats, 0.01002);  // 99.8 frames a second
  EXPECT_EQ(line(*stats, 0), "FPS: 99.8");
  for (int i = 0; i < 167; ++i) frame(*stats, 0.003);
  EXPECT_EQ(line(*stats, 0), "FPS: 333");

  stats->removeFromParent();
  frame(*stats, 1.0);  // off the stage it only counts when on it again
  stage->addChild(stats);
  EXPECT_EQ(line(*stats, 0), "FPS: 0.0");
}

TEST_F(StatsDisplayTest, EngineShowsItAtACornerAndHandsItTheDrawCount) {
  engine->showStatsAt("right", "bottom", 1);
  EXPECT_TRUE(engine->showStats());
  ASSERT_GT(stage->numChildren(), 0);
  auto stats = host::refCast<StatsDisplay>(stage->getChildAt(stage->numChildren() - 1));
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->x(), kWidth - 50);
  EXPECT_EQ(stats->y(), kHeight - 25);
  EXPECT_FALSE(stats->touchable());
  engine->render();
  EXPECT_EQ(stats->drawCount(), 2);  // the panel's background and text
  engine->setShowStats(false);
  EXPECT_FALSE(engine->showStats());
  EXPECT_EQ(stats->parent(), nullptr);
  engine->setShowStats(true);
  EXPECT_EQ(stats->parent(), stage);
}

}  // namespace
}  // namespace engine::core
