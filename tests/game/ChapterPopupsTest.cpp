// The chapter bar with its chests and the chest popup, the level popup and the stamina tip, and
// the way from the map into a battle played to a win and back, on the real screens.
#include <gtest/gtest.h>

#include <utility>

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/chapter/Chapter.h"
#include "com/quillmoth/ui/chapter/ChapterBottomBar.h"
#include "com/quillmoth/ui/chapter/ChapterPopup.h"
#include "com/quillmoth/ui/chapter/ChestBoxPopup.h"
#include "com/quillmoth/ui/chapter/TiliTipPopup.h"
#include "com/quillmoth/ui/game/BattleAssetLoader.h"
#include "com/quillmoth/ui/game/FlipCardPopup.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/NpcTalkPanel.h"
#include "com/quillmoth/ui/game/ResultPopup.h"
#include "com/quillmoth/ui/newMonster/NewMonsterPanel.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "engine/display/Image.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/text/TextField.h"
#include "support/ChapterScreen.h"
#include "support/TestPlayer.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::SceneMgr;
using com::quillmoth::ui::chapter::ChapterBottomBar;
using com::quillmoth::ui::chapter::ChapterPopup;
using com::quillmoth::ui::chapter::ChestBoxPopup;
using com::quillmoth::ui::chapter::TiliTipPopup;
using host::Value;

// The helpers work through the real screen: openLevel goes from the strip to a level's popup and
// tapPopupButton presses a button in it, each waiting for the screen to settle. The battle tests
// further down derive from this class and use the same helpers.
class ChapterPopupsTest : public testsupport::ChapterScreenTest {
 protected:
  ChapterBottomBar& bar() { return *view().bottomBar(); }
  // The chests' labels and touchability: "n" normal and touchable, "d" disable, "w" down.
  std::string chests() {
    std::string s;
    for (int k = 1; k <= 3; ++k) {
      auto chest = bar().chest(k);
      const std::string& label = chest->currentLabel();
      const bool touchable = chest->touchable();
      // A label and a touchability that disagree give '?', so a chest that looks open but cannot
      // be tapped fails the comparison.
      s += label == "normal" && touchable     ? 'n'
           : label == "disable" && !touchable ? 'd'
           : label == "down" && !touchable    ? 'w'
                                              : '?';
    }
    return s;
  }
  // Stars for chapter 1: `sum` stars over its levels.
  static std::string starsText(int sum) {
    // Levels are filled from 1 with three stars each and the last takes the rest: 14 gives
    // "1-3,2-3,3-3,4-3,5-2". A sum of 0 gives an empty string, and 45 fills chapter 1 exactly, so
    // a larger sum would run into chapter 2.
    std::string s;
    for (int level = 1; sum > 0; ++level) {
      const int n = std::min(sum, 3);
      s += (s.empty() ? "" : ",") + std::to_string(level) + "-" + std::to_string(n);
      sum -= n;
    }
    return s;
  }
  void openLevel(int level) {
    // Rounding up keeps a chapter's last level in it: level 15 gives 29 / 15 = 1 and level 16
    // gives 30 / 15 = 2. The town index below starts again at 0 in each chapter, so level 15 is
    // index 14.
    tapChapter((level + 14) / 15);
    ASSERT_TRUE(chapterBuilt());
    const auto& town = view().chapter()->townClips()[static_cast<size_t>((level - 1) % 15)];
    tap(town->getChildByName("_townImg").get());
    settle();
    ASSERT_TRUE(popup<ChapterPopup>());
  }
  void tapPopupButton(engine::display::DisplayObjectContainer& popup, const char* name) {
    // A popup's buttons are looked up in its first child, which has to be a container. Otherwise
    // the cast gives null and the assertion ends the helper before the tap.
    auto* sprite =
        dynamic_cast<engine::display::DisplayObjectContainer*>(popup.getChildAt(0).get());
    ASSERT_TRUE(sprite);
    tap(sprite->getChildByName(name).get());
    settle();
  }
};

TEST_F(ChapterPopupsTest, ChestsOpenAtFifteenThirtyAndFortyFiveStars) {
  openMap({{"hotChapterNodeId", Value(16)}});
  tapChapter(1);
  ASSERT_TRUE(chapterBuilt());
  struct Case {
    int stars;
    const char* rewarded;
    const char* chests;
  };
  // Each threshold has a case at it, and 14 and 44 lie one star below the first and the third.
  const Case cases[] = {
      {14, "", "ddd"}, {15, "", "ndd"},        {30, "", "nnd"},   {44, "", "nnd"},
      {45, "", "nnn"}, {45, "1_1,1_3", "wnw"}, {0, "1_1", "wdd"},  // a claimed chest stays claimed
                                                                   // whatever the sum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stars) + " " + c.rewarded);
    // The same progress object serves all the cases, so each read has to replace what the last one
    // left: the final case falls from 45 stars to 0 and loses the claim on chest 3. The bar shows
    // the new values after updateData.
    auto& progress = *DataMgr::get().chapterData;
    progress.readNodeStars(starsText(c.stars));
    progress.readRewarded(c.rewarded);
    bar().updateData(1);
    EXPECT_EQ(chests(), c.chests);
    EXPECT_EQ(bar().starNumTxt()->text(), std::to_string(c.stars));
    EXPECT_EQ(bar().chapterNameTxt()->text(), "");
  }
}

