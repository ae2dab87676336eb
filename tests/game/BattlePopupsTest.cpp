// The battle's popups on the headless driver: the result, the card-flip reward, the new chapter
// popup, the talk panel, the new monster card and the pause panel, built from the generated art
// of the build, on a logged-in player's store, tapped through the stage's real hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Assets.h"
#include "MapScreens.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/ChapterNodeCollection.h"
#include "com/quillmoth/data/SoldierCollection.h"
#include "com/quillmoth/data/vo/ChapterNodeVo.h"
#include "com/quillmoth/data/vo/NewMonsterVo.h"
#include "com/quillmoth/data/vo/NpcTalkVo.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/IUserInterface.h"
#include "com/quillmoth/ui/chapter/TiliTipPopup.h"
#include "com/quillmoth/ui/game/BattlePanels.h"
#include "com/quillmoth/ui/game/FlipCardPopup.h"
#include "com/quillmoth/ui/game/NewChapterPopup.h"
#include "com/quillmoth/ui/game/NpcTalkPanel.h"
#include "com/quillmoth/ui/game/PopupParts.h"
#include "com/quillmoth/ui/game/ResultPopup.h"
#include "com/quillmoth/ui/newMonster/NewMonsterPanel.h"
#include "com/quillmoth/ui/pause/PausePanel.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "com/quillmoth/utils/RunTrace.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/animation/Juggler.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Stage.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "host/core/Trace.h"
#include "host/ext/FakeServices.h"
#include "host/ext/Services.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/media/Sound.h"
#include "reel/display/Movie.h"
#include "support/Golden.h"
#include "support/TempFolder.h"
#include "support/WavData.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "tovan/util/LSOManager.h"

namespace {

using com::quillmoth::components::sound::SoundManager;
using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::PopupMgr;
using com::quillmoth::manager::SceneMgr;
using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using host::Ref;
using host::Value;
using namespace com::quillmoth::ui;
using Strings = std::vector<std::string>;
using playertest::describe;

// The scene factories set up by the fixture append to it. A test clears it right before the tap
// under check, so scene changes made while preparing the case don't count.
Strings sScenes;  // scenes asked of the scene manager, in order

// Stands in for the chapter and game scenes: its three interface methods do nothing, so a scene
// change leaves only its name in sScenes.
class RecordedScene : public engine::display::Sprite, public IUserInterface {
 public:
  void init() override {}
  void ready() override {}
  void destroy() override {}
};

// The juggler's live objects, read through its protected list.
size_t jugglerCount() {
  // A using-declaration in a derived struct makes the protected member nameable, while
  // `&Access::objects` still has the type of a pointer to a Juggler member. That is why it can be
  // applied to the plain juggler below without a cast.
  struct Access : engine::animation::Juggler {
    using Juggler::objects;
  };
  auto list = &Access::objects;
  auto& objects = (engine::core::Engine::currentJuggler()->*list)();
  // The list may hold null slots, so its size alone would count objects that are already gone.
  return static_cast<size_t>(
      std::count_if(objects.begin(), objects.end(), [](const auto& o) { return o != nullptr; }));
}

// The first open dialog that is a T, or of a class derived from it, in the order the popup manager
// keeps them; null when none is open.
template <class T>
Ref<T> openDialog() {
  for (const auto& dialog : PopupMgr::dialogs)
    if (auto* found = dynamic_cast<T*>(dialog.get())) return Ref<T>(found);
  return nullptr;
}

// Appends to `out` depth first, a parent before its children. The root itself is not tested, and a
// match inside another match is reported too, so callers that need one object check the size.
void collect(const DisplayObjectContainer& root, const std::string& name,
             std::vector<Ref<DisplayObject>>& out) {
  for (int i = 0; i < root.numChildren(); ++i) {
    Ref<DisplayObject> child = root.getChildAt(i);
    if (child->name() == name) out.push_back(child);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get())) collect(*c, name, out);
  }
}

// Whether a floating message of the alert layer shows `text`.
bool alertSays(const DisplayObjectContainer& layer, const std::string& text) {
  // The text has to match in full, not in part. The search goes down through nested containers,
  // because the field may sit inside a message's own sprite.
  for (int i = 0; i < layer.numChildren(); ++i) {
    Ref<DisplayObject> child = layer.getChildAt(i);
    if (auto* field = dynamic_cast<engine::text::TextField*>(child.get());
        field && field->text() == text)
      return true;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()); c && alertSays(*c, text))
      return true;
  }
  return false;
}

// An object is seen only if it and its whole chain of parents are visible with an alpha above
// zero, so one faded-out ancestor hides it. It doesn't ask whether the object lies on the screen
// or is covered.
bool shown(const DisplayObject* o) {
  for (; o; o = o->parent())
    if (!o->visible() || o->alpha() == 0) return false;
  return true;
}

// Adds to the map screens' fixture what a battle's end needs: recorded service calls, sounds that
// can be asked whether they play, and scene factories that note a name instead of building a
// scene. Tests call play() first, then open a popup and wait for it to be ready.
class BattlePopupsTest : public maptest::MapScreenTest {
 protected:
  void SetUp() override {
    MapScreenTest::SetUp();
    // Installed before a popup is made, so that the ad and share requests end up in the list that
    // calls() searches.
    services = host::ext::Services::installFake(nullptr);
    // The result sounds last long enough to be seen playing once the popup has grown.
    for (const char* id : {"winwinwin", "battle_lost"}) {
      auto sound = host::make<host::media::Sound>();
      sound->loadCompressedData(testsupport::makeWavMs(3000));
      SoundManager::get()->addSound(id, sound);
    }
    for (const char* id : {"music02", "music03"})
      SoundManager::get()->addSound(id, SoundManager::silentSound());
    sScenes.clear();
    for (const char* name : {SceneMgr::SC_CHAPTER, SceneMgr::SC_GAME}) {
      // The lambda copies `name`, since it runs long after this loop has ended.
      SceneMgr::setSceneFactoryForTests(name, [name]() -> Ref<host::Object> {
        sScenes.push_back(name);
        return host::make<RecordedScene>();
      });
    }
    // A fixed seed makes random choices drawn from host::Math repeat from run to run.
    host::Math::seed(7);
  }
  void TearDown() override {
    // Popups close first; a movie library still loading then arrives and is let go.
    for (const auto& open : std::vector(PopupMgr::dialogs)) open->removeFromParent(true);
    frames(45);
    // Takes the recording factories out again, so that tests of other fixtures in the same process
    // don't get a RecordedScene.
    for (const char* name : {SceneMgr::SC_CHAPTER, SceneMgr::SC_GAME})
      SceneMgr::setSceneFactoryForTests(name, nullptr);
    MapScreenTest::TearDown();
  }

