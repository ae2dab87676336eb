// The task list on the headless stage with the generated art: how the rows share the progress
// counters out, claiming, closing, and a long list dragged by a finger.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MapScreens.h"
#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/TaskCollection.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/ui/task/TaskItem.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "engine/text/TextField.h"
#include "host/core/Trace.h"
#include "host/core/XML.h"
#include "support/Golden.h"
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/util/LSOManager.h"

namespace {

using com::quillmoth::components::utils::HashMap;
using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::PopupMgr;
using com::quillmoth::ui::task::TaskItem;
using com::quillmoth::ui::task::TaskPopup;
using host::Ref;
using host::Value;

// Soldier 1 is "小兵"; no soldier 99 exists.
constexpr const char* kPopupTasks = R"(<task>
  <task id="11" tasktype="1" object="1" num="10" caiyu="15"/>
  <task id="12" tasktype="1" object="1" num="10" caiyu="20"/>
  <task id="13" tasktype="1" object="99" num="3" caiyu="5"/>
  <task id="21" tasktype="2" object="-1" num="5" caiyu="10"/>
  <task id="22" tasktype="2" object="-1" num="5" caiyu="10"/>
  <task id="23" tasktype="2" object="7" num="5" caiyu="10"/>
  <task id="31" tasktype="3" object="8" num="150" caiyu="10"/>
  <task id="41" tasktype="4" object="6" num="2" caiyu="30"/>
</task>)";

using Entries = std::vector<std::pair<int, int>>;

// Counts the store's saves: the puts of one operation land in one.
class CountingStore : public com::quillmoth::manager::PlayerStore {
 public:
  int saves = 0;

 protected:
  // Counts, then passes the entries on, so the values are still stored and can be read back by the
  // test.
  void save(const std::vector<std::pair<std::string, Value>>& entries) override {
    ++saves;
    PlayerStore::save(entries);
  }
};

// Builds the stored form of a counter or task map, putting the pairs in the order given; the task
// list shows its rows in that order.
Value map(const Entries& entries) {
  auto m = host::make<HashMap>();
  for (const auto& [key, value] : entries) m->put(key, value);
  return Value(m);
}

// The reverse of map(). A value that can't be turned into a HashMap gives an empty list, so a
// comparison with {} holds for an absent map as well as an empty one. Pairs come in the map's own
// order, which matters when comparing with several entries.
Entries entries(const Value& stored) {
  Entries out;
  if (auto m = HashMap::changeToHashMap(stored, false)) {
    for (const auto& [key, value] : m->map()->entries())
      out.emplace_back(key.toInt32(), value.toInt32());
  }
  return out;
}

class TaskPopupTest : public maptest::MapScreenTest {
 protected:
  // The base class sets up first; then only the task table is swapped for the small one above.
  // Soldier, skill and other names still come from the tables the base leaves in place.
  void SetUp() override {
    MapScreenTest::SetUp();
    auto& config = com::quillmoth::data::BaseConfig::get();
    config.taskCollection = host::make<com::quillmoth::data::TaskCollection>();
    config.taskCollection->iniData(host::XML::parse(kPopupTasks));
  }

  // Logs in holding `held` (task id → state) with the counters and keys given, then opens the
  // list.
  Ref<TaskPopup> open(const Entries& held, const Entries& kills = {}, int pass = 0,
                      std::initializer_list<std::pair<const char*, Value>> more = {}) {
    // The values below are put after this login and before the second one, so that the second
    // login starts from them.
    login();
    tovan::util::LSOManager::put("taskGetFormation", map(held));
    tovan::util::LSOManager::put("solderFormation", map(kills));
    tovan::util::LSOManager::put("pass", pass);
    for (const auto& [key, value] : more) tovan::util::LSOManager::put(key, value);
    // The answer has to arrive before login returns: the flag is a local captured by reference and
    // is checked straight after the call.
    bool answered = false;
    com::quillmoth::manager::NetManager::get().login(
        false, host::Function([&answered](bool ok) { answered = ok; }));
    EXPECT_TRUE(answered);
    return reopen();
  }
  // Also used alone, to list the tasks again after a claim without another login and without
  // resetting the stored values.
  Ref<TaskPopup> reopen() {
    // The reference is dropped at once because the popup enters itself in PopupMgr::dialogs, where
    // the loop below finds it.
    host::make<TaskPopup>();
    Ref<TaskPopup> popup;
    // Waits until the popup accepts touches, since a tap sent earlier would be lost. If several
    // task popups are listed, the last one is taken; if none appears the result is null, so
    // callers assert it first.
    runUntil([&] {
      for (const auto& dialog : PopupMgr::dialogs)
        if (auto* p = dynamic_cast<TaskPopup*>(dialog.get())) popup = Ref<TaskPopup>(p);
      return popup && popup->touchable();
    });
    return popup;
  }
  // Keeps the panel's order. An item of another type would become a null entry instead of being
  // left out, so the indexes still match the panel.
  static std::vector<Ref<TaskItem>> rows(const TaskPopup& popup) {
    std::vector<Ref<TaskItem>> out;
    for (const auto& item : popup.scrollPanel->items())
      out.push_back(Ref<TaskItem>(dynamic_cast<TaskItem*>(item.get())));
    return out;
  }
  static std::string requirement(const TaskItem& row) { return row._taskReqTxt->text(); }
  // Frame 0 of the button clip is the one shown when the reward can be taken.
  static bool claimable(const TaskItem& row) { return row.mcBtn->currentFrame() == 0; }
  void claim(const TaskItem& row) {
    // The button must also be on the stage, because the tap is aimed at its place there. A failed
    // assertion leaves only this helper, not the calling test.
    Ref<engine::display::DisplayObject> button = find(row, "_bthGet");
    ASSERT_TRUE(button && button->stage());
    tap(*button);
  }
  void close(const TaskPopup& popup) {
    Ref<engine::display::DisplayObject> button = find(popup, "_btnHome");
    ASSERT_TRUE(button);
    tap(*button);
  }
};

