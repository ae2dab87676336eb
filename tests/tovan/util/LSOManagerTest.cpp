#include "tovan/util/LSOManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/Trace.h"
#include "host/net/SharedObject.h"
#include "support/TempFolder.h"
#include "tovan/ResetForTests.h"

namespace tovan::util {
namespace {

using host::Value;
using host::net::SharedObject;

class LSOManagerTest : public ::testing::Test {
 protected:
  LSOManagerTest() { restart(); }
  ~LSOManagerTest() override {
    SharedObject::resetForTests();
    tovan::resetForTests();
  }

  // What the next run of the game finds.
  void restart() {
    SharedObject::resetForTests();
    tovan::resetForTests();
    SharedObject::setDataFolder(folder.path());
  }

  testsupport::TempFolder folder;
};

TEST_F(LSOManagerTest, PutGetHasAndDelFollowTheStore) {
  EXPECT_TRUE(LSOManager::put("token", 5).isUndefined());
  EXPECT_TRUE(host::strictEquals(LSOManager::put("token", 4), Value(5)));
  EXPECT_TRUE(host::strictEquals(LSOManager::get("token"), Value(4)));
  EXPECT_TRUE(LSOManager::get("never").isUndefined());
  EXPECT_FALSE(LSOManager::has("never"));
  LSOManager::put("empty", Value());
  EXPECT_TRUE(LSOManager::has("empty"));
  LSOManager::put(7, "seven");  // keys by their text
  EXPECT_EQ(LSOManager::get("7").toString(), "seven");

  // A change made behind the manager's back goes out with the next save, even that of a del
  // of an absent key.
  LSOManager::dbObj()->set("diamond", 30);
  EXPECT_TRUE(LSOManager::del("never"));
  EXPECT_TRUE(LSOManager::del("7"));
  restart();
  EXPECT_TRUE(host::strictEquals(LSOManager::get("diamond"), Value(30)));
  EXPECT_TRUE(host::strictEquals(LSOManager::get("token"), Value(4)));
  EXPECT_TRUE(LSOManager::has("empty"));
  EXPECT_FALSE(LSOManager::has("7"));
}

// The game's keyed map: a class whose state is its read-write "map".
class KeyedMap : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info(
        "test::KeyedMap", &Object::staticClassInfo(), host::ClassKind::Sealed,
        [](host::PropertyTable& t) { t.add("map", &KeyedMap::map, &KeyedMap::setMap); });
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
  host::Ref<host::PlainObject> map() const { return mMap; }
  void setMap(host::Ref<host::PlainObject> map) { mMap = std::move(map); }

 private:
  host::Ref<host::PlainObject> mMap = host::make<host::PlainObject>();
};

TEST_F(LSOManagerTest, ValuesComeBackWithTheirTypesOnTheNextRun) {
  auto formation = host::make<KeyedMap>();
  formation->map()->set("101", 2);
  const std::pair<const char*, Value> values[] = {
      {"tarnholt", true},         {"token", 5},
      {"last_give_token", 1.5e9}, {"nodeStars", "1-3,2-1"},
      {"soundOn", false},         {"uintKey", 4000000000u},
      {"nullKey", nullptr},       {"list", host::Array::of({1, "two", 3.5})},
  };
  for (const auto& [key, value] : values) LSOManager::put(key, value);
  LSOManager::put("heroFormation", formation);
  restart();
  for (const auto& [key, value] : values) {
    const Value back = LSOManager::get(key);
    EXPECT_EQ(back.type(), value.type()) << key;
    if (!value.isObject()) {
      EXPECT_TRUE(host::strictEquals(back, value)) << key;
    }
  }
  auto list = LSOManager::get("list").as<host::Array>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->at(0).type(), host::ValueType::Int);
  EXPECT_EQ(list->join(), "1,two,3.5");
  auto keyed = LSOManager::get("heroFormation").as<host::PlainObject>();
  ASSERT_TRUE(keyed);
  auto map = keyed->get("map").as<host::PlainObject>();
  ASSERT_TRUE(map);
  EXPECT_TRUE(host::strictEquals(map->get("101"), Value(2)));
}