  // A player whose frontier is `frontier` playing `level`, with the case's keys.
  using Keys = std::initializer_list<std::pair<const char*, Value>>;
  // The frontier and the level are set after the login, so they replace whatever the login left
  // there. Calling it again within a test starts the next case with a new login.
  void play(int32_t level, int32_t frontier, Keys keys = {}) {
    login(keys);
    DataMgr::get().chapterData->hotChapterNodeId = frontier;
    DataMgr::get().currSelectedNode = level;
  }

  // Several objects on the stage may share the name; one that is shown is enough. A button kept in
  // the layout but hidden therefore counts as absent.
  bool present(const std::string& name) const {
    std::vector<Ref<DisplayObject>> all;
    collect(*engine->stage(), name, all);
    return std::any_of(all.begin(), all.end(), [](const auto& o) { return shown(o.get()); });
  }

  // A popup is ready once it takes touches and has grown to full scale; a tap before that could
  // miss its buttons. If time runs out the failure is recorded, and the result is whatever was
  // last found: null, or a popup that is still growing. Callers therefore still check it for null.
  template <class T>
  Ref<T> waitFor() {
    Ref<T> found;
    EXPECT_TRUE(runUntil([&] {
      found = openDialog<T>();
      return found && found->touchable() && found->scaleX() == 1;
    }));
    return found;
  }

  // The store, typed: key → value as text.
  static std::map<std::string, std::string> dump() {
    // Values are kept as text in a sorted map, so two dumps can be compared with == to show that a
    // popup left the whole store alone.
    std::map<std::string, std::string> out;
    auto map = tovan::util::LSOManager::dbObj();
    for (const std::string& key : map->keys()) out[key] = playertest::describe(map->get(key));
    return out;
  }
  // Counts recorded calls that contain `part` anywhere, so a short word such as "share" can match
  // several kinds of call.
  int calls(const std::string& part) const {
    return static_cast<int>(
        std::count_if(services->calls().begin(), services->calls().end(),
                      [&](const std::string& c) { return c.find(part) != std::string::npos; }));
  }

  // The new popup isn't kept here: it puts itself among the popup manager's dialogs, where waitFor
  // finds it once it has grown.
  Ref<game::ResultPopup> result(bool win, int32_t stars, bool isNew) {
    host::make<game::ResultPopup>(win, stars, isNew);
    return waitFor<game::ResultPopup>();
  }

  Ref<host::ext::FakeServices> services;
};

// --- result -------------------------------------------------------------------------------

TEST(BattlePopupGlyphs, LevelNumbersInChinese) {
  // Glyphs are indexes: 0 to 9 for one to ten, 10 for hundred and 11 for zero. So 25 reads two,
  // ten, five, which is {1, 9, 4}, and 105 reads one, hundred, zero, five, which is {0, 10, 11,
  // 4}. 11 has no leading one, but 110 does have a one before its ten.
  const std::map<int32_t, std::vector<int32_t>> cases = {{7, {6}},
                                                         {10, {9}},
                                                         {11, {9, 0}},
                                                         {20, {1, 9}},
                                                         {25, {1, 9, 4}},
                                                         {100, {0, 10}},
                                                         {105, {0, 10, 11, 4}},
                                                         {110, {0, 10, 0, 9}},
                                                         {115, {0, 10, 0, 9, 4}}};
  for (const auto& [n, glyphs] : cases) EXPECT_EQ(game::numberGlyphs(n), glyphs) << n;
}

TEST_F(BattlePopupsTest, ALossShowsItsLayoutAloneAndChangesNothing) {
  play(7, 7);
  const auto before = dump();
  // isNew is true although the battle was lost: the loss decides, so no cards are dealt and
  // nothing is credited.
  auto popup = result(false, 0, true);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(SoundManager::get()->soundIsPlaying("battle_lost"));
  EXPECT_TRUE(present("_btnHand"));
  EXPECT_FALSE(present("_starMc"));
  EXPECT_FALSE(present("_btnNext"));
  EXPECT_EQ(dump(), before);
  // Exactly one request, so an interstitial asked for twice fails as well.
  EXPECT_EQ(calls("bannerAdInterstitial"), 1);
  EXPECT_FALSE(openDialog<game::FlipCardPopup>());
  frames(2);
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "result_loss", 8));
}

TEST_F(BattlePopupsTest, AThreeStarFirstClearBurstsCreditsTheTaskAndDealsCards) {
  play(7, 8);  // the service moved the frontier past level 7
  const int32_t tasks = DataMgr::get().taskNum();
  const int32_t pass = stored("pass");
  // Made directly rather than through result(), which would return only after the popup has grown;
  // here the stars are watched from the very first frame.
  host::make<game::ResultPopup>(true, 3, true);
  // The bursts, where they appear relative to the layout.
  std::vector<std::pair<double, double>> bursts;
  Ref<game::ResultPopup> popup;
  ASSERT_TRUE(runUntil(
      [&] {
        popup = openDialog<game::ResultPopup>();
        if (popup && popup->sprite) {
          for (int i = 0; i < popup->sprite->numChildren(); ++i) {
            auto* clip =
                dynamic_cast<engine::display::MovieClip*>(popup->sprite->getChildAt(i).get());
            // The condition runs again and again while one burst plays, so a clip is noted only
            // when its position differs from the last one. Three stars thus leave three entries,
            // in the order they burst.
            if (clip && (bursts.empty() || bursts.back() != std::make_pair(clip->x(), clip->y())))
              bursts.emplace_back(clip->x(), clip->y());
          }
        }
        // currentStar goes up as a star's burst is done, so 3 means that all three have been seen.
        return popup && popup->currentStar == 3;
      },
      400));
  EXPECT_EQ(bursts, (std::vector<std::pair<double, double>>{{-55, -115}, {80, -136}, {226, -118}}));
  EXPECT_EQ(popup->_starMc->currentFrame(), 3);
  const auto level = com::quillmoth::data::BaseConfig::get().chapterNodeCollection->getItemById(7);
  // With three stars the amount shown is the level's own threereward, read from the same
  // configuration instead of being written out here.
  EXPECT_EQ(popup->_diamondTxt->text(), std::to_string(level->threereward));
  EXPECT_EQ(DataMgr::get().taskNum(), tasks + 1);
  EXPECT_EQ(stored("taskNum"), tasks + 1);
  EXPECT_EQ(stored("pass"), pass + 1);
  EXPECT_EQ(DataMgr::get().taskGetFormationHM->getValue(30).toInt32(), 0);  // level 7's task
  EXPECT_TRUE(openDialog<game::FlipCardPopup>());
}

