// The daily reward panel in the running game, headless: the icons of each day of the cycle, the
// take and what it stores, closing without taking, and stored values out of range.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Assets.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/dailyReward/DailyRewardPanel.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Stage.h"
#include "engine/utils/AssetManager.h"
#include "support/GameScreen.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "tovan/util/LSOManager.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::SceneMgr;
using com::quillmoth::ui::dailyReward::DailyRewardPanel;
using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using tovan::engine::sym::display::SymImage;

// Tests call openPanel first, since icons() and image() search the display tree below `panel`.
// Touches go through the stage at an object's centre, so a tap reaches whatever lies on top there,
// as a player's would.
class DailyRewardPanelTest : public testsupport::GameScreenTest {
 protected:
  // The game on the chapter map with today's reward taken (so the map opens no panel of its
  // own) and the cycle's number as given; then the panel, open.
  void openPanel(const host::Value& dailyReward, Keys more = {}) {
    // The day is asked of NetManager rather than written out, so the stored date matches on
    // whatever day the test runs.
    const std::string today = com::quillmoth::manager::NetManager::get().getTimeStr();
    std::vector<std::pair<const char*, host::Value>> keys = {{"tutorial1", true},
                                                             {"tarnholt", true},
                                                             {"date", today},
                                                             {"dailyRewardGet", 1},
                                                             {"dailyReward", dailyReward}};
    // The extra keys go last and the puts run in list order, so a key repeated in `more` wins over
    // the one above. The keys are in the store before the game starts.
    keys.insert(keys.end(), more.begin(), more.end());
    for (const auto& [key, value] : keys) tovan::util::LSOManager::put(key, value);
    startGame();
    ASSERT_TRUE(runUntil([&] { return tipShown(); }));
    tapNative("splash");
    ASSERT_TRUE(runUntil([&] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }));
    frames(10);
    panel = host::make<DailyRewardPanel>();
    // The helpers read panel->skin without a null check, so the wait covers the skin as well as
    // the stage.
    ASSERT_TRUE(runUntil([&] { return panel->skin && panel->stage(); }));
    frames(10);  // grown in
  }

  // The skin's images that show a reward icon, in child order.
  std::vector<SymImage*> icons() const {
    // Child order matters to the callers: index 0 is taken as today's icon and index 1 as the next
    // day's.
    std::vector<SymImage*> out;
    for (int i = 0; i < panel->skin->numChildren(); ++i) {
      auto* image = dynamic_cast<SymImage*>(panel->skin->getChildAt(i).get());
      if (image && isIcon(image->texture())) out.push_back(image);
    }
    return out;
  }
  static bool isIcon(engine::textures::Texture* texture) {
    // These are the eight icon numbers of the cycle, as the Day table below uses them. Other
    // images of the skin are left out.
    for (int n : {3001, 3011, 3021, 3031, 3041, 3051, 3801, 3901}) {
      // The null check comes first because an image without a texture would otherwise equal an
      // icon whose lookup gave null.
      if (texture && texture == icon(n)) return true;
    }
    return false;
  }
  // Icons are compared by pointer, so an image matches only when it holds the same texture object
  // the asset store hands out.
  static engine::textures::Texture* icon(int number) {
    return Assets::otherAssets()->getTexture("shop" + std::to_string(number)).get();
  }

  void tap(DisplayObject* object) {
    ASSERT_TRUE(object);
    // The bounds are taken in stage coordinates because tapAt gets a screen point: x 100 and width
    // 40 give a tap at 120.
    const host::geom::Rectangle r = object->getBounds(object->stage());
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
    frames(1);
  }
  // Searches depth first and returns the first image of that name, or null when there is none,
  // which tap() then reports as a failure.
  DisplayObject* image(const std::string& name) const {
    // A std::function held by name lets the lambda call itself for the children.
    std::function<DisplayObject*(DisplayObject*)> find = [&](DisplayObject* o) -> DisplayObject* {
      if (dynamic_cast<SymImage*>(o) && o->name() == name) return o;
      if (auto* c = dynamic_cast<DisplayObjectContainer*>(o)) {
        for (int i = 0; i < c->numChildren(); ++i) {
          if (DisplayObject* hit = find(c->getChildAt(i).get())) return hit;
        }
      }
      return nullptr;
    };
    return find(panel.get());
  }

  // The held reference keeps the panel alive after it leaves the stage, so parent() can still be
  // read once it has closed.
  host::Ref<DailyRewardPanel> panel;
};