TEST_F(ChapterPopupsTest, ClaimingAChestGrantsItOnceAndShowsWhatItHeld) {
  // Fifteen stars open the first chest and leave the other two locked, so the claim can change one
  // letter of the label string.
  openMap({{"hotChapterNodeId", Value(16)}, {"nodeStars", Value(starsText(15))}});
  tapChapter(1);
  ASSERT_TRUE(chapterBuilt());
  auto record = com::quillmoth::data::BaseConfig::get().chapterCollection->getItemById(1);
  ASSERT_FALSE(record->stars15.empty());
  const int type = Value(record->stars15[0]).toInt32();
  const std::string key = "skillNum" + std::to_string(type);
  const int owned = stored(key.c_str()).toInt32();
  ASSERT_EQ(chests(), "ndd");

  tap(bar().chest(1)->getChildAt(0).get());
  frames(20);
  EXPECT_EQ(chests(), "wdd");
  EXPECT_TRUE(DataMgr::get().chapterData->isRewarded(1, 1));
  // A chest may list the same type more than once, and each entry is worth one. With entries 1, 2,
  // 2 the first type would gain 1; with 1, 1, 2 it would gain 2.
  int gained = 0;
  for (const auto& s : record->stars15) gained += Value(s).toInt32() == type;
  EXPECT_EQ(stored(key.c_str()).toInt32(), owned + gained);
  auto chestPopup = popup<ChestBoxPopup>();
  ASSERT_TRUE(chestPopup);
  // One icon per entry, left to right from x 70.
  const int icons = chestPopup->sprite()->numChildren();
  // The icons are the last children added to the sprite, so the first one stands as many places
  // from the end as there are entries: with 10 children and 3 entries, at index 7.
  auto first = chestPopup->sprite()->getChildAt(icons - static_cast<int>(record->stars15.size()));
  EXPECT_EQ(first->x(), 70);
  EXPECT_EQ(first->y(), 142);
  tapPopupButton(*chestPopup, "_btnHome");
  EXPECT_FALSE(popup<ChestBoxPopup>());

  // A second claim of the same chest (its clip made touchable again) is refused: no popup, no
  // second grant.
  bar().chest(1)->setTouchable(true);
  tap(bar().chest(1)->getChildAt(0).get());  // the chest's image
  frames(20);
  EXPECT_FALSE(popup<ChestBoxPopup>());
  EXPECT_EQ(stored(key.c_str()).toInt32(), owned + gained);
  EXPECT_EQ(chests(), "wdd");
}