TEST_F(BattlePopupsTest, AFirstClearLeavesATaskAlreadyHeldAsItIs) {
  play(7, 8);
  // Put in after the login done by play(), and before the popup, which looks at the map when it
  // credits the win.
  DataMgr::get().taskGetFormationHM->put(30, 1);  // level 7's task, already done
  const int32_t tasks = DataMgr::get().taskNum();
  host::make<game::ResultPopup>(true, 3, true);
  ASSERT_TRUE(waitFor<game::ResultPopup>());
  // Neither the counter nor the stored value may move: a second credit would raise taskNum, and a
  // reset would turn the 1 back into 0.
  EXPECT_EQ(DataMgr::get().taskNum(), tasks);
  EXPECT_EQ(DataMgr::get().taskGetFormationHM->getValue(30).toInt32(), 1);
}

TEST_F(BattlePopupsTest, ARepeatedWinCountsTheWinAndDealsNoCards) {
  play(3, 8);
  const int32_t pass = stored("pass");
  // Kept as text, because holding on to the stored object itself would compare it with its own
  // later state.
  const auto tasks = describe(tovan::util::LSOManager::get("taskGetFormation"));
  auto popup = result(true, 2, false);
  ASSERT_TRUE(popup);
  EXPECT_EQ(stored("pass"), pass + 1);
  EXPECT_EQ(describe(tovan::util::LSOManager::get("taskGetFormation")), tasks);
  EXPECT_FALSE(openDialog<game::FlipCardPopup>());
  EXPECT_TRUE(present("_btnNext"));
}

TEST_F(BattlePopupsTest, TheTitleSpellsTheLevel) {
  play(105, 106);
  auto popup = result(false, 0, false);
  ASSERT_TRUE(popup);
  Ref<engine::display::Sprite> title;
  // The title has no name to search for. It is told apart as a plain sprite that has children and
  // isn't one of the layout's SymSprites; if several fit, the last one wins.
  for (int i = 0; i < popup->sprite->numChildren(); ++i)
    if (auto* s = dynamic_cast<engine::display::Sprite*>(popup->sprite->getChildAt(i).get());
        s && s->numChildren() > 0 && !dynamic_cast<tovan::engine::sym::display::SymSprite*>(s))
      title = Ref<engine::display::Sprite>(s);
  ASSERT_TRUE(title);
  // Four of the six are the number's glyphs, one, hundred, zero and five for 105; the other two
  // belong to the title's fixed wording.
  ASSERT_EQ(title->numChildren(), 6);
  EXPECT_EQ(title->y(), 20);
  EXPECT_NEAR(title->x(), (popup->width() - title->width()) / 2, 0.01);
  // Every glyph starts to the right of the one before it, so none is stacked on another and the
  // number reads in order.
  for (int i = 1; i < title->numChildren(); ++i)
    EXPECT_GT(title->getChildAt(i)->x(), title->getChildAt(i - 1)->x());
}

// One tap on a button of the result popup: the state before it, and what must be open, selected
// and stored afterwards.
struct Route {
  const char* name;
  bool win;
  bool isNew;
  int32_t level, frontier, token;
  const char* button;
  Strings scenes;
  const char* opens;  // the popup open after the tap: "result", "chapter", "tip", "shop", ""
  int32_t selected;   // the level to play afterwards
  int32_t tokenAfter;
};

TEST_F(BattlePopupsTest, ButtonsLeadWhereTheyShould) {
  // Stamina is the `token` key. Starting a level costs one: "again" goes from 1 to 0, and "next"
  // goes from 5 to 4 while level 3 becomes 4. With 0 the tip opens, and level and token stay.
  // After the first clear of 15, "next" pays and selects 16 but opens the chapter popup instead of
  // a scene, whereas "home" opens it without paying.
  const Route routes[] = {
      {"home after the first clear of 15", true, true, 15, 16, 5, "_btnHome", {}, "chapter", 15, 5},
      {"home after a loss", false, true, 15, 15, 5, "_btnHome", {"screenChapter"}, "", 15, 5},
      {"again", false, true, 7, 7, 1, "_btnAgain", {"screenGame"}, "", 7, 0},
      {"again without stamina", false, true, 7, 7, 0, "_btnAgain", {}, "tip", 7, 0},
      {"next", true, false, 3, 8, 5, "_btnNext", {"screenGame"}, "", 4, 4},
      {"next without stamina", true, false, 3, 8, 0, "_btnNext", {}, "tip", 3, 0},
      {"next after the chapter's first clear",
       true,
       true,
       15,
       16,
       5,
       "_btnNext",
       {},
       "chapter",
       16,
       4},
      {"shop", true, false, 3, 8, 5, "_btnShop", {"screenChapter"}, "shop", 3, 5},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    play(r.level, r.frontier, {{"token", r.token}});
    // A won case gets one star, which is enough for the buttons to appear without a long run of
    // bursts.
    auto popup = result(r.win, r.win ? 1 : 0, r.isNew);
    ASSERT_TRUE(popup);
    // A first clear deals cards on top of the result; they are taken away so that the tap reaches
    // the button beneath.
    if (auto cards = openDialog<game::FlipCardPopup>()) cards->removeFromParent(true);
    sScenes.clear();
    tap(r.button, 40);
    EXPECT_EQ(sScenes, r.scenes);
    const std::string opens = r.opens;
    // The result popup stays open only when the tap was refused for lack of stamina, with the tip
    // over it. Every other route closes it.
    EXPECT_EQ(static_cast<bool>(openDialog<game::ResultPopup>()), opens == "tip");
    EXPECT_EQ(static_cast<bool>(openDialog<chapter::TiliTipPopup>()), opens == "tip");
    EXPECT_EQ(static_cast<bool>(openDialog<game::NewChapterPopup>()), opens == "chapter");
    EXPECT_EQ(static_cast<bool>(openDialog<shop::ShopPanel>()), opens == "shop");
    EXPECT_EQ(DataMgr::get().currSelectedNode, r.selected);
    EXPECT_EQ(stored("token"), r.tokenAfter);
    // Looped over a copy, because closing a dialog changes the manager's own list. Without this a
    // popup left by one route would be found by the next.
    for (const auto& open : std::vector(PopupMgr::dialogs)) open->removeFromParent(true);
    frames(2);
  }
}