TEST_F(DailyRewardPanelTest, EachDayOfTheCycleShowsItsIconsAndTakingStoresItsReward) {
  // `before` is stored under `key` before the panel opens; `after` is the value expected there
  // once the reward is taken.
  struct Day {
    int day;
    int icon, nextIcon;
    const char* key;  // the reward's key
    int before, after;
  };
  // A row's nextIcon is the icon of the row below, and day 8 wraps round to 3001. Day 8 adds 10,
  // the other days add 1.
  const Day days[] = {
      {1, 3001, 3011, "skillNum1", 1, 2}, {2, 3011, 3021, "skillNum2", 0, 1},
      {3, 3021, 3031, "skillNum3", 0, 1}, {4, 3031, 3041, "skillNum4", 0, 1},
      {5, 3041, 3051, "skillNum5", 0, 1}, {6, 3051, 3801, "skillNum6", 0, 1},
      {7, 3801, 3901, "token", 5, 6},     {8, 3901, 3001, "diamond", 20, 30},
  };
  for (const Day& d : days) {
    SCOPED_TRACE(d.day);
    // The framework has already run SetUp once, so the loop tears down first and then sets up
    // again. This gives a fresh game per day and leaves one SetUp open for the framework's own
    // TearDown.
    TearDown();
    SetUp();
    openPanel(d.day, {{d.key, d.before}});
    const std::vector<SymImage*> shown = icons();
    // This must stop the test on failure, since indices 0 and 1 are read below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->texture(), icon(d.icon));
    EXPECT_EQ(shown[0]->x(), 247);
    // The width includes the scale while the pivot is in unscaled units, hence the division: 60
    // wide at scale 0.5 needs a pivot of 60 / 2 / 0.5 = 60.
    EXPECT_EQ(shown[0]->pivotX(), shown[0]->width() / 2 / shown[0]->scaleX());
    EXPECT_EQ(shown[1]->texture(), icon(d.nextIcon));
    EXPECT_EQ(shown[1]->x(), 207);
    EXPECT_EQ(shown[1]->y(), 467);
    // Neither icon covers the take button and its word.
    const host::geom::Rectangle button = panel->_mcBtn->getBounds(panel->skin.get());
    for (SymImage* shownIcon : shown)
      EXPECT_FALSE(shownIcon->getBounds(panel->skin.get()).intersects(button));
    tap(image("_bthGet"));
    EXPECT_EQ(stored("dailyRewardGet"), host::Value(1));
    // Day 3 stores 4; day 8 starts the cycle again at 1.
    EXPECT_EQ(stored("dailyReward"), host::Value(d.day == 8 ? 1 : d.day + 1));
    EXPECT_EQ(stored(d.key).toInt32(), d.after);
    EXPECT_EQ(panel->_mcBtn->currentFrame(), 1);
    if (d.day == 7) {
      // Above the limit: no recovery clock starts.
      EXPECT_EQ(stored("last_give_token").toNumber(), 0);
      EXPECT_EQ(DataMgr::get().userData()->token(), 6);
    }
    // A second tap while the animation plays changes nothing; then the panel fades away.
    const host::Value cycle = stored("dailyReward");
    tap(panel->_mcBtn.get());  // where the take button was
    EXPECT_EQ(stored(d.key).toInt32(), d.after);
    EXPECT_EQ(stored("dailyReward"), cycle);
    EXPECT_TRUE(runUntil([&] { return !panel->parent(); }, 300));
  }
}

TEST_F(DailyRewardPanelTest, ClosingWithoutTakingStoresNothing) {
  openPanel(3);
  tap(image("_btnHome"));
  EXPECT_FALSE(panel->parent());
  EXPECT_EQ(stored("dailyReward"), host::Value(3));
  EXPECT_EQ(stored("dailyRewardGet"), host::Value(1));
  // Nothing was put under this key, so an absent value reads as 0 here.
  EXPECT_EQ(stored("skillNum3").toInt32(), 0);
}

TEST_F(DailyRewardPanelTest, AStoredNumberOutsideTheCycleIsBroughtIntoIt) {
  struct Case {
    host::Value stored;
    int today;
  };
  // 0 is raised to 1 and 9 is lowered to 8. The text "3" and the fraction 2.5 are not converted or
  // rounded but fall back to day 1.
  const Case cases[] = {{0, 1}, {9, 8}, {host::Value("3"), 1}, {2.5, 1}};
  for (const Case& c : cases) {
    tovan::util::LSOManager::put("dailyReward", c.stored);
    // The function is static and reads the store, so no panel has to be opened.
    EXPECT_EQ(DailyRewardPanel::storedRewardId(), c.today) << c.stored.toString();
  }
}

}  // namespace