// State 0 is an open task and 1 a finished one. Open rows draw on one counter from the top: of 12
// kills the first row takes its 10 and the second shows the 2 left over. A finished row shows its
// full target and takes nothing, so all 4 kills go to the row below it.
TEST_F(TaskPopupTest, RowsShareTheCountersOutInListOrder) {
  struct Row {
    std::string requirement;
    bool claimable;
  };
  struct Case {
    const char* what;
    Entries held, kills;
    int pass;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"two kill tasks share 12 kills",
       {{11, 0}, {12, 0}},
       {{1, 12}},
       0,
       {{"消灭小兵10个  10/10", true}, {"消灭小兵10个  2/10", false}}},
      {"level wins 3 of 5, then nothing left",
       {{21, 0}, {22, 0}},
       {},
       3,
       {{"随意过关5次  3/5", false}, {"随意过关5次  0/5", false}}},
      {"a done row shows its target whatever the counter, and takes nothing",
       {{11, 1}, {12, 0}},
       {{1, 4}},
       0,
       {{"消灭小兵10个  10/10", true}, {"消灭小兵10个  4/10", false}}},
      {"an open row over its target", {{12, 0}}, {{1, 25}}, 0, {{"消灭小兵10个  10/10", true}}},
      {"a soldier without a record is named empty", {{13, 0}}, {}, 0, {{"消灭3个  0/3", false}}},
      {"an empty map", {}, {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a stage and a player of its own; otherwise the popup and counters of the case
    // before would still be there.
    TearDown();
    SetUp();
    host::TraceCapture trace;
    Ref<TaskPopup> popup = open(c.held, c.kills, c.pass);
    ASSERT_TRUE(popup);
    // The debug line names the held tasks, through the game's log.
    std::string listed = "log: 可领取的任务。。。。。。。。。。。,";
    // The address comparison spots the first pair, the only one without a leading comma. It works
    // because the binding refers to the vector's own element. For the empty map the loop never
    // runs, so front() is not called on an empty vector.
    for (const auto& [id, state] : c.held)
      listed += (&id == &c.held.front().first ? "" : ",") + std::to_string(id);
    // The newline pins the end of the list, so a line naming further tasks would not match.
    EXPECT_NE(trace.text().find(listed + "\n"), std::string::npos) << trace.text();
    const std::vector<Ref<TaskItem>> shown = rows(*popup);
    ASSERT_EQ(shown.size(), c.rows.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(requirement(*shown[i]), c.rows[i].requirement) << i;
      EXPECT_EQ(claimable(*shown[i]), c.rows[i].claimable) << i;
      // Rows are stacked 150 apart, starting at 0.
      EXPECT_EQ(shown[i]->y(), 150.0 * i);
    }
    // The player's own counters stay as they were.
    EXPECT_EQ(entries(tovan::util::LSOManager::get("solderFormation")), c.kills);
    // Reading kills[0] is enough here because every case that has kills has them for soldier 1
    // alone.
    EXPECT_EQ(DataMgr::get().solderFormationHM->getValue(1).toInt32(),
              c.kills.empty() ? 0 : c.kills[0].second);
    EXPECT_EQ(stored("pass"), c.pass);
  }
}

TEST_F(TaskPopupTest, EachKindNamesItselfAndItsReward) {
  // Each kind reads its own counter: heroFormation holds 40 for object 8, giving 40/150 for task
  // 31, and skillFormation holds 2 for object 6, giving 2/2 for task 41.
  Ref<TaskPopup> popup =
      open({{11, 0}, {23, 0}, {31, 0}, {41, 0}}, {}, 0,
           {{"heroFormation", map({{8, 40}})}, {"skillFormation", map({{6, 2}})}});
  ASSERT_TRUE(popup);
  const std::vector<Ref<TaskItem>> shown = rows(*popup);
  ASSERT_EQ(shown.size(), 4u);
  struct Expected {
    const char* name;
    std::string requirement;
    const char* reward;
  };
  // A row for a particular level leaves the requirement text as it was created, so the expected
  // value is read from a fresh item instead of being written out here.
  const std::string untouched = host::make<TaskItem>()->_taskReqTxt->text();
  const Expected expected[] = {{"消灭兵种", "消灭小兵10个  0/10", "奖励彩玉15"},
                               {"指定关卡", untouched, "奖励彩玉10"},  // a particular level
                               {"消除元素", "消除元素·紫150个  40/150", "奖励彩玉10"},
                               {"使用道具", "使用充能速度2次  2/2", "奖励彩玉30"}};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i]->_taskNameTxt->text(), expected[i].name);
    EXPECT_EQ(requirement(*shown[i]), expected[i].requirement);
    EXPECT_EQ(shown[i]->_taskRewardTxt->text(), expected[i].reward);
  }
}