TEST_F(BattlePopupsTest, NextIsOfferedOnlyUpToTheFrontierAndTheLastLevel) {
  // Next needs a win, a level below the frontier and a level after it. Level 7 with frontier 8 has
  // all three; 105 is the last level, so frontier 106 doesn't help; and level 6 with frontier 6 is
  // a win that hasn't moved the frontier.
  const struct {
    bool win;
    int32_t level, frontier;
    bool offered;
  } cases[] = {
      {true, 7, 8, true}, {true, 105, 106, false}, {false, 7, 7, false}, {true, 6, 6, false}};
  for (const auto& c : cases) {
    play(c.level, c.frontier);
    auto popup = result(c.win, c.win ? 3 : 0, false);
    ASSERT_TRUE(popup);
    EXPECT_EQ(present("_btnNext"), c.offered) << c.level;
    popup->removeFromParent(true);
  }
}

TEST_F(BattlePopupsTest, ShareAsksTheShareServiceWithoutAClick) {
  play(3, 8);
  auto popup = result(true, 1, false);
  ASSERT_TRUE(popup);
  frames(30);
  // Counted just before the tap and compared as a difference, so that calls made while the popup
  // opened don't matter.
  const int before = calls("share");
  // One frame only: a click sound started by the tap would still be playing at the check below.
  tap("_btnShare", 1);
  EXPECT_GT(calls("share"), before);
  EXPECT_FALSE(SoundManager::get()->soundIsPlaying("button"));
  EXPECT_TRUE(openDialog<game::ResultPopup>());
}

TEST_F(BattlePopupsTest, RetryDuringABurstLetsItEndWithoutAnotherStar) {
  // Without stamina the retry is refused and the popup stays open, which is what lets the stars be
  // watched after the tap.
  play(3, 8, {{"token", 0}});
  auto popup = result(true, 3, false);
  ASSERT_TRUE(popup);
  // The tap has to come while the first burst is still running, before any star has been counted.
  ASSERT_EQ(popup->currentStar, 0u);
  tap("_btnAgain", 60);  // refused: the popup stays
  // The running burst ends and counts its star, but no second one starts, although three were
  // earned and 60 frames have passed.
  EXPECT_EQ(popup->currentStar, 1u);
  EXPECT_EQ(popup->_starMc->currentFrame(), 1);
}

TEST_F(BattlePopupsTest, AWinGolden) {
  play(3, 8);
  auto popup = result(true, 3, false);
  ASSERT_TRUE(runUntil([&] { return popup->currentStar == 3; }, 400));
  frames(2);
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "result_three_stars", 8));
  // Compared with the count while the popup is open, so closing it must not add anything to the
  // juggler.
  const size_t open = jugglerCount();
  popup->removeFromParent(true);
  frames(2);
  EXPECT_LE(jugglerCount(), open);
}

// --- card flip ------------------------------------------------------------------------------

class FlipCardTest : public BattlePopupsTest {
 protected:
  // The popup takes touches only once its cards lie ready, so waiting for its TOUCH listener skips
  // the deal and the shuffle. It logs in through play(), so a case passes its keys here instead of
  // calling play() itself.
  Ref<game::FlipCardPopup> deal(Keys keys = {}) {
    play(7, 8, keys);
    host::make<game::FlipCardPopup>();
    Ref<game::FlipCardPopup> cards;
    EXPECT_TRUE(runUntil(
        [&] {
          cards = openDialog<game::FlipCardPopup>();
          return cards && cards->hasEventListener(engine::events::TouchEvent::TOUCH);
        },
        300));
    frames(2);
    return cards;
  }
  // Taps the back of the card of that position.
  void turn(game::FlipCardPopup& cards, size_t i, int settle = 60) {
    std::vector<Ref<DisplayObject>> backs;
    collect(*cards.iconSprVec[i], "_backImg", backs);
    // A failed assertion leaves only this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_EQ(backs.size(), 1u);
    tap(*backs[0]);
    frames(settle);
  }
  // True while a card may be turned. The popup drops its listener during the shuffle and while a
  // reward flies, so tests wait for this between two turns.
  bool listening(game::FlipCardPopup& cards) {
    return cards.hasEventListener(engine::events::TouchEvent::TOUCH);
  }
};

// The popups of a battle's end stand in the middle of the screen once they have grown: the
// panel their layout starts with (drop shadow included) is centred on the stage.
TEST_F(FlipCardTest, TheEndOfBattlePopupsStandInTheMiddle) {
  // Checks the first child of the layout rather than the whole popup, whose bounds would also take
  // in parts that stick out. The stage's middle is at 320, 568. It closes the popup afterwards, so
  // the next one stands alone.
  auto centred = [&](const char* name, engine::display::Sprite* layout) {
    ASSERT_TRUE(layout) << name;
    const auto panel = layout->getChildAt(0)->getBounds(engine->stage());
    EXPECT_NEAR(panel.x + panel.width / 2, 320, 1) << name;
    EXPECT_NEAR(panel.y + panel.height / 2, 568, 1) << name;
    for (const auto& open : std::vector(PopupMgr::dialogs)) open->removeFromParent(true);
    frames(2);
  };
  play(3, 8);
  // The returned popup is held until the end of this statement, which keeps the bare sprite
  // pointer good throughout the check.
  centred("won", result(true, 2, false)->sprite.get());
  play(7, 7);
  centred("lost", result(false, 0, true)->sprite.get());
  play(15, 16);
  host::make<game::NewChapterPopup>(false);
  centred("new chapter", waitFor<game::NewChapterPopup>()->sprite.get());
  centred("cards", deal()->sprite.get());
}

TEST_F(FlipCardTest, DrawsFollowTheTable) {
  // Made only to ask getId; the test disposes of it itself and doesn't wait for it to open.
  auto draw = host::make<game::FlipCardPopup>();
  // A roll of 0.7 may give any of these four ids, so only membership is checked. The higher rolls
  // each give a single id, and 1.0 gives 0, which is no card.
  const std::vector<uint32_t> common = {3001, 3011, 3021, 3051};
  EXPECT_NE(std::find(common.begin(), common.end(), draw->getId(0.7)), common.end());
  EXPECT_EQ(draw->getId(0.9), 3031u);
  EXPECT_EQ(draw->getId(0.95), 3041u);
  EXPECT_EQ(draw->getId(1.0), 0u);
  draw->dispose();
}

