// The local game service's operations on levels, the shop, chests and tasks,
// and what a kill in the middle of one leaves in the store.
#include <gtest/gtest.h>

#include <functional>

#include "PlayerFixture.h"
#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/manager/BattleAssets.h"
#include "host/core/XML.h"

namespace playertest {
namespace {

using com::quillmoth::components::utils::HashMap;

// Records what missionStart asks of the screens; the loading finishes when the
// test says so.
class RecordingAssets : public com::quillmoth::manager::BattleAssets {
 public:
  void showAlert(const std::string& text) override { calls.push_back("alert " + text); }
  void showLoading() override { calls.push_back("show loading"); }
  void hideLoading() override { calls.push_back("hide loading"); }
  // Nothing is loaded here. The callback is kept, so the test decides when and how often progress
  // is reported.
  void loadBattle(int32_t chapter, std::function<void(double)> onProgress) override {
    calls.push_back("load chapter " + std::to_string(chapter));
    progress = std::move(onProgress);
  }
  // Only the two documents of level 16 exist; other names give null. Its second wave has no
  // enemies, to show that an empty wave still counts as one.
  host::Ref<host::XML> getXml(std::string_view name) override {
    if (name == "block_16") return host::XML::parse(R"(<b><k x="1" y="2" asset="3"/></b>)");
    if (name == "mission16_1")
      return host::XML::parse(R"(<m><w id="1"><e id="1" x="0" y="1"/></w><w id="2"/></m>)");
    return nullptr;
  }
  // One line per call in the order they came, so the tests can check the sequence as well as the
  // content.
  std::vector<std::string> calls;
  std::function<void(double)> progress;
};

// The fixture starts with a logged-in player. The service answers through callbacks, which
// `answers` gathers in order, so an empty list means that an operation did not answer at all.
class GameServiceTest : public PlayerTest {
 protected:
  GameServiceTest() { login(); }

  // Answers of the service's operations, in order.
  host::Function answer() {
    // The callback holds `this`, so it must not be called after the fixture is gone.
    return host::Function([this](bool ok) { answers.push_back(ok); });
  }
  void win(int32_t level, int32_t stars) {
    // missionComplete is not told the level; it takes it from the selected node, which therefore
    // has to be set first. Zero stars count as a loss.
    data().currSelectedNode = level;
    service().missionComplete(stars, answer());
  }
  void setStored(const std::string& key, const Value& value) {
    LSOManager::put(key, value);
    // A put alone changes only the store; logging in again builds the player's data from it.
    relogin();
  }