// A stored list holding itself (a damaged or edited save) comes back holding itself; replaced by
// a save or removed, it is let go of instead of staying in memory.
TEST_F(LSOManagerTest, AStoredValueHoldingItselfGoesWhenReplacedOrRemoved) {
  std::vector<host::Ref<host::Array>> loops;
  for (const char* key : {"replaced", "removed"}) {
    loops.push_back(host::make<host::Array>());
    loops.back()->push(Value(loops.back()));
    LSOManager::put(key, Value(loops.back()));
  }
  for (const auto& loop : loops) loop->items().clear();  // saved; free the ones in memory
  restart();
  host::Weak<host::Array> replaced = LSOManager::get("replaced").as<host::Array>();
  host::Weak<host::Array> removed = LSOManager::get("removed").as<host::Array>();
  ASSERT_FALSE(replaced.expired());
  ASSERT_EQ(replaced.get()->at(0).objectPointer(), replaced.get());
  ASSERT_FALSE(removed.expired());
  {
    // Held by the caller that replaces it, as the login holds what it mends: it goes once that
    // holder lets go and the store saves again.
    const Value held = LSOManager::get("replaced");
    LSOManager::putAll({{"replaced", Value(1)}});
    EXPECT_FALSE(replaced.expired());
  }
  LSOManager::del("removed");
  EXPECT_TRUE(replaced.expired());
  EXPECT_TRUE(removed.expired());
  restart();
  EXPECT_TRUE(host::strictEquals(LSOManager::get("replaced"), Value(1)));
  EXPECT_FALSE(LSOManager::has("removed"));
}

TEST_F(LSOManagerTest, APendingFlushSavesAgainOnSuccessAndOnlyLogsAFailure) {
  for (std::string_view code : {SharedObject::FLUSH_SUCCESS, SharedObject::FLUSH_FAILED}) {
    SCOPED_TRACE(code);
    restart();
    host::TraceCapture trace;
    SharedObject::answerNextFlushPendingForTests(std::string(code));
    LSOManager::put("key", 1);
    ASSERT_TRUE(LSOManager::pendingObj());
    EXPECT_TRUE(LSOManager::shareObj()->hasEventListener("netStatus"));
    // A save made after the status takes this answer, which shows whether one was made.
    SharedObject::answerNextFlushPendingForTests(std::string(code));
    LSOManager::shareObj()->finishPendingFlushForTests();
    const bool success = code == SharedObject::FLUSH_SUCCESS;
    EXPECT_EQ(LSOManager::shareObj()->hasEventListener("netStatus"), success);
    EXPECT_EQ(static_cast<bool>(LSOManager::pendingObj()), !success);
    if (success) {
      EXPECT_TRUE(trace.lines().empty());
    } else {
      EXPECT_EQ(trace.lines(), std::vector<std::string>{"SharedObject.Flush.Failed"});
    }
  }
}

TEST_F(LSOManagerTest, WhileTheStoreCannotBeOpenedOneMapServesAndEachSaveRetries) {
  host::TraceCapture trace;
  LSOManager::NAME = "no good";  // refused by the store
  LSOManager::put("token", 3);
  LSOManager::put("diamond", 10);
  EXPECT_TRUE(host::strictEquals(LSOManager::get("token"), Value(3)));
  EXPECT_FALSE(LSOManager::shareObj());
  ASSERT_EQ(trace.lines().size(), 2u);
  EXPECT_EQ(trace.lines()[0].rfind("LSOManager.saveSo\n", 0), 0u);

  LSOManager::NAME = "LSODB";
  LSOManager::put("token", 2);
  EXPECT_TRUE(LSOManager::shareObj());
  EXPECT_EQ(trace.lines().size(), 2u);
  restart();
  EXPECT_TRUE(host::strictEquals(LSOManager::get("token"), Value(2)));
  EXPECT_TRUE(host::strictEquals(LSOManager::get("diamond"), Value(10)));
}