TEST_F(FlipCardTest, ThreeDistinctCardsPricedFreeThenFiftyThenAHundred) {
  // A turned card's reward flies off towards the skill bar and stays in the popup, faded out.
  layout.offCentre = {"FlipCardPopup"};
  // 120 diamonds cover the free card and the one at 50, which leaves 70, too little for the third
  // at 100.
  auto cards = deal({{"diamond", 120}});
  ASSERT_TRUE(cards);
  Strings names;
  for (const auto& card : cards->iconSprVec) names.push_back(card->name());
  // Sorted first, because unique only notices equal neighbours. The names are the ids of the drawn
  // cards, so three different names mean three different rewards.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  // The row stands in the middle of the board (its drop shadow aside), each skill icon in the
  // middle of its card.
  const auto board = cards->sprite->getBounds(engine->stage());
  // Starts beyond any real position, so the first card sets both edges. They are measured on the
  // card backs alone, since whole cards include other parts.
  double left = 1e9, right = -1e9;
  for (const auto& card : cards->iconSprVec) {
    std::vector<Ref<DisplayObject>> backs;
    collect(*card, "_backImg", backs);
    ASSERT_EQ(backs.size(), 1u);
    const auto face = backs[0]->getBounds(engine->stage());
    left = std::min(left, face.x);
    right = std::max(right, face.right());
    const auto icon = card->getChildByName("_iconSpr")->getBounds(engine->stage());
    EXPECT_NEAR(icon.x + icon.width / 2, face.x + face.width / 2, 1) << card->name();
    EXPECT_NEAR(icon.y + icon.height / 2, face.y + face.height / 2, 1) << card->name();
  }
  EXPECT_NEAR((left + right) / 2, board.x + board.width / 2, 5);
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "card_board", 8));

  // A card's name decides its reward, so renaming it gives a known one whatever was drawn: 3031
  // adds one to skillNum4.
  cards->iconSprVec[0]->setName("3031");
  const int32_t skill4 = stored("skillNum4");
  turn(*cards, 0);
  EXPECT_EQ(stored("skillNum4"), skill4 + 1);
  // The first card is free, so the diamonds stay at 120.
  EXPECT_EQ(stored("diamond"), 120);
  ASSERT_TRUE(runUntil([&] { return listening(*cards); }, 200));
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "card_board_turned", 8));

  // The price and the skill it buys are saved together.
  Strings saves;
  // The sink gets a line for each save. Exactly one line holding both keys shows that the price
  // can't be stored without the skill.
  com::quillmoth::utils::RunTrace::setSink(
      [&saves](std::string_view line) { saves.emplace_back(line); });
  // A turned card leaves iconSprVec, so index 0 is now the next unturned one. This second card
  // costs 50.
  turn(*cards, 0, 1);
  // Taken out at once, because the sink refers to the local `saves`.
  com::quillmoth::utils::RunTrace::setSink(nullptr);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_NE(saves[0].find(" diamond=70"), std::string::npos) << saves[0];
  EXPECT_NE(saves[0].find(" skillNum"), std::string::npos) << saves[0];
  EXPECT_EQ(stored("diamond"), 70);
  ASSERT_TRUE(runUntil([&] { return listening(*cards); }, 200));
  // Taken once the second card has settled, so any later difference could come only from the
  // refused third one.
  const auto before = dump();
  turn(*cards, 0, 1);  // 100 against 70
  EXPECT_TRUE(alertSays(*alerts, "彩玉不足"));
  frames(5);  // the alert, light on its dark plate, rises over the board
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "card_shortage", 8));
  frames(55);
  EXPECT_EQ(dump(), before);
  EXPECT_TRUE(listening(*cards));
  // Two cards are gone and the refused one is still there, still able to be turned.
  EXPECT_EQ(cards->iconSprVec.size(), 1u);
}

TEST_F(FlipCardTest, TheThirdCardClosesThePopupAndTouchesAreOffWhileCardsMove) {
  // The popup leaves in the middle of its shuffle, its cards still moving.
  layout.offCentre = {"FlipCardPopup"};
  // Counted before the login and the popup, as the level the juggler has to return to once
  // everything is closed.
  const size_t idle = jugglerCount();
  play(7, 8, {{"diamond", 500}});
  host::make<game::FlipCardPopup>();
  Ref<game::FlipCardPopup> cards;
  // Catches the popup when its three cards have been dealt to y 150, earlier than deal() would,
  // since deal() returns only after the shuffle.
  ASSERT_TRUE(runUntil([&] {
    cards = openDialog<game::FlipCardPopup>();
    return cards && cards->iconSprVec.size() == 3 && cards->iconSprVec[0]->y() == 150;
  }));
  frames(31);  // the shuffle has begun, the turn-over clips play
  tap("_btnHome", 1);
  EXPECT_TRUE(openDialog<game::FlipCardPopup>()) << "home during the shuffle";
  ASSERT_TRUE(runUntil([&] { return listening(*cards); }, 200));
  // Ten frames leave the reward still in flight, so the home button has to be ignored a second
  // time.
  turn(*cards, 0, 10);
  tap("_btnHome", 1);
  EXPECT_TRUE(openDialog<game::FlipCardPopup>()) << "home during the flight";
  for (int n = 0; n < 2; ++n) {
    ASSERT_TRUE(runUntil([&] { return listening(*cards); }, 200));
    turn(*cards, 0);
  }
  EXPECT_TRUE(runUntil([&] { return !openDialog<game::FlipCardPopup>(); }, 200));
  // 500 less nothing, 50 and 100 for the three cards leaves 350.
  EXPECT_EQ(stored("diamond"), 350);
  EXPECT_EQ(jugglerCount(), idle);
}

TEST_F(FlipCardTest, ClosedMidFlightNothingFiresLater) {
  const size_t idle = jugglerCount();
  auto cards = deal();
  ASSERT_TRUE(cards);
  turn(*cards, 0, 10);
  ASSERT_EQ(cards->rewardVec.size(), 3u);  // in flight
  // A copy that keeps the reward sprites alive after the popup is gone, so their tweens can still
  // be looked up at the end.
  const auto flying = cards->rewardVec;
  cards->removeFromParent(true);
  // Taken after the close, so whatever closing itself stores isn't mistaken for a late write.
  const auto after = dump();
  // Long enough for the flight and the calls waiting behind it to have run, had they not been
  // stopped.
  frames(120);
  EXPECT_EQ(dump(), after);
  EXPECT_FALSE(openDialog<game::FlipCardPopup>());
  EXPECT_EQ(jugglerCount(), idle);
  for (const auto& sprite : flying)
    EXPECT_TRUE(com::tweenkit::BasicTween::masterListOf(Value(sprite)).empty());
}

