// One LSOManager::put on a store that holds the game's keys, with the two costs it is made of
// as references: encoding the map (ObjectEncoding) and a bare durable SQLite commit of the same
// bytes (write-ahead log, synchronous=FULL). The store lives in a fresh temporary folder. Each
// case also gives the heap its workload takes (held_MB, heap_peak_MB: bench::WorkloadMemory;
// SQLite's own blocks come from malloc and are not in it).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/core/PlainObject.h"
#include "host/net/SharedObject.h"
#include "host/utils/ObjectEncoding.h"
#include "tovan/util/LSOManager.h"

#include "WorkloadMemory.h"

namespace {

using host::Value;
using tovan::util::LSOManager;

std::string makeFolder() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/store-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

host::Ref<host::PlainObject> keyedMap(int entries) {
  auto wrapper = host::make<host::PlainObject>();
  auto map = host::make<host::PlainObject>();
  for (int i = 0; i < entries; ++i) map->set(std::to_string(1000 + i), i % 4);
  wrapper->set("map", map);
  return wrapper;
}

// The keys the game keeps, with values of their usual size.
void fillGameKeys() {
  LSOManager::put("tarnholt", true);
  LSOManager::put("last_give_token", 1.7e9);
  LSOManager::put("token_limit", 5);
  LSOManager::put("token_recover", 600);
  LSOManager::put("token", 5);
  LSOManager::put("diamond", 1200);
  LSOManager::put("hotChapterNodeId", 47);
  std::string stars;
  for (int i = 1; i <= 105; ++i) stars += std::to_string(i) + "-3,";
  LSOManager::put("nodeStars", stars);
  LSOManager::put("rewarded", ",c_b,c_1,c_2,c_3,c_4,c_5");
  for (int i = 1; i <= 6; ++i) LSOManager::put("skillNum" + std::to_string(i), 3);
  for (int i = 1; i <= 11; ++i) LSOManager::put("skill" + std::to_string(i), 4);
  LSOManager::put("date", "20261217");
  LSOManager::put("dayDiamondCount3", 2);
  LSOManager::put("dailyReward", 5);
  LSOManager::put("dailyRewardGet", 1);
  LSOManager::put("taskGetFormation", keyedMap(30));
  LSOManager::put("solderFormation", keyedMap(40));
  LSOManager::put("skillFormation", keyedMap(11));
  LSOManager::put("heroFormation", keyedMap(4));
  LSOManager::put("taskNum", 3);
  LSOManager::put("newTaskNum", 3);
  LSOManager::put("pass", 0);
  LSOManager::put("soundOn", true);
  LSOManager::put("tutorial1", true);
}

// The store of the game's keys in a fresh folder, for the length of one benchmark.
struct GameStore {
  GameStore() : folder(makeFolder()) {
    host::net::SharedObject::setDataFolder(folder);
    fillGameKeys();
  }
  ~GameStore() {
    LSOManager::resetForTests();
    host::net::SharedObject::resetForTests();
    std::filesystem::remove_all(folder);
  }
  std::vector<uint8_t> encoded() const {
    std::vector<uint8_t> bytes;
    host::utils::ObjectEncoding::write(Value(LSOManager::dbObj()), bytes);
    return bytes;
  }
  std::string folder;
};

void BM_Put(benchmark::State& state) {
  bench::WorkloadMemory memory;
  GameStore store;
  int32_t diamond = 0;
  for (auto _ : state) LSOManager::put("diamond", ++diamond);
  memory.reportTo(state);
}
BENCHMARK(BM_Put)->Unit(benchmark::kMicrosecond);

void BM_EncodeOnly(benchmark::State& state) {
  bench::WorkloadMemory memory;
  GameStore store;
  size_t size = 0;
  for (auto _ : state) {
    auto bytes = store.encoded();
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
  memory.reportTo(state);
}
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMicrosecond);

void BM_BareCommit(benchmark::State& state) {
  bench::WorkloadMemory memory;
  GameStore store;
  const std::vector<uint8_t> bytes = store.encoded();
  sqlite3* db = nullptr;
  sqlite3_open((store.folder + "/bare.db").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
               "CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB)",
               nullptr, nullptr, nullptr);
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t (id, data) VALUES (1, ?)", -1, &stmt, nullptr);
    sqlite3_bind_blob(stmt, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  memory.reportTo(state);
  sqlite3_close(db);
}
BENCHMARK(BM_BareCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