  std::vector<bool> answers;
};

TEST_F(GameServiceTest, AStartSpendsAPointAndLoadsTheLevel) {
  auto assets = std::make_shared<RecordingAssets>();
  LSOManager::put("token", 1);
  relogin();
  service().setBattleAssets(assets);

  data().currSelectedNode = 16;
  service().missionStart(16, answer(), false);
  // The point is spent at the start, before any loading progress, and both the store and the
  // player in memory show it.
  EXPECT_EQ(stored("token"), 0);
  EXPECT_EQ(data().userData()->token(), 0);
  // Level 16 belongs to chapter 2, since chapter 1 ends with level 15.
  EXPECT_EQ(assets->calls, (std::vector<std::string>{"show loading", "load chapter 2"}));
  EXPECT_EQ(analyticsCalls().back(), "missionBegin(missionId:16)");
  // Half the progress neither answers nor fills the formations.
  assets->progress(0.5);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(data().blockFormation->blocks().empty());
  assets->progress(1);
  // Full progress reported twice must still give a single answer.
  assets->progress(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(assets->calls.back(), "hide loading");
  ASSERT_EQ(data().blockFormation->blocks().size(), 1u);
  EXPECT_EQ(data().blockFormation->blocks()[0]->asset, 3);
  // Wave numbers start at 0, so this is the empty second wave of the document.
  ASSERT_TRUE(data().currEnemyFormation->getWave(1));
  EXPECT_EQ(data().currEnemyFormation->getWave(0)->size(), 1u);

  // Without stamina: false, nothing written, nothing shown.
  const Snapshot before = snapshot();
  assets->calls.clear();
  service().missionStart(16, answer(), false);
  EXPECT_EQ(answers.back(), false);
  EXPECT_TRUE(assets->calls.empty());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(GameServiceTest, AnUnknownLevelSpendsNothingAndARestartLoadsNothing) {
  auto assets = std::make_shared<RecordingAssets>();
  service().setBattleAssets(assets);
  const Snapshot before = snapshot();
  // An unknown level only shows an alert and gives no answer, unlike a start without stamina,
  // which answers false.
  service().missionStart(106, answer(), false);
  EXPECT_EQ(assets->calls, std::vector<std::string>{"alert 该关卡不存在！"});
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(analyticsCalls().empty());

  assets->calls.clear();
  // A restart answers at once and asks for no loading, yet it still costs a point: 5 becomes 4.
  service().missionStart(2, answer(), true);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(assets->calls, std::vector<std::string>{"show loading"});
  EXPECT_EQ(stored("token"), 4);
}

TEST_F(GameServiceTest, ALevelsEndRecordsStarsRewardsAndTheFrontier) {
  // The columns from `token` on hold the state expected after the step. The steps build on each
  // other, as the player carries on from one to the next.
  struct Step {
    const char* what;
    int32_t level;
    int32_t stars;
    int32_t token;  // after
    int32_t diamond;
    int32_t frontier;
    const char* nodeStars;
    const char* analytics;
  };
  // A win pays 4 diamonds a star and gives one stamina back: two stars bring 8, then three bring
  // 12 and make 20. The frontier moves only when the frontier level itself is won.
  const Step steps[] = {
      {"a loss", 1, 0, 5, 0, 1, "", "missionFailed(missionId:1, 有点难)"},
      {"first win, refund above the limit", 1, 2, 6, 8, 2, "1-2", "missionCompleted(missionId:1)"},
      {"better stars", 1, 3, 7, 20, 2, "1-3", "missionCompleted(missionId:1)"},
      {"fewer stars keep the best but pay", 1, 1, 8, 24, 2, "1-3", "missionCompleted(missionId:1)"},
      {"the frontier", 2, 1, 9, 28, 3, "1-3,2-1", "missionCompleted(missionId:2)"},
      {"an older level leaves the frontier", 1, 3, 10, 40, 3, "1-3,2-1",
       "missionCompleted(missionId:1)"},
  };
  for (const Step& s : steps) {
    win(s.level, s.stars);
    EXPECT_EQ(answers.back(), true) << s.what;
    EXPECT_EQ(analyticsCalls().back(), s.analytics) << s.what;
    EXPECT_EQ(data().userData()->token(), s.token) << s.what;
    EXPECT_EQ(data().userData()->diamond(), s.diamond) << s.what;
    EXPECT_EQ(data().chapterData->hotChapterNodeId, s.frontier) << s.what;
    // The values are read again after a restart, so they come from the store and not from the data
    // in memory.
    restart();
    EXPECT_EQ(stored("token"), s.token) << s.what;
    EXPECT_EQ(stored("diamond"), s.diamond) << s.what;
    EXPECT_EQ(stored("hotChapterNodeId"), s.frontier) << s.what;
    EXPECT_EQ(LSOManager::get("nodeStars").toString(), s.nodeStars) << s.what;
    // The restart left no player logged in for the next step, so it is done here.
    login();
  }
  // Winning level 15 as the frontier opens chapter 2.
  LSOManager::put("hotChapterNodeId", 15);
  relogin();
  win(15, 1);
  EXPECT_EQ(data().chapterData->hotChapterNodeId, 16);
}

TEST_F(GameServiceTest, TheShopSellsOnlyWhatTheBalancePays) {
  setStored("diamond", 100);
  auto& user = *data().userData();
  // The reference serves the whole loop because no new login takes place before the restart at the
  // end.
  struct Case {
    const char* what;
    const char* type;
    int32_t itemType, price, num;
    bool ok;
    int32_t diamond;
  };
  // The rows share one balance, so their order matters: 100 - 30 - 20 - 20 leaves 30. Then 31 is
  // refused while 30 is accepted and leaves 0. The last row costs nothing, so only the end of the
  // level table can refuse it.
  const Case cases[] = {
      {"uses of a skill", "shop", 2, 30, 5, true, 70},
      {"stamina, uncapped", "tili", 0, 20, 5, true, 50},
      {"an upgrade", "skill", 9, 20, 1, true, 30},
      {"more than the balance", "shop", 1, 31, 1, false, 30},
      {"a negative price", "tili", 0, -10, 1, false, 30},
      {"a negative count", "shop", 1, 0, -1, false, 30},
      {"an unknown type", "recharge", 1, 10, 1, false, 30},
      {"an unknown skill", "shop", 7, 10, 1, false, 30},
      {"exactly the balance", "skill", 9, 30, 1, true, 0},
      {"past the table's last level", "skill", 9, 0, 1, false, 0},
  };
  for (const Case& c : cases) {
    const Snapshot before = snapshot();
    service().shopBuy(c.type, c.itemType, c.price, c.num, answer());
    EXPECT_EQ(answers.back(), c.ok) << c.what;
    EXPECT_EQ(user.diamond(), c.diamond) << c.what;
    EXPECT_EQ(stored("diamond"), c.diamond) << c.what;
    if (!c.ok) {
      // A refused purchase must leave the whole snapshot as it was, not just the diamonds.
      EXPECT_EQ(snapshot(), before) << c.what;
    }
  }
  EXPECT_EQ(user.getSkillNum(2), 5);
  EXPECT_EQ(user.token(), 10);
  EXPECT_EQ(data().token_last_change_time, 0);
  // Two upgrades were bought, which take the skill from level 1 to 3.
  EXPECT_EQ(user.getSkillVoByType(9)->skillLevel, 3);
  restart();
  EXPECT_EQ(stored("skillNum2"), 5);
  EXPECT_EQ(stored("token"), 10);
  EXPECT_EQ(stored("skill9"), 3);
}

TEST_F(GameServiceTest, AChestOpensOnceAndOnlyWithItsStars) {
  // Chapter 1 with 16 stars: the first chest only.
  setStored("nodeStars", "1-3,2-3,3-3,4-3,5-3,6-1");
  // An entry is a skill number and adds one use, so "2" listed twice adds two.
  const std::vector<std::string> skills = {"1", "2", "2"};
  service().openChapterBox(1, 2, skills, answer());
  service().openChapterBox(2, 1, skills, answer());
  service().openChapterBox(1, 1, skills, answer());
  service().openChapterBox(1, 1, skills, answer());
  service().openChapterBox(1, 4, skills, answer());
  // In order: 16 stars do not reach the second chest, chapter 2 has no stars, the first chest
  // opens, the same chest is refused a second time, and chest 4 is refused.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false, false}));
  auto& user = *data().userData();
  // The player began with one use of skill 1, so one more makes 2; skill 2 began at 0.
  EXPECT_EQ(user.getSkillNum(1), 2);
  EXPECT_EQ(user.getSkillNum(2), 2);
  // The empty first entry comes from the list having been empty before, and it is kept when
  // stored, as the leading comma below shows.
  EXPECT_EQ(data().chapterData->rewarded, (std::vector<std::string>{"", "1_1"}));
  restart();
  EXPECT_EQ(LSOManager::get("rewarded").toString(), ",1_1");
  EXPECT_EQ(stored("skillNum1"), 2);
  EXPECT_EQ(stored("skillNum2"), 2);
  login();
  EXPECT_TRUE(data().chapterData->isRewarded(1, 1));
}

TEST_F(GameServiceTest, TaskEventsAdvanceTheOpenTasksOfTheirKind) {
  auto& svc = service();
  // A lambda rather than a stored value, so the map is fetched from the player's data anew at each
  // check.
  auto held = [&] { return data().taskGetFormationHM; };
  // No open task of that kind or object: nothing counts.
  svc.updateTaskData(1, 2, 1);
  svc.updateTaskData(3, 8, 1);
  EXPECT_EQ(data().solderFormationHM->getLength(), 0);
  EXPECT_EQ(data().heroFormationHM->getLength(), 0);

  // Task 2: five kills of soldier 1; its completion adds follow-up task 4.
  for (int i = 0; i < 4; ++i) svc.updateTaskData(1, 1, 1);
  EXPECT_EQ(data().solderFormationHM->getValue(1).toInt32(), 4);
  // The value held for a task is 0 while it is open and 1 once it is complete; four of five kills
  // leave it open.
  EXPECT_EQ(held()->getValue(2).toInt32(), 0);
  svc.updateTaskData(1, 1, 1);
  EXPECT_EQ(held()->getKeys()->join(), "1,2,3,4");
  EXPECT_EQ(held()->getValues()->join(), "0,1,0,0");
  EXPECT_EQ(data().solderFormationHM->getValue(1).toInt32(), 0);  // the target came off
  EXPECT_EQ(data().taskNum(), 4);
  // The badge is a separate count from taskNum: here it ends at 3 while four tasks are held.
  EXPECT_EQ(TaskPopup::newTaskNum(), 3);  // +1 for task 4, -1 for the completion
  // The next kill advances task 4, the open one.
  svc.updateTaskData(1, 1, 1);
  EXPECT_EQ(svc.getTaskByTypeAndId(1, 1)->id, 4);
  EXPECT_EQ(data().solderFormationHM->getValue(1).toInt32(), 1);

  // Wins toward task 1 live in "pass".
  for (int i = 0; i < 3; ++i) svc.updateTaskData(2, -1, 1);
  EXPECT_EQ(held()->getValue(1).toInt32(), 1);
  // The third win completes task 1, and its target of three comes off the counter, which returns
  // to 0.
  EXPECT_EQ(stored("pass"), 0);
  svc.updateTaskData(2, -1, 1);  // no open task of kind 2 now
  EXPECT_EQ(stored("pass"), 0);
  // With task 1 complete no open task of that kind is left, so the lookup gives null.
  EXPECT_EQ(svc.getTaskByTypeAndId(2, -1), nullptr);

  restart();
  auto storedTasks = HashMap::changeToHashMap(LSOManager::get("taskGetFormation"), false);
  EXPECT_EQ(storedTasks->getValues()->join(), "1,1,0,0");
  auto kills = HashMap::changeToHashMap(LSOManager::get("solderFormation"), false);
  EXPECT_EQ(kills->getValue(1).toInt32(), 1);
  EXPECT_EQ(stored("taskNum"), 4);
  // The completion of task 1 took one more off the badge, from 3 to 2.
  EXPECT_EQ(stored("newTaskNum"), 2);
}

TEST_F(GameServiceTest, BadgeCountersNeverGoBelowZero) {
  TaskPopup::setNewTaskNum(0);
  data().setTaskNum(3);
  // Task 3 completes with no new task to take off the badge.
  service().updateTaskData(4, 1, 2);
  // The completion would take one off the badge, but at 0 it stays at 0.
  EXPECT_EQ(TaskPopup::newTaskNum(), 0);
  // The setter holds the value at 0 itself, so a negative number never reaches the store.
  data().setTaskNum(-4);
  EXPECT_EQ(data().taskNum(), 0);
  EXPECT_EQ(stored("taskNum"), 0);
  EXPECT_EQ(stored("newTaskNum"), 0);
}

// A kill between any two puts of an operation: the next run finds the store
// as it was before the operation, and without the kill as it is after.
TEST_F(GameServiceTest, AKillInsideAnOperationLeavesTheStoreWholeBeforeOrAfter) {
  // `run` performs the operation under a store that may kill it. `check` is used only after a run
  // that got through, and reads what was stored.
  struct Operation {
    const char* what;
    std::function<void()> run;
    std::function<void()> check;  // of the next run after the whole operation
  };
  // The numbers follow from the prepared player with 100 diamonds and stamina 4: a win with three
  // stars gives 100 + 12 = 112 and 4 + 1 = 5; the shop gives 100 - 60 = 40 and 4 + 2 = 6.
  const Operation operations[] = {
      {"missionComplete", [this] { win(1, 3); },
       [] {
         EXPECT_EQ(stored("diamond"), 112);
         EXPECT_EQ(stored("hotChapterNodeId"), 2);
         EXPECT_EQ(stored("token"), 5);
       }},
      {"shopBuy", [this] { service().shopBuy("tili", 0, 60, 2, nullptr); },
       [] {
         EXPECT_EQ(stored("diamond"), 40);
         EXPECT_EQ(stored("token"), 6);
       }},
      {"openChapterBox",
       [this] {
         service().openChapterBox(1, 1, {"3", "4"}, nullptr);
       },
       [] {
         EXPECT_EQ(stored("skillNum3"), 1);
         EXPECT_EQ(stored("skillNum4"), 1);
         EXPECT_EQ(LSOManager::get("rewarded").toString(), ",1_1");
       }},
      {"a task completion", [this] { service().updateTaskData(1, 1, 5); },
       [] {
         EXPECT_EQ(stored("taskNum"), 4);
         auto kills = HashMap::changeToHashMap(LSOManager::get("solderFormation"), false);
         EXPECT_EQ(kills->getValue(1).toInt32(), 0);
       }},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.what);
    bool finished = false;
    // The kill moves one put further each time until the operation gets through, so the test need
    // not know how many puts there are. The limit of 50 only stops a run that would not end.
    for (int killAt = 1; !finished && killAt < 50; ++killAt) {
      // The player before the operation: 100 to spend, 15 stars in chapter 1,
      // stamina 4 with a period running.
      dataDir = folder / (std::string(op.what) + std::to_string(killAt));
      // Every attempt has its own folder, so it starts from a new player and not from what an
      // earlier kill left.
      relogin();
      LSOManager::put("diamond", 100);
      LSOManager::put("nodeStars", "1-3,2-3,3-3,4-3,5-3");
      relogin();
      // A restart needs no battle assets and spends one point, which brings stamina from 5 to 4
      // and starts the period.
      service().missionStart(1, nullptr, true);
      const Snapshot before = storedSnapshot();
      login();

      // Installed after the login, so that only puts from the operation on are counted.
      data().setStore(std::make_shared<KilledAtPut>(killAt));
      try {
        op.run();
        // Reached only if no kill was thrown, that is, when the operation made fewer puts than
        // killAt.
        finished = true;
      } catch (const Killed&) {
      }
      const Snapshot after = storedSnapshot();
      if (!finished) {
        // The store must equal the state before the operation even if several puts had already
        // been made.
        EXPECT_EQ(after, before) << "killed at put " << killAt;
        login();  // and the player logs in to that state
        EXPECT_EQ(data().userData()->token(), 4);
        continue;
      }
      // Shows that the finished operation really changed the store; otherwise the equal snapshots
      // above would prove nothing.
      EXPECT_NE(after, before);
      op.check();
    }
    // Fails if the loop ran into its limit without the operation ever getting through.
    EXPECT_TRUE(finished);
  }
}

}  // namespace
}  // namespace playertest