// --- new chapter ----------------------------------------------------------------------------

TEST_F(BattlePopupsTest, ANewChapterShowsItsNumberAndLeavesBothWays) {
  // The number shown is that of the chapter just finished: its last level is 15 for chapter one
  // and 105 for chapter seven, at fifteen levels a chapter. With isNext the button goes straight
  // on to the game, otherwise to the map.
  const struct {
    int32_t frontier;
    bool isNext;
    const char* glyph;
    const char* scene;
  } cases[] = {{16, false, "img_one", "screenChapter"}, {106, true, "img_seven", "screenGame"}};
  for (const auto& c : cases) {
    play(c.frontier - 1, c.frontier);
    const size_t idle = jugglerCount();
    host::make<game::NewChapterPopup>(c.isNext);
    auto popup = waitFor<game::NewChapterPopup>();
    ASSERT_TRUE(popup);
    frames(1);
    EXPECT_TRUE(SoundManager::get()->soundIsPlaying("winwinwin"));
    EXPECT_EQ(popup->caidaiVec.size(), 2u);
    std::vector<Ref<DisplayObject>> glyphs;
    for (const char* name : {"img_di", c.glyph, "img_zhang"}) {
      std::vector<Ref<DisplayObject>> found;
      collect(*popup, name, found);
      EXPECT_FALSE(found.empty()) << name;
    }
    // The stars come from a library that loads in its own time, so the movie appears among the
    // popup's children some frames after the popup is ready.
    ASSERT_TRUE(runUntil(
        [&] {
          for (int i = 0; i < popup->numChildren(); ++i)
            if (dynamic_cast<reel::display::Movie*>(popup->getChildAt(i).get())) return true;
          return false;
        },
        300));
    frames(10);
    if (c.frontier == 16) {
      EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "new_chapter", 8));
    }
    // Cleared here so that only the scene asked for by the button is compared.
    sScenes.clear();
    tap("_btnGo");
    EXPECT_EQ(sScenes, Strings{c.scene});
    EXPECT_FALSE(openDialog<game::NewChapterPopup>());
    EXPECT_EQ(jugglerCount(), idle);
  }
}

TEST_F(BattlePopupsTest, ANewChapterClosedBeforeItsStarsArriveLetsThemGo) {
  play(15, 16);
  const size_t idle = jugglerCount();
  host::make<game::NewChapterPopup>(false);
  Ref<game::NewChapterPopup> popup;
  // Stops as soon as the popup exists instead of waiting for it to grow, so that the star library
  // is still on its way.
  ASSERT_TRUE(runUntil([&] { return (popup = openDialog<game::NewChapterPopup>()) != nullptr; }));
  popup->removeFromParent(true);
  // Drops the test's own hold on the popup; otherwise it would still be alive when the library
  // arrives, and the case would prove less.
  popup = nullptr;
  frames(120);
  EXPECT_EQ(jugglerCount(), idle);
}

TEST_F(BattlePopupsTest, ANewChapterWhoseStarsFailToLoadIsLoggedAndWorksWithoutThem) {
  // The popup's own files in an application folder of their own, its star library broken.
  namespace fs = std::filesystem;
  testsupport::TempFolder app;
  // Both the animations and the pictures are copied, because the popup has to open normally with
  // only its stars missing.
  for (const char* folder : {"ani/newChapterPopup", "art_ios/1x/newChapterPopup"}) {
    const fs::path copy = fs::path(app.path()) / "assets" / folder;
    fs::create_directories(copy);
    fs::copy(fs::path(HK_ASSETS_DIR) / folder, copy);
  }
  // Opening the stream truncates the copied archive, and the temporary closes at the end of this
  // statement, so the plain text is on disk before anything reads it.
  std::ofstream(fs::path(app.path()) / "assets/ani/newChapterPopup/star.zip") << "no archive";
  // Has to come before the popup is made, because the popup looks for its files under this folder.
  host::filesystem::ApplicationFolder::setPath(app.path());

  play(15, 16);
  const size_t idle = jugglerCount();
  host::TraceCapture trace;
  host::make<game::NewChapterPopup>(false);
  auto popup = waitFor<game::NewChapterPopup>();
  ASSERT_TRUE(popup);
  frames(60);
  bool logged = false;
  // rfind with position 0 tests only the start of the line, so the message must be the line's own
  // beginning.
  for (const auto& line : trace.lines())
    logged |= line.rfind("error: timeline library failed,star,", 0) == 0;
  EXPECT_TRUE(logged) << trace.text();
  for (int i = 0; i < popup->numChildren(); ++i)
    EXPECT_FALSE(dynamic_cast<reel::display::Movie*>(popup->getChildAt(i).get()));
  EXPECT_EQ(popup->caidaiVec.size(), 2u);
  sScenes.clear();
  tap("_btnGo");
  EXPECT_EQ(sScenes, Strings{"screenChapter"});
  EXPECT_FALSE(openDialog<game::NewChapterPopup>());
  EXPECT_EQ(jugglerCount(), idle);
}

// --- talk -----------------------------------------------------------------------------------

host::Ref<com::quillmoth::data::vo::NpcTalkVo> line(uint32_t npc, const char* name,
                                                    const char* msg) {
  // `npc` picks the speaker's picture: 1 is shown by _npc1Img, while 2 and 3 are frames 0 and 1 of
  // _myNpcMc.
  auto vo = host::make<com::quillmoth::data::vo::NpcTalkVo>();
  vo->npc = npc;
  vo->name = name;
  vo->msg = msg;
  return vo;
}

