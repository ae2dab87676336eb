// The run trace of the game service's saves: one line per save, after it, under the outermost
// operation's name, nothing for an operation that did not land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/utils/RunTrace.h"

namespace playertest {
namespace {

using com::quillmoth::manager::PlayerStore;
using com::quillmoth::utils::RunTrace;
using Lines = std::vector<std::string>;

class RunTraceTest : public PlayerTest {
 protected:
  RunTraceTest() {
    RunTrace::setSink([this](std::string_view line) {
      // What the store holds when the line is written.
      lines.push_back(std::string(line) + " | diamond " + LSOManager::get("diamond").toString());
    });
  }
  ~RunTraceTest() override { RunTrace::setSink(nullptr); }
  Lines lines;
};

TEST_F(RunTraceTest, EachSaveIsTracedOnceItIsStored) {
  PlayerStore store;
  {
    PlayerStore::Batch outer(store, "shopBuy");
    store.put("diamond", 70);
    {
      PlayerStore::Batch inner(store, "updateTaskData");
      store.put("taskNum", 2);
      inner.commit();
    }
    store.put("date", "2026\"12\\17");
    outer.commit();
  }
  {
    PlayerStore::Batch dropped(store, "missionStart");  // an error part-way: no commit
    store.put("diamond", 1);
  }
  store.put("soundOn", false);
  EXPECT_EQ(lines,
            (Lines{"commit shopBuy diamond=70 taskNum=2 date=\"2026\\\"12\\\\17\" | diamond 70",
                   "commit put soundOn=false | diamond 70"}));
}

// Keyed maps show their entries, so that a line can be checked against the store read back.
TEST_F(RunTraceTest, KeyedMapsAreWrittenWithTheirEntries) {
  auto tasks = host::make<com::quillmoth::components::utils::HashMap>();
  tasks->put(1, 0);
  tasks->put(3, 1);
  auto kills = host::make<com::quillmoth::components::utils::HashMap>();
  PlayerStore store;
  {
    PlayerStore::Batch batch(store, "updateTaskData");
    store.put("taskGetFormation", host::Value(tasks));
    store.put("solderFormation", host::Value(kills));
    batch.commit();
  }
  EXPECT_EQ(lines, (Lines{"commit updateTaskData taskGetFormation={1:0,3:1} solderFormation={} "
                          "| diamond undefined"}));
}

TEST_F(RunTraceTest, TheServicesOperationsAreNamed) {
  login();
  lines.clear();
  bool ok = false;
  service().shopBuy("shop", 1, 0, 1, host::Function([&ok](bool answer) { ok = answer; }));
  ASSERT_TRUE(ok);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("commit shopBuy ")) << lines.back();
}

}  // namespace
}  // namespace playertest