TEST_F(ChapterPopupsTest, LevelTitlesReadInChineseNumerals) {
  // Glyph indices: 0-8 the digits one to nine, 9 ten, 10 hundred, 11 zero.
  struct Case {
    int level;
    std::vector<int> glyphs;
  };
  // Ten has no "one" before it at the start of a number, so 15 is {9, 4}, but it has one after a
  // hundred, so 110 ends in {0, 9}. An empty tens place before a digit is written as a single
  // zero, as in 101.
  const Case cases[] = {
      {1, {0}},
      {10, {9}},
      {15, {9, 4}},
      {21, {1, 9, 0}},
      {100, {0, 10}},
      {101, {0, 10, 11, 0}},
      {105, {0, 10, 11, 4}},
      {110, {0, 10, 0, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChapterPopup::glyphsOf(c.level), c.glyphs) << c.level;
}

TEST_F(ChapterPopupsTest, TheLevelPopupShowsCostRewardAndTitle) {
  // Level 15 is the last town of chapter 1. Its two numeral glyphs stand between an opening and a
  // closing character, which gives the title four children.
  openMap({{"hotChapterNodeId", Value(15)}, {"nodeStars", Value("15-3")}});
  openLevel(15);
  auto level = popup<ChapterPopup>();
  auto record = com::quillmoth::data::BaseConfig::get().chapterNodeCollection->getItemById(15);
  EXPECT_EQ(level->tiliTxt()->text(), "1");
  EXPECT_EQ(level->caiyunTxt()->text(), std::to_string(record->threereward));  // won or not
  EXPECT_EQ(level->title()->numChildren(), 4);                                 // 第 十 五 关
  EXPECT_EQ(level->title()->y(), 20);
  tapPopupButton(*level, "_btnClose");
  EXPECT_FALSE(popup<ChapterPopup>());
}

TEST_F(ChapterPopupsTest, StartingWithoutStaminaOpensTheTipAndSpendsNothing) {
  openMap({{"token", Value(0)}});
  openLevel(1);
  tapPopupButton(*popup<ChapterPopup>(), "_btnStart");
  frames(10);
  // The tip takes the level popup's place and the scene stays the map. The stored stamina has to
  // stay at 0 and not go below.
  EXPECT_FALSE(popup<ChapterPopup>());
  EXPECT_TRUE(popup<TiliTipPopup>());
  EXPECT_EQ(stored("token").toInt32(), 0);
  EXPECT_EQ(SceneMgr::get()->currentScene(), "screenChapter");
}

// The game's battle assets, whose loading starts only when the test says so.
class HeldBattleAssets : public com::quillmoth::ui::game::BattleAssetLoader {
 public:
  // Nothing is loaded here; the request is kept for release, which hands it to the real loader. In
  // between, a test can look at the state after stamina is spent and before the battle opens.
  void loadBattle(int32_t chapter, std::function<void(double)> onProgress) override {
    held = chapter;
    pending = std::move(onProgress);
  }
  // The exchange empties pending as it passes the callback on, so the callback is handed over once
  // and the member shows that nothing is held.
  void release() { BattleAssetLoader::loadBattle(held, std::exchange(pending, nullptr)); }
  int32_t held = 0;
  std::function<void(double)> pending;
};

TEST_F(ChapterPopupsTest, StartingSpendsOnePointOnceAndOpensTheBattleWhenLoaded) {
  // With a single point, a second charge would show at once as a stored value below 0.
  openMap({{"token", Value(1)}});
  auto assets = std::make_shared<HeldBattleAssets>();
  com::quillmoth::manager::NetManager::get().setBattleAssets(assets);
  openLevel(1);
  auto level = popup<ChapterPopup>();
  auto start = level->sprite()->getChildByName("_btnStart");
  tap(start.get());
  tap(start.get());  // a second tap while the battle loads
  EXPECT_EQ(stored("token").toInt32(), 0);
  EXPECT_EQ(DataMgr::get().currSelectedNode, 1);
  // The held request has to exist before release, which would otherwise pass an empty callback to
  // the loader.
  ASSERT_TRUE(assets->pending);
  EXPECT_TRUE(popup<ChapterPopup>());
  assets->release();
  ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == "screenGame"; }));
  EXPECT_EQ(stored("token").toInt32(), 0);
  EXPECT_FALSE(popup<ChapterPopup>());
  // The map's view is hidden during the battle and not destroyed, which is why it can still be
  // asked here.
  EXPECT_FALSE(view().visible());
  // Home again: leaving the battle lets go of its loads, also those still running.
  SceneMgr::get()->changeScene("screenChapter", true);
  EXPECT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == "screenChapter"; }));
  // The network manager outlives this test, so the held loader is taken out again before other
  // tests start battles.
  com::quillmoth::manager::NetManager::get().setBattleAssets(nullptr);
}

TEST_F(ChapterPopupsTest, TheTipsButtonsOpenTheShopTabTheyNameAndCloseIt) {
  struct Case {
    const char* button;
    int tab;  // -1: no shop
  };
  const Case cases[] = {{"_btnClose", -1}, {"_btnWuxiantili", 3}, {"_btnLijichongzhi", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TearDown();
    SetUp();
    openMap();
    // The result is not kept: the popup puts itself on the screen when made, and the lookup below
    // finds it there.
    host::make<TiliTipPopup>();
    frames(20);
    auto tip = popup<TiliTipPopup>();
    ASSERT_TRUE(tip);
    // The background is an image too: touching it (above the buttons) keeps the tip open.
    const host::geom::Rectangle r = tip->getBounds(nullptr);
    tapAt(r.x + r.width / 2, r.y + r.height * 0.2);
    settle();
    ASSERT_TRUE(popup<TiliTipPopup>());
    tapPopupButton(*tip, c.button);
    frames(20);
    EXPECT_FALSE(popup<TiliTipPopup>());
    auto shop = popup<com::quillmoth::ui::shop::ShopPanel>();
    // A missing shop counts as tab -1, so one comparison covers both whether the shop opened and
    // on which tab.
    EXPECT_EQ(shop ? shop->_tab : -1, c.tab);
  }
}

}  // namespace