TEST_F(BattlePopupsTest, TalkShowsALinePerTapAndCallsBackOnce) {
  play(1, 1);
  const size_t idle = jugglerCount();
  int called = 0;
  auto panel = host::make<game::NpcTalkPanel>(
      std::vector{line(1, "小莉", "第一句"), line(1, "小莉", "第二句"), line(3, "首领", "第三句")},
      host::Function([&called]() { ++called; }));
  scene->addChild(panel);
  frames(20);
  EXPECT_EQ(panel->_nameTxt->text(), "小莉：");
  EXPECT_EQ(panel->_msgTxt->text(), "第一句");
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "talk_panel", 8));
  // The picture that isn't speaking is taken off the panel rather than hidden, so having no parent
  // is what is checked.
  EXPECT_FALSE(panel->_myNpcMc->parent());
  tapAt(320, 300);
  frames(3);  // mid-fade: the same speaker fades in again from 0
  EXPECT_EQ(panel->_msgTxt->text(), "第二句");
  // A new line by the same speaker fades the picture in again, so three frames after the tap it is
  // still partly transparent.
  EXPECT_LT(panel->_npc1Img->alpha(), 1);
  tapAt(320, 300);  // a new speaker at once, mid-fade
  EXPECT_EQ(panel->_msgTxt->text(), "第三句");
  EXPECT_EQ(panel->_nameTxt->text(), "首领：");
  EXPECT_EQ(panel->_myNpcMc->currentFrame(), 1);
  // Lets both fades finish; only then is the earlier speaker's picture off the panel.
  frames(15);
  EXPECT_FALSE(panel->_npc1Img->parent());
  EXPECT_EQ(panel->_myNpcMc->alpha(), 1);
  // Speaker 3 leads the horde: drawn in the enemies' style, not as a villager.
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "talk_panel_horde_chief", 8));
  // Showing the last line isn't the end of the talk. The callback waits for the tap that dismisses
  // that line.
  EXPECT_EQ(called, 0);
  tapAt(320, 300);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(panel->parent());
  // A further tap on the same spot must not reach the panel that has left, or the battle would be
  // told twice that the talk is over.
  tapAt(320, 300);
  frames(5);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(jugglerCount(), idle);
}

TEST_F(BattlePopupsTest, AnEmptyTalkCallsBackAtOnceAndShowsNothing) {
  int called = 0;
  auto panel =
      host::make<game::NpcTalkPanel>(std::vector<host::Ref<com::quillmoth::data::vo::NpcTalkVo>>{},
                                     host::Function([&called]() { ++called; }));
  // Called from within the constructor, so whatever the callback touches must be ready before the
  // panel is made.
  EXPECT_EQ(called, 1);
  EXPECT_EQ(panel->numChildren(), 0);
}

TEST_F(BattlePopupsTest, ASingleLineClosesOnTheFirstTap) {
  play(1, 1);
  int called = 0;
  auto panel = host::make<game::NpcTalkPanel>(std::vector{line(2, "村长", "只有一句")},
                                              host::Function([&called]() { ++called; }));
  scene->addChild(panel);
  frames(2);
  EXPECT_EQ(panel->_myNpcMc->currentFrame(), 0);
  EXPECT_FALSE(panel->_npc1Img->parent());
  host::TraceCapture trace;
  tapAt(320, 300);
  EXPECT_EQ(called, 1);
  EXPECT_NE(trace.text().find("log: 说完了\n"), std::string::npos) << trace.text();
  EXPECT_FALSE(panel->parent());
  // The arrow's tween has to end with the panel; one still running would go on driving a picture
  // that has left the screen.
  EXPECT_TRUE(com::tweenkit::BasicTween::masterListOf(Value(panel->_arrowImg)).empty());
}

// --- new monster ----------------------------------------------------------------------------

TEST_F(BattlePopupsTest, TheMonsterCardKeepsItsTitleOnlyFromTheBattle) {
  play(1, 1);
  auto record = host::make<com::quillmoth::data::vo::NewMonsterVo>();
  record->levelid = 1;
  record->soliderid = 1;
  // The same record is shown in both ways: from the battle, with a title and a callback, and
  // without either. The second pass also shows that closing with an empty function is accepted.
  for (bool isTitle : {true, false}) {
    const size_t idle = jugglerCount();
    int called = 0;
    host::make<newMonster::NewMonsterPanel>(
        record, isTitle ? host::Function([&called]() { ++called; }) : host::Function(), isTitle);
    auto panel = waitFor<newMonster::NewMonsterPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(present("_titleImg"), isTitle);
    ASSERT_TRUE(panel->monsterMc);
    // The monster's clip is the one object the card keeps in the juggler, so closing the card has
    // to bring the count back to `idle`.
    EXPECT_EQ(jugglerCount(), idle + 1);
    if (isTitle) {
      EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "monster_card", 8));
    }
    tapAt(320, 200);  // outside the button
    EXPECT_TRUE(openDialog<newMonster::NewMonsterPanel>());
    tap("_btnOk");
    EXPECT_EQ(called, isTitle ? 1 : 0);
    EXPECT_FALSE(openDialog<newMonster::NewMonsterPanel>());
    EXPECT_EQ(jugglerCount(), idle);
  }
}

TEST_F(BattlePopupsTest, TheMonsterWalksOnTheFramesItHas) {
  play(1, 1);
  // The record the panel will look up for soldier 1. Changing its sourceId below is what steers
  // the panel to other textures.
  auto solider = com::quillmoth::data::BaseConfig::get().soliderCollection->getItemById(1);
  auto* shared = Assets::otherAssets();
  // Textures are found by prefix: the source id followed by 1 for walking and by 2 for attacking.
  const auto walk = shared->getTextures(solider->sourceId + "1");
  const auto attack = shared->getTextures(solider->sourceId + "2");
  auto record = host::make<com::quillmoth::data::vo::NewMonsterVo>();
  record->soliderid = 1;
  // The clip holds the walking frames followed by the attacking ones. "walkonly" has two of the
  // first kind and none of the second, so 2; "none" matches nothing, so there is no clip at all.
  const struct {
    std::string source;
    size_t frames;
  } cases[] = {{solider->sourceId, walk.size() + attack.size()}, {"walkonly", 2}, {"none", 0}};
  shared->addTexture("walkonly1a", walk.at(0));
  shared->addTexture("walkonly1b", walk.at(0));
  const std::string original = solider->sourceId;
  for (const auto& c : cases) {
    solider->sourceId = c.source;
    host::make<newMonster::NewMonsterPanel>(record, host::Function(), false);
    auto panel = waitFor<newMonster::NewMonsterPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->monsterMc ? static_cast<size_t>(panel->monsterMc->numFrames()) : 0u, c.frames);
    if (panel->monsterMc) {
      // The clip is centred in a box 174 wide and 168 high whose corner lies at 149, 114. A clip
      // 100 wide would stand at x 37 + 149 = 186.
      EXPECT_NEAR(panel->monsterMc->x(), (174 - panel->monsterMc->width()) / 2 + 149, 0.01);
      EXPECT_NEAR(panel->monsterMc->y(), (168 - panel->monsterMc->height()) / 2 + 114, 0.01);
    }
    panel->removeFromParent(true);
  }
  // Other tests read the same record, so its own id is put back.
  solider->sourceId = original;
}