TEST_F(TaskPopupTest, AClaimPaysOnceTakesTheTaskOffAndKeepsTheRow) {
  // Task 11 is finished and pays 15, so 20 diamonds become 35. Only 3 kills are stored, fewer than
  // its target of 10, which shows that claiming a finished task doesn't look at the counter.
  Ref<TaskPopup> popup = open({{11, 1}, {12, 0}}, {{1, 3}}, 0, {{"diamond", 20}});
  ASSERT_TRUE(popup);
  EXPECT_EQ(stored("taskNum"), 2);
  Ref<TaskItem> row = rows(*popup).at(0);
  // Put in after the list has opened, so that only the claim's own saves are counted.
  auto store = std::make_shared<CountingStore>();
  DataMgr::get().setStore(store);
  claim(*row);
  // The badge number, the task map and the diamonds all change, yet in a single save, so storage
  // never holds the payment with the task still listed.
  EXPECT_EQ(store->saves, 1);
  EXPECT_EQ(stored("taskNum"), 1);
  EXPECT_EQ(DataMgr::get().taskNum(), 1);
  EXPECT_EQ(entries(tovan::util::LSOManager::get("taskGetFormation")), (Entries{{12, 0}}));
  EXPECT_EQ(stored("diamond"), 35);
  EXPECT_EQ(DataMgr::get().userData()->diamond(), 35);
  // A completed task took its target when it completed: the counter stays.
  EXPECT_EQ(entries(tovan::util::LSOManager::get("solderFormation")), (Entries{{1, 3}}));
  EXPECT_FALSE(row->touchable());
  EXPECT_FALSE(claimable(*row));
  // The claim's clip plays once over the row.
  auto* done = dynamic_cast<tovan::engine::sym::display::SymMovieClip*>(
      row->getChildAt(row->numChildren() - 1).get());
  // The last child is drawn on top. The cast gives null for anything but the clip, so this has to
  // hold before the clip is read.
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->touchable());
  EXPECT_FALSE(done->loop());
  EXPECT_EQ(done->x(), 300);
  EXPECT_EQ(done->y(), 70);
  EXPECT_EQ(rows(*popup).size(), 2u);  // the row stays until the list closes

  // A second tap where the button was pays nothing more.
  tap(*row->mcBtn);
  EXPECT_EQ(stored("diamond"), 35);
  EXPECT_EQ(stored("taskNum"), 1);
}

