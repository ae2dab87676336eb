// Player state on the store: first run, the stored forms, login's repairs, new
// days and stamina.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayerFixture.h"
#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"

namespace playertest {
namespace {

using com::quillmoth::components::utils::HashMap;
using com::quillmoth::game::S_GameInfo;

// Key names and values are checked in two passes: the names as an exact set right after login, the
// values after a restart. The 21 listed keys, skill1 to skill11 and the four Formation maps make
// 36 keys, so a new stored key has to be added here as well.
TEST_F(PlayerTest, TheFirstRunWritesExactlyTheDefaults) {
  login();
  const std::map<std::string, Value> expected = {
      {"tarnholt", true},     {"last_give_token", 0.0}, {"token_limit", 5},
      {"token_recover", 600}, {"hotChapterNodeId", 1},  {"diamond", 0},
      {"token", 5},           {"skillNum1", 1},         {"skillNum2", 0},
      {"skillNum3", 0},       {"skillNum4", 0},         {"skillNum5", 0},
      {"skillNum6", 0},       {"nodeStars", ""},        {"rewarded", ""},
      {"date", "20261217"},   {"dailyReward", 1},       {"dailyRewardGet", 0},
      {"taskNum", 3},         {"newTaskNum", 3},        {"pass", 0},
  };
  std::vector<std::string> keys = LSOManager::dbObj()->keys();
  std::vector<std::string> expectedKeys;
  for (const auto& [key, value] : expected) expectedKeys.push_back(key);
  for (int i = 1; i <= 11; ++i) expectedKeys.push_back("skill" + std::to_string(i));
  for (const char* key : {"taskGetFormation", "solderFormation", "skillFormation", "heroFormation"})
    expectedKeys.push_back(key);
  // Both lists are sorted because the order in which the store returns its keys is not part of
  // what is tested. Comparing whole lists also catches a key too many, not just a missing one.
  std::sort(keys.begin(), keys.end());
  std::sort(expectedKeys.begin(), expectedKeys.end());
  EXPECT_EQ(keys, expectedKeys);

  // The values are compared after a restart, so they are the ones that were saved. The type is
  // checked as well as the value: last_give_token has to come back as the type of 0.0, while the
  // counters come back as ints.
  restart();
  for (const auto& [key, value] : expected) {
    const Value back = LSOManager::get(key);
    EXPECT_EQ(back.type(), value.type()) << key;
    EXPECT_TRUE(host::strictEquals(back, value)) << key << " = " << back.toString();
  }
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(stored("skill" + std::to_string(i)), 1);
  auto tasks = HashMap::changeToHashMap(LSOManager::get("taskGetFormation"), false);
  ASSERT_TRUE(tasks);
  EXPECT_EQ(tasks->getKeys()->join(), "1,2,3");
  EXPECT_EQ(tasks->getValues()->join(), "0,0,0");
  for (const char* key : {"solderFormation", "skillFormation", "heroFormation"}) {
    auto map = HashMap::changeToHashMap(LSOManager::get(key), false);
    ASSERT_TRUE(map) << key;
    EXPECT_EQ(map->getLength(), 0) << key;
  }

  // This second login finds a filled store, so it covers reading the defaults back into the live
  // objects, where the first login covered writing them.
  login();
  auto& user = *data().userData();
  EXPECT_EQ(user.token(), 5);
  EXPECT_EQ(user.diamond(), 0);
  EXPECT_EQ(user.getSkillNum(1), 1);
  for (int type = 2; type <= 6; ++type) EXPECT_EQ(user.getSkillNum(type), 0);
  for (int type = 1; type <= 11; ++type) {
    ASSERT_TRUE(user.getSkillVoByType(type)) << type;
    EXPECT_EQ(user.getSkillVoByType(type)->skillLevel, 1);
  }
  EXPECT_EQ(data().token_last_change_time, 0);
  EXPECT_EQ(data().token_limit, 5);
  EXPECT_EQ(data().token_recover, 600);
  EXPECT_EQ(data().chapterData->hotChapterNodeId, 1);
  EXPECT_EQ(data().taskNum(), 3);
  EXPECT_EQ(TaskPopup::newTaskNum(), 3);
  EXPECT_EQ(data().taskGetFormationHM->getKeys()->join(), "1,2,3");
}

// A map saved with int keys must not come back with text keys. The type check on key 7 and the
// strict comparison of key 12 would both fail for texts, although a lookup accepts either form.
TEST_F(PlayerTest, KeyedMapsComeBackFromTheStoreWithTheirIntKeys) {
  auto map = host::make<HashMap>();
  map->put(7, 3);
  map->put(12, 0);
  LSOManager::put("solderFormation", map);
  restart();
  auto back = HashMap::changeToHashMap(LSOManager::get("solderFormation"), false);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->getLength(), 2);
  EXPECT_EQ(back->getKeys()->at(0).type(), host::ValueType::Int);
  EXPECT_TRUE(host::strictEquals(back->getKeys()->at(1), Value(12)));
  EXPECT_EQ(back->getValue(7).toInt32(), 3);
  EXPECT_EQ(back->getValue("7").toInt32(), 3);  // the number and its text name one entry
  EXPECT_TRUE(back->containsKey(12));
}

TEST_F(PlayerTest, StarsAndChestsReadBackFromTheirTexts) {
  struct Case {
    const char* stored;
    std::map<int32_t, int32_t> stars;
    // What nodeStarsText gives for the stars that were read. It can differ from the stored text:
    // an empty text gives no stars but is written as 1-0, and 1-2,30-3,5-1 is written in rising
    // level order with 5 before 30.
    const char* written;
  };
  const Case cases[] = {
      {"", {}, "1-0"},
      {"1-3,2-1", {{1, 3}, {2, 1}}, "1-3,2-1"},
      {"1-2,30-3,5-1", {{1, 2}, {5, 1}, {30, 3}}, "1-2,5-1,30-3"},
      // entries that name no level 1-105 with 1-3 stars are left out
      {"1-3,zz,2-x,3-2,4-9,0-1,106-2,7-3-1,8--2,,9-2", {{1, 3}, {3, 2}, {9, 2}}, "1-3,3-2,9-2"},
  };
  for (const Case& c : cases) {
    LSOManager::put("nodeStars", c.stored);
    login();
    EXPECT_EQ(data().chapterData->nodeStars, c.stars) << c.stored;
    EXPECT_EQ(data().chapterData->nodeStarsText(), c.written) << c.stored;
    // The restart drops what this row's login read, so the next row starts from its own stored
    // text.
    restart();
  }

  // The empty entry before the first comma is kept as an empty string. x_1 is dropped because x is
  // no number, and 2_4 is dropped while 3_3 stays.
  LSOManager::put("rewarded", ",1_1,1_2,x_1,2_4,3_3");
  login();
  EXPECT_EQ(data().chapterData->rewarded, (std::vector<std::string>{"", "1_1", "1_2", "3_3"}));
  EXPECT_TRUE(data().chapterData->isRewarded(1, 2));
  EXPECT_FALSE(data().chapterData->isRewarded(2, 1));
}

// A period is 600 s and the limit is 5, the defaults written by the first login. With 2 points and
// 1,500 s gone, two whole periods give 4 points; the remaining 300 s still count, so the period
// start lies 300 s back and 300 s are left.
TEST_F(PlayerTest, StaminaComesBackForTheWholePeriodsThatPassedWhileClosed) {
  struct Case {
    const char* what;
    int32_t token;
    double startAgo;  // seconds before the login; negative: in the future
    int32_t tokenAfter;
    // An idle clock is stored as 0, which is what the check computes from a negative value here.
    // Idle rows still report a full period of 600 s left.
    double startAfterAgo;  // -1: idle
    int32_t secondsLeft;
  };
  // The second row would reach 6 points and is cut to 5, which stops the clock. The row with 7
  // points shows that the limit only caps recovery: points already above it are kept.
  const Case cases[] = {
      {"two points and 1,500 s", 2, 1500, 4, 300, 300},
      {"one point and 3,000 s", 1, 3000, 5, -1, 600},
      {"exactly one period", 3, 600, 4, 0, 600},
      {"a second short of a period", 3, 599, 3, 599, 1},
      {"above the limit", 7, 5000, 7, -1, 600},
      {"a clock in the future restarts the period", 2, -300, 2, 0, 600},
  };
  login();
  for (const Case& c : cases) {
    const double now = clock->wallSeconds;
    LSOManager::put("token", c.token);
    LSOManager::put("last_give_token", now - c.startAgo);
    relogin();
    EXPECT_EQ(stored("token"), c.tokenAfter) << c.what;
    EXPECT_EQ(data().userData()->token(), c.tokenAfter) << c.what;
    const double start = c.startAfterAgo < 0 ? 0 : now - c.startAfterAgo;
    EXPECT_EQ(LSOManager::get("last_give_token").toNumber(), start) << c.what;
    EXPECT_EQ(data().token_last_change_time, start) << c.what;
    EXPECT_EQ(service().tokenSecondsLeft(), c.secondsLeft) << c.what;
    // Moving the wall clock on gives each row different times, so a period start left over from
    // one row cannot pass for the expected start of the next.
    clock->wallSeconds += 10000;
  }
}

TEST_F(PlayerTest, TheTokenSetterStartsAndStopsTheStaminaClock) {
  login();
  auto& user = *data().userData();
  // 100 s of play between two steps: the period starts at the third.
  const double started = clock->wallSeconds + 200;
  struct Step {
    int32_t token;
    double start;
  };
  // From 7: down to the limit starts nothing, below it a period starts, a
  // further spend keeps it, the limit stops it.
  const Step steps[] = {{7, 0}, {5, 0}, {4, started}, {3, started}, {5, 0}};
  int heard = 0;
  S_GameInfo::dispatcher()->addEventListener(S_GameInfo::INFO_UPDATE,
                                             host::Function([&] { ++heard; }));
  // The time moves 100 s after each step, so the drop to 4 happens at +200 s and starts the period
  // there. The drop to 3 at +300 s must still show +200 s; restarting the period on every spend
  // would cost the player the time already waited.
  for (const Step& s : steps) {
    user.setToken(s.token);
    EXPECT_EQ(data().token_last_change_time, s.start) << s.token;
    EXPECT_EQ(LSOManager::get("last_give_token").toNumber(), s.start) << s.token;
    clock->uptimeSeconds += 100;
  }
  // Each of the five calls sends one INFO_UPDATE, including those that leave the stamina clock as
  // it was.
  EXPECT_EQ(heard, 5);
  EXPECT_EQ(stored("token"), 5);  // the setter saves only the clock
}

// Recovery is driven here by direct calls and by activation, and both work from the same period
// start. That start moves on by the periods paid out, so no call can pay for the same period
// twice.
TEST_F(PlayerTest, TokenRecoverGivesWhatIsDueOnTheSharedPeriodStart) {
  login();
  auto& user = *data().userData();
  // Two mission starts cost one point each and take the token from 5 to 3. The first drop below
  // the limit starts the period; no time has passed since login, so the start equals the wall
  // clock.
  service().missionStart(1, nullptr, true);
  service().missionStart(1, nullptr, true);
  ASSERT_EQ(user.token(), 3);
  const double start = data().token_last_change_time;
  EXPECT_EQ(start, clock->wallSeconds);

  clock->uptimeSeconds += 590;
  EXPECT_EQ(service().tokenSecondsLeft(), 10);
  service().tokenRecover(nullptr);  // early: nothing is due yet
  EXPECT_EQ(user.token(), 3);
  clock->uptimeSeconds += 10;
  bool answered = false;
  service().tokenRecover(host::Function([&](bool ok) { answered = ok; }));
  EXPECT_TRUE(answered);
  EXPECT_EQ(user.token(), 4);
  EXPECT_EQ(stored("token"), 4);
  // The start moves on by one period when the point is given. The repeated call below therefore
  // finds 0 s of a new period gone and gives nothing.
  EXPECT_EQ(data().token_last_change_time, start + 600);
  EXPECT_EQ(LSOManager::get("last_give_token").toNumber(), start + 600);
  service().tokenRecover(nullptr);  // twice for one countdown: still one point
  EXPECT_EQ(user.token(), 4);

  // In the background: the points come back on activation.
  clock->uptimeSeconds += 1200;
  // Two periods have passed since the moved start, which would make 6 points from 4. The result is
  // capped at 5 and the start goes back to 0, the idle value.
  host::desktop::NativeApplication::nativeApplication()->raiseActivate();
  EXPECT_EQ(user.token(), 5);
  EXPECT_EQ(stored("token"), 5);
  EXPECT_EQ(data().token_last_change_time, 0);
  // With the clock idle at the limit, a further call must not take the token past 5.
  service().tokenRecover(nullptr);
  EXPECT_EQ(user.token(), 5);
}

// Game time is the wall time read at login plus the uptime gained since. The 40 s before the login
// must not be added, and the later change of the wall clock must not be seen, so the result is 25
// s after the login time.
TEST_F(PlayerTest, TheGameClockRunsFromLoginWhateverTheWallClockDoes) {
  clock->uptimeSeconds = 40;  // start-up time before the login
  login();
  EXPECT_EQ(data().getServerTime(), kThursday);
  clock->uptimeSeconds += 25;
  clock->wallSeconds -= 3 * kDay;  // set back while the game runs
  EXPECT_EQ(data().getServerTime(), kThursday + 25);
}

TEST_F(PlayerTest, OnlyALaterDayResetsTheDailyValues) {
  login();
  // This is the live map, not a copy made for the test. It is changed in place and then put in the
  // store explicitly, which leaves tasks 2, 3 and 5 with the values 1, 0 and 0.
  auto tasks = data().taskGetFormationHM;
  tasks->remove(1);  // claimed
  tasks->put(2, 1);  // done, not claimed
  tasks->put(5, 0);
  LSOManager::put("taskGetFormation", tasks);
  LSOManager::put("pass", 2);
  LSOManager::put("dailyRewardGet", 1);
  LSOManager::put("diamond", 40);
  LSOManager::put("nodeStars", "1-3");
  restart();
  LSOManager::has("tarnholt");  // opens the store
  // A snapshot of the whole store, taken once. Each row writes it back before its login, so a
  // reset in one row does not leak into the next.
  std::vector<std::pair<std::string, Value>> before;
  for (const std::string& key : LSOManager::dbObj()->keys()) {
    before.emplace_back(key, LSOManager::get(key));
  }

  struct Case {
    const char* what;
    double shift;        // of the wall clock, from the stored day
    const char* stored;  // the stored date; null: keep
    bool reset;
  };
  // The text 2026111 can be read as 11 January or as 1 November. Both lie before 17 December 2026,
  // so the row expects a reset either way.
  const Case cases[] = {
      {"same day", 3600, nullptr, false},
      {"the clock set back a day", -kDay, nullptr, false},
      {"the clock set back a year", -365 * kDay, nullptr, false},
      {"the next day", kDay, nullptr, true},
      {"a day of an older save without zeros", 0, "2026111", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    LSOManager::putAll(before);
    if (c.stored) LSOManager::put("date", c.stored);
    clock->wallSeconds = kThursday + c.shift;
    relogin();
    const std::string today = service().getTimeStr();
    // Without a reset the stored date stays as it was, even when the clock was set back. If the
    // earlier day were saved, putting the clock right again would look like a new day and reset
    // the daily values a second time.
    EXPECT_EQ(LSOManager::get("date").toString(),
              c.reset ? today : (c.stored ? c.stored : "20261217"));
    EXPECT_EQ(stored("dailyRewardGet"), c.reset ? 0 : 1);
    EXPECT_EQ(stored("pass"), c.reset ? 0 : 2);
    auto held = HashMap::changeToHashMap(LSOManager::get("taskGetFormation"), false);
    // A reset keeps the tasks still held in their order, sets them to 0 and puts the claimed task
    // 1 back at the end. Task 2, done but not claimed, loses its progress too.
    EXPECT_EQ(held->getKeys()->join(), c.reset ? "2,3,5,1" : "2,3,5");
    EXPECT_EQ(held->getValues()->join(), c.reset ? "0,0,0,0" : "1,0,0");
    EXPECT_EQ(data().taskNum(), held->getLength());
    // Diamonds, stamina and stars are not daily values and must be the same in every row.
    EXPECT_EQ(stored("diamond"), 40);
    EXPECT_EQ(stored("token"), 5);
    EXPECT_EQ(LSOManager::get("nodeStars").toString(), "1-3");
  }
}

// The first login fills the store with valid defaults, then single keys are spoilt, so each repair
// is seen among otherwise good values. Values of the wrong type fall back to a default, while a
// skill level that is too high is cut to the last one.
TEST_F(PlayerTest, AStoreOfWrongValuesLogsInToAUsableState) {
  login();
  auto badCounters = host::make<HashMap>();
  badCounters->put(1, 4);
  badCounters->put(2, -3);
  badCounters->put(3, "x");
  auto badTasks = host::make<HashMap>();
  badTasks->put(1, 0);
  badTasks->put(99, 0);  // no such task
  badTasks->put(2, 7);
  // The text "7" for token becomes the default 5, not the number 7. skill5 is valid and stays at
  // 2, which shows that a login with repairs leaves good values alone.
  const std::pair<const char*, Value> bad[] = {
      {"token", "7"},
      {"diamond", -50},
      {"hotChapterNodeId", 500},
      {"last_give_token", "x"},
      {"token_limit", 0},
      {"token_recover", -1},
      {"skillNum1", 2.5},
      {"skillNum2", -4},
      {"skill3", 99},
      {"skill4", "2"},
      {"skill5", 2},
      {"skill6", INT32_MAX},  // read down from the table's last level, not counted down to it
      {"nodeStars", 12},
      {"rewarded", Value()},
      {"dailyReward", 9},
      {"dailyRewardGet", 5},
      {"pass", -2},
      {"newTaskNum", -1},
      {"taskNum", 40},
      {"heroFormation", 12},
      {"solderFormation", Value(badCounters)},
      {"taskGetFormation", Value(badTasks)},
  };
  for (const auto& [key, value] : bad) LSOManager::put(key, value);
  relogin();

  auto& user = *data().userData();
  EXPECT_EQ(user.token(), 5);
  EXPECT_EQ(user.diamond(), 0);
  EXPECT_EQ(data().chapterData->hotChapterNodeId, 1);
  EXPECT_EQ(data().token_limit, 5);
  EXPECT_EQ(data().token_recover, 600);
  EXPECT_EQ(data().token_last_change_time, 0);
  EXPECT_EQ(user.getSkillNum(1), 1);
  EXPECT_EQ(user.getSkillNum(2), 0);
  EXPECT_EQ(user.getSkillVoByType(3)->skillLevel, 3);  // the last level of the table
  EXPECT_EQ(user.getSkillVoByType(4)->skillLevel, 1);
  EXPECT_EQ(user.getSkillVoByType(5)->skillLevel, 2);
  EXPECT_EQ(user.getSkillVoByType(6)->skillLevel, 3);
  EXPECT_TRUE(data().chapterData->nodeStars.empty());
  EXPECT_EQ(data().chapterData->rewarded, std::vector<std::string>{""});
  // Entries are judged one by one, so one bad entry does not empty the map. The counter 1:4 stays
  // while -3 and the text go; of the tasks only 1:0 stays, since 99 is unknown and 7 is no valid
  // state.
  EXPECT_EQ(data().solderFormationHM->getKeys()->join(), "1");
  EXPECT_EQ(data().heroFormationHM->getLength(), 0);
  EXPECT_EQ(data().taskGetFormationHM->getKeys()->join(), "1");
  // The count comes from the tasks left after the repair, not from the stored 40.
  EXPECT_EQ(data().taskNum(), 1);
  EXPECT_EQ(TaskPopup::newTaskNum(), 1);  // no more than the tasks held

  // The repairs are in the store, so the next run reads the same.
  restart();
  const std::pair<const char*, Value> repaired[] = {
      {"token", 5},      {"diamond", 0},     {"hotChapterNodeId", 1}, {"token_limit", 5},
      {"skill3", 3},     {"skill4", 1},      {"skillNum1", 1},        {"skillNum2", 0},
      {"nodeStars", ""}, {"dailyReward", 1}, {"dailyRewardGet", 0},   {"pass", 0},
      {"taskNum", 1},    {"newTaskNum", 1},  {"token_recover", 600},  {"skill6", 3},
  };
  // The strict comparison also checks the type, so skill4, stored as a text, has to be saved again
  // as the number 1.
  for (const auto& [key, value] : repaired) {
    EXPECT_TRUE(host::strictEquals(LSOManager::get(key), value))
        << key << " = " << LSOManager::get(key).toString();
  }
}

TEST_F(PlayerTest, UsingASkillAtZeroStaysAtZeroAndStillCountsTowardTasks) {
  login();
  auto& user = *data().userData();
  std::vector<std::string> heard;
  S_GameInfo::dispatcher()->addEventListener(
      S_GameInfo::SKILL_NUM_UPDATE, host::Function([&] { heard.push_back("skillNumUpdate"); }));
  // The first run gives one use of skill 1. The first call takes the count to 0 and the second
  // finds none left, yet it still sends its event and counts for the task.
  user.useSkill(1);
  user.useSkill(1);
  EXPECT_EQ(user.getSkillNum(1), 0);
  EXPECT_EQ(stored("skillNum1"), 0);
  EXPECT_EQ(heard.size(), 2u);
  // Task 3 (two uses of skill 1) is done.
  EXPECT_EQ(data().taskGetFormationHM->getValue(3).toInt32(), 1);
  // Nothing is saved by the test itself, so the task progress found after the restart was stored
  // by useSkill.
  restart();
  auto held = com::quillmoth::components::utils::HashMap::changeToHashMap(
      LSOManager::get("taskGetFormation"), false);
  EXPECT_EQ(held->getValue(3).toInt32(), 1);
}

TEST_F(PlayerTest, TheServiceHasOneInstance) {
  // The shared instance has to exist before the second one is tried, since it is the second that
  // must throw.
  NetManager::get();
  try {
    host::make<NetManager>();
    FAIL() << "a second instance was made";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "ConnectManager 不能被重复实例化");
  }
}

}  // namespace
}  // namespace playertest