TEST_F(BattlePopupsTest, AMonsterWithoutItsRecordShowsTheCardAndLogsTheId) {
  play(1, 1);
  auto record = host::make<com::quillmoth::data::vo::NewMonsterVo>();
  // No soldier has this id. The card must still open and close, only without a clip.
  record->soliderid = 999;
  const size_t idle = jugglerCount();
  host::TraceCapture trace;
  host::make<newMonster::NewMonsterPanel>(record, host::Function(), false);
  auto panel = waitFor<newMonster::NewMonsterPanel>();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->monsterMc);
  bool logged = false;
  // Both parts have to be on one line, so the log names the id that lacks its record.
  for (const auto& line : trace.lines())
    logged |= line.find("new monster without its soldier record") != std::string::npos &&
              line.find("999") != std::string::npos;
  EXPECT_TRUE(logged) << trace.text();
  tap("_btnOk");
  EXPECT_FALSE(openDialog<newMonster::NewMonsterPanel>());
  EXPECT_EQ(jugglerCount(), idle);
}

// --- the battle's panels ---------------------------------------------------------------------

TEST_F(BattlePopupsTest, TheBattleReachesThesePanels) {
  play(1, 1);
  // Reaches the panels the way the battle does, through BattlePanels, to show that each call opens
  // the right panel and hands its callback on.
  auto& panels = game::BattlePanels::get();
  std::vector<Value> resumed;
  panels.showPause(host::Function([&resumed](const Value& v) { resumed.push_back(v); }));
  ASSERT_TRUE(waitFor<pause::PausePanel>());
  tap("_continueBtn");
  EXPECT_EQ(resumed.size(), 1u);
  // Continuing passes true to the callback, which a function without parameters, as in the pause
  // test, wouldn't notice.
  EXPECT_TRUE(resumed.at(0).toBoolean());
  EXPECT_FALSE(openDialog<pause::PausePanel>());

  int started = 0;
  auto record = host::make<com::quillmoth::data::vo::NewMonsterVo>();
  record->soliderid = 1;
  panels.showNewMonster(record, host::Function([&started]() { ++started; }));
  ASSERT_TRUE(waitFor<newMonster::NewMonsterPanel>());
  // The title shows that this way in asks for the battle's form of the card.
  EXPECT_TRUE(present("_titleImg"));
  tap("_btnOk");
  EXPECT_EQ(started, 1);

  int talked = 0;
  panels.showTalk(*scene, {line(1, "小莉", "你好")}, host::Function([&talked]() { ++talked; }));
  // Asserted, since the next line takes child 0.
  ASSERT_EQ(scene->numChildren(), 1);
  EXPECT_TRUE(dynamic_cast<game::NpcTalkPanel*>(scene->getChildAt(0).get()));
  tapAt(320, 300);  // its one line said, it leaves
  EXPECT_EQ(talked, 1);
  EXPECT_EQ(scene->numChildren(), 0);
  // With no lines the callback comes at once and the scene is left without a panel, so a level
  // without talk goes straight on.
  panels.showTalk(*scene, {}, host::Function([&talked]() { ++talked; }));
  EXPECT_EQ(talked, 2);
  EXPECT_EQ(scene->numChildren(), 0);

  panels.showResult(false, 0, true);
  auto result = waitFor<game::ResultPopup>();
  ASSERT_TRUE(result);
  // The arguments arrive in their places: the first as _isWin and the last as _isNew.
  EXPECT_FALSE(result->_isWin);
  EXPECT_TRUE(result->_isNew);
}

// --- pause ----------------------------------------------------------------------------------

TEST_F(BattlePopupsTest, PauseContinuesRestartsAndQuits) {
  // Restarting costs one token, 1 to 0, and needs the battle to have been entered from the map.
  // Without a token the tip opens over the panel. From another scene the tap changes nothing: the
  // panel stays, no tip opens and the 3 tokens remain.
  const struct {
    const char* name;
    const char* from;  // the scene the battle was entered from
    int32_t token;
    const char* button;
    int resumed;
    Strings scenes;
    bool stays, tip;
    int32_t tokenAfter;
  } cases[] = {
      {"continue", "screenChapter", 3, "_continueBtn", 1, {}, false, false, 3},
      {"restart", "screenChapter", 1, "_restartBtn", 0, {"screenGame"}, false, false, 0},
      {"restart without stamina", "screenChapter", 0, "_restartBtn", 0, {}, true, true, 0},
      {"restart outside the map", "screenSplash", 3, "_restartBtn", 0, {}, true, false, 3},
      {"quit", "screenChapter", 3, "_quitBtn", 0, {"screenChapter"}, false, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    play(7, 7, {{"token", c.token}});
    const size_t idle = jugglerCount();
    // The history has to end with the scene of origin followed by the game, because the panel
    // looks back past the battle to see where it came from.
    for (const auto& f : {std::string(c.from), std::string("screenGame")})
      SceneMgr::get()->addPageHistory(f);
    int resumed = 0;
    auto panel = host::make<pause::PausePanel>(host::Function([&resumed]() { ++resumed; }));
    // Shown by the test itself: unlike the result popup, a pause panel doesn't open on being made.
    PopupMgr::show(panel, 0, 0.5, false, host::Function());
    frames(20);
    if (std::string(c.name) == "continue") {
      // In the middle of the screen: the panel's picture and its buttons, the popup manager
      // centring the panel by half its size (the picture's drop shadow moves the buttons a few
      // points off the exact middle).
      const auto box = panel->getBounds(engine->stage());
      EXPECT_NEAR(box.x + box.width / 2, 320, 1);
      EXPECT_NEAR(box.y + box.height / 2, 568, 1);
      for (const char* button : {"_continueBtn", "_restartBtn", "_quitBtn"}) {
        const Ref<DisplayObject> image = find(*panel, button);
        ASSERT_TRUE(image) << button;
        const auto b = image->getBounds(engine->stage());
        EXPECT_NEAR(b.x + b.width / 2, 320, 5) << button;
      }
      EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "pause_panel", 8));
    }
    sScenes.clear();
    tap(c.button, 30);
    EXPECT_EQ(resumed, c.resumed);
    EXPECT_EQ(sScenes, c.scenes);
    // A closed panel has no parent, even though the test still holds it.
    EXPECT_EQ(static_cast<bool>(panel->parent()), c.stays);
    EXPECT_EQ(static_cast<bool>(openDialog<chapter::TiliTipPopup>()), c.tip);
    EXPECT_EQ(stored("token"), c.tokenAfter);
    for (const auto& open : std::vector(PopupMgr::dialogs)) open->removeFromParent(true);
    frames(2);
    // Checked for every case, so neither a refused restart nor the tip leaves anything running
    // once all is closed.
    EXPECT_EQ(jugglerCount(), idle);
  }
}

}  // namespace