namespace {

using com::quillmoth::ui::game::FlipCardPopup;
using com::quillmoth::ui::game::GameSingle_a;
using com::quillmoth::ui::game::NpcTalkPanel;
using com::quillmoth::ui::game::ResultPopup;

// Deriving from the popup tests' fixture brings in its helpers without running its tests again.
class ChapterLoopTest : public ChapterPopupsTest {
 protected:
  // The battle of the level popup's start, once the talk before the frontier level and the new
  // monster's card are tapped away and play has begun.
  host::Ref<GameSingle_a> intoBattle() {
    // Enemies walk in from above the screen; the start banner slides in and out.
    layout.outside = {"EnemyUnit", "startMc"};
    // The battle is not the current scene until its assets have loaded, so the scene is polled. On
    // failure the caller gets null and has to check for it.
    host::Ref<GameSingle_a> battle;
    EXPECT_TRUE(runUntil([&] {
      battle = host::Ref<GameSingle_a>(dynamic_cast<GameSingle_a*>(SceneMgr::get()->curScene()));
      return battle != nullptr;
    }));
    if (!battle) return nullptr;
    // The talk is a child of the battle while the monster's card is a popup, so they are looked
    // for in different places. One round taps away at most one of them or lets a frame pass, and
    // the limit of 600 rounds turns a battle that never starts into a failure instead of a hang.
    for (int i = 0; i < 600 && !(battle->isPlaying() && battle->listensToTouches()); ++i) {
      NpcTalkPanel* talk = nullptr;
      for (int k = 0; k < battle->numChildren() && !talk; ++k)
        talk = dynamic_cast<NpcTalkPanel*>(battle->getChildAt(k).get());
      if (talk) {
        tap(talk);
        settle();
      } else if (popup<com::quillmoth::ui::newMonster::NewMonsterPanel>()) {
        // The class is named to pick the tap that takes a button's name; the other calls here pass
        // the object itself.
        GameScreenTest::tap("_btnOk");
      } else {
        frames(1);
      }
    }
    EXPECT_TRUE(battle->isPlaying());
    return battle;
  }
};

TEST_F(ChapterLoopTest, ALevelWonInPlayShowsItsStarsTheNextTownAndTheSumAlsoAfterARestart) {
  openMap();
  openLevel(1);
  tapPopupButton(*popup<ChapterPopup>(), "_btnStart");
  host::Ref<GameSingle_a> battle = intoBattle();
  ASSERT_TRUE(battle && battle->isPlaying());
  testsupport::TestPlayer player(*driver, *battle);
  ASSERT_TRUE(player.playToTheEnd());

  // A first win: the result with the card-flip reward over it; home once the cards are left.
  ASSERT_TRUE(runUntil([] { return popup<ResultPopup>() && popup<FlipCardPopup>(); }));
  auto result = popup<ResultPopup>();
  EXPECT_TRUE(result->_isWin);
  // How many stars the play earns is not fixed, so the count is read from the result and the map
  // is compared with it.
  const int stars = result->_starNum;
  ASSERT_GE(stars, 1);
  auto cards = popup<FlipCardPopup>();
  // The cards' sprite comes before their touch listener, and a tap made earlier would be lost.
  ASSERT_TRUE(runUntil(
      [&] { return cards->sprite && cards->hasEventListener(engine::events::TouchEvent::TOUCH); }));
  tap(cards->sprite->getChildByName("_btnHome").get());
  ASSERT_TRUE(runUntil([] { return !popup<FlipCardPopup>(); }));
  ASSERT_TRUE(GameScreenTest::tap("_btnHome"));
  ASSERT_TRUE(runUntil([] { return SceneMgr::get()->currentScene() == "screenChapter"; }));
  EXPECT_FALSE(popup<ResultPopup>());
  // The test lets go of the finished battle before the game is torn down below.
  battle = nullptr;

  // The check runs on two different screens, so it fetches the view anew and captures just the
  // star count. Its assertions end the check alone, not the test.
  const auto check = [this, stars] {
    ASSERT_TRUE(view().visible());
    ASSERT_EQ(view().currChapterId(), 1);
    ASSERT_TRUE(chapterBuilt());
    const auto& towns = view().chapter()->townClips();
    auto starMc = towns[0]->getMovie("_starMc");
    EXPECT_TRUE(starMc->visible());
    // The frame counts from 0, so a win with three stars shows frame 2.
    EXPECT_EQ(starMc->currentFrame(), stars - 1);
    EXPECT_EQ(towns[1]->currentLabel(), "normal");
    EXPECT_EQ(towns[2]->currentLabel(), "disable");
    const auto& marker = view().chapter()->frontierMarker();
    EXPECT_EQ(marker->x(), towns[1]->x());
    EXPECT_EQ(marker->y(), towns[1]->y() - 10);
    EXPECT_EQ(bar().starNumTxt()->text(), std::to_string(stars));
  };
  // No tap is needed here: coming back from the battle leaves chapter 1 open.
  check();

  // The new game is opened without any preset keys, so the stars and the frontier can come from
  // nowhere but what the win saved. It starts on the strip, so chapter 1 has to be tapped open.
  TearDown();
  SetUp();
  openMap();
  tapChapter(1);
  check();
}

}  // namespace