TEST_F(LSOManagerTest, AFailedSaveIsLoggedWithThePathAndTheValueGoesOutWithTheNextOne) {
  const std::string blocked = folder / "blocked";
  std::ofstream(blocked) << "a file where the data folder should be";
  SharedObject::setDataFolder(blocked);
  host::TraceCapture trace;
  LSOManager::put("pass", 4);
  ASSERT_EQ(trace.lines().size(), 1u);
  const std::string& line = trace.lines()[0];
  EXPECT_EQ(line.rfind("LSOManager.saveSo\nError: Cannot write the shared object " + blocked +
                           "/LSODB.db: cannot make the folder " + blocked,
                       0),
            0u)
      << line;
  EXPECT_TRUE(host::strictEquals(LSOManager::get("pass"), Value(4)));

  std::filesystem::remove(blocked);
  LSOManager::put("soundOn", true);
  EXPECT_EQ(trace.lines().size(), 1u);
  restart();
  SharedObject::setDataFolder(blocked);
  EXPECT_TRUE(host::strictEquals(LSOManager::get("pass"), Value(4)));
  EXPECT_TRUE(LSOManager::get("soundOn").toBoolean());
}

// Runs step(i) for i = from, from + 1, … in a child process that reports each step that
// returned, kills it at a random moment once it is under way and answers the last step
// reported (-1 when the child could not be run as planned).
int32_t runUntilKilled(int32_t from, const std::function<void(int32_t)>& step,
                       std::mt19937& random) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(pipeFds[0]);
    try {
      for (int32_t i = from;; ++i) {
        step(i);
        if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    } catch (...) {
      _exit(1);
    }
  }
  close(pipeFds[1]);
  int32_t acknowledged = -1;
  int32_t value = 0;
  if (read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
  usleep(random() % 50000);
  kill(child, SIGKILL);
  while (read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? acknowledged : -1;
}

// A child process puts in a loop and reports each put that returned; it is killed at a random
// moment, and the next run must find every reported put.
TEST_F(LSOManagerTest, EveryAcknowledgedPutSurvivesAKillAtAnyMoment) {
  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed() + 21);
  int32_t acknowledged = 0;
  for (int round = 0; round < 6; ++round) {
    acknowledged = runUntilKilled(
        acknowledged + 1, [](int32_t i) { LSOManager::put("k" + std::to_string(i), i); }, random);
    ASSERT_GT(acknowledged, 0) << "the child ended by itself or never put";
    restart();
    for (int32_t i = 1; i <= acknowledged; ++i) {
      const Value v = LSOManager::get("k" + std::to_string(i));
      ASSERT_EQ(v.type(), host::ValueType::Int) << "put " << i << " of " << acknowledged;
      ASSERT_EQ(v.toInt32(), i);
    }
    restart();
  }
}

TEST_F(LSOManagerTest, EntriesPutTogetherLandTogetherWhateverTheMomentOfAKill) {
  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed() + 25);
  for (int round = 0; round < 3; ++round) {
    const int32_t acknowledged = runUntilKilled(
        1,
        [](int32_t i) {
          LSOManager::putAll({{"token", i}, {"diamond", -i}, {"n" + std::to_string(i), i}});
        },
        random);
    ASSERT_GT(acknowledged, 0) << "the child ended by itself or never put";
    restart();
    const int32_t token = LSOManager::get("token").toInt32();
    EXPECT_GE(token, acknowledged);
    EXPECT_EQ(LSOManager::get("diamond").toInt32(), -token);
    EXPECT_TRUE(LSOManager::has("n" + std::to_string(token)));
    EXPECT_FALSE(LSOManager::has("n" + std::to_string(token + 1)));
    for (const std::string& key : LSOManager::dbObj()->keys()) LSOManager::del(key);
    restart();
  }
}

}  // namespace
}  // namespace tovan::util