// An open task whose target is reached pays for it out of the counter when claimed: 12 kills less
// 10 leave 2, and 7 wins less 5 leave 2. The remaining task of the same object must then show
// exactly that rest.
TEST_F(TaskPopupTest, ClaimingAnOpenTaskTakesItsTargetOffTheStoredCounter) {
  struct Case {
    const char* what;
    Entries held, kills;
    int pass;
    Entries killsAfter;
    int passAfter;
    std::string nextRow;  // the other task of the same object, listed again
  };
  const Case cases[] = {
      {"kills", {{11, 0}, {12, 0}}, {{1, 12}}, 0, {{1, 2}}, 0, "消灭小兵10个  2/10"},
      {"level wins", {{21, 0}, {22, 0}}, {}, 7, {}, 2, "随意过关5次  2/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    host::TraceCapture trace;
    Ref<TaskPopup> popup = open(c.held, c.kills, c.pass);
    ASSERT_TRUE(popup);
    // The debug line names the held tasks, through the game's log.
    std::string listed = "log: 可领取的任务。。。。。。。。。。。,";
    for (const auto& [id, state] : c.held)
      listed += (&id == &c.held.front().first ? "" : ",") + std::to_string(id);
    EXPECT_NE(trace.text().find(listed + "\n"), std::string::npos) << trace.text();
    claim(*rows(*popup).at(0));
    EXPECT_EQ(entries(tovan::util::LSOManager::get("solderFormation")), c.killsAfter);
    EXPECT_EQ(stored("pass"), c.passAfter);
    // The claimed row stays visible while the list is open, so the list has to be closed and built
    // again before a single row is left.
    close(*popup);
    popup = reopen();
    ASSERT_TRUE(popup);
    ASSERT_EQ(rows(*popup).size(), 1u);
    EXPECT_EQ(requirement(*rows(*popup)[0]), c.nextRow);
    EXPECT_FALSE(claimable(*rows(*popup)[0]));
  }
}

// Three tasks are held, so the badge starts at 3 and closing subtracts newTaskNum: 3 - 2 = 1. In
// the last case the claim has already brought it to 2, and 2 - 3 is held at 0.
TEST_F(TaskPopupTest, ClosingTakesTheNewTasksOffTheBadge) {
  struct Case {
    const char* what;
    int newTasks;
    bool claimFirst;
    int taskNumAfter;
  };
  const Case cases[] = {
      {"two new of three", 2, false, 1},
      {"none new", 0, false, 3},
      {"a claim, then all new: never below 0", 3, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Ref<TaskPopup> popup = open({{11, 1}, {21, 0}, {31, 0}}, {}, 0, {{"newTaskNum", c.newTasks}});
    ASSERT_TRUE(popup);
    if (c.claimFirst) claim(*rows(*popup).at(0));
    close(*popup);
    // The test's own reference keeps the popup alive after closing, so it can still be asked for
    // its parent.
    EXPECT_FALSE(popup->parent());
    EXPECT_EQ(stored("taskNum"), c.taskNumAfter);
    EXPECT_EQ(DataMgr::get().taskNum(), c.taskNumAfter);
    // Set back to 0 by closing, so the same new tasks are not subtracted again the next time.
    EXPECT_EQ(TaskPopup::newTaskNum(), 0);
    EXPECT_EQ(stored("newTaskNum"), 0);
  }
}

// Eight rows of 150 make a list 1200 high with the last row at 1050. Rows follow the held map and
// not the task ids, so task 41, already finished, comes last and can be claimed without any
// counter.
TEST_F(TaskPopupTest, ALongListScrollsVerticallyAndItsLowerRowsClaim) {
  Ref<TaskPopup> popup =
      open({{21, 0}, {22, 0}, {23, 0}, {31, 0}, {13, 0}, {12, 0}, {11, 0}, {41, 1}}, {}, 0,
           {{"diamond", 0}});
  ASSERT_TRUE(popup);
  ASSERT_EQ(rows(*popup).size(), 8u);
  Ref<TaskItem> last = rows(*popup).back();
  // The starting condition: if the last row were visible already, the drag would prove nothing.
  EXPECT_FALSE(last->isInView());
  // The finger moves up by 300 and drifts 4 sideways; the drift must not scroll the list
  // horizontally.
  drag({{320, 600}, {320, 560}, {322, 480}, {324, 400}, {324, 320}, {324, 300}});
  // The list can go on moving after the finger lifts. It has to come to rest before the tap, or
  // the button would slide away from under it.
  ASSERT_TRUE(runUntil([&] { return !popup->scrollPanel->scrolling(); }, 200));
  frames(30);
  EXPECT_GT(popup->scrollPanel->verticalScrollPosition(), 0);
  EXPECT_EQ(popup->scrollPanel->horizontalScrollPosition(), 0);
  ASSERT_TRUE(last->isInView());
  claim(*last);
  // Only task 41 pays 30, so this also proves that the tap reached the row meant.
  EXPECT_EQ(stored("diamond"), 30);
}

TEST_F(TaskPopupTest, LooksLikeItsGolden) {
  // One picture covers three looks: an open row at its full 10/10, an open row with the 2 kills
  // left over, and a finished row.
  Ref<TaskPopup> popup = open({{11, 0}, {12, 0}, {21, 1}}, {{1, 12}}, 0);
  ASSERT_TRUE(popup);
  // Gives the popup time to settle, so that the picture doesn't depend on the moment it became
  // touchable.
  frames(20);
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "tasks_popup", 8));
}

}  // namespace
