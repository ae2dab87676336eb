// Fuzz target: the player's save as the game reads it at login. The input is the store's whole
// map in the local store's value encoding (the keys and values a damaged or edited save file
// gives back); the login reads it over small tables and a fixed clock. Whatever it holds, the
// login ends, and what it leaves in the store reads the same at a second login.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Expect.h"
#include "StoredValue.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/ConfigArchive.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/utils/GameClock.h"
#include "host/core/Error.h"
#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "host/ext/FakeServices.h"
#include "host/ext/Services.h"
#include "host/utils/ByteArray.h"
#include "host/utils/DroppedValues.h"

namespace {
using namespace com::quillmoth;

// The store as a map in memory: every put lands at once, and lets go of the value it replaces
// as the local store does.
class MapStore : public manager::PlayerStore {
 public:
  explicit MapStore(host::Ref<host::PlainObject> map) : mMap(std::move(map)) {}
  host::Value get(const std::string& key) const override { return mMap->get(key); }
  bool has(const std::string& key) const override { return mMap->has(key); }
  void put(const std::string& key, const host::Value& value) override {
    const host::Value old = mMap->get(key);
    mMap->set(key, value);
    mDropped.drop(old);
  }

 protected:
  void save(const std::vector<std::pair<std::string, host::Value>>&) override {}

 private:
  host::Ref<host::PlainObject> mMap;
  host::utils::DroppedValues mDropped;
};

// 2026-12-17 09:00 UTC, dates in UTC.
class FixedClock : public utils::GameClock {
 public:
  double wallMs() const override { return 1797498000e3; }
  double uptimeMs() const override { return 0; }
  utils::LocalDate localDate(double ms) const override {
    const auto seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
  }
};

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string skills = "<skill_otc>";
  for (int type = 1; type <= 11; ++type) {
    for (int level = 1; level <= 3; ++level) {
      skills += "<s skillid='" + std::to_string(type * 100 + level) + "' skilltype='" +
                std::to_string(type) + "' skilllevel='" + std::to_string(level) +
                "' value='1' upgradeprice='20'/>";
    }
  }
  skills += "</skill_otc>";
  static data::XmlTables tables;
  data::ConfigArchive::registerFiles(
      {{"skill_otc.xml", skills},
       {"task.xml",
        "<task><k id='1' level='0' next='0' tasktype='2' object='-1' num='3' caiyu='10'/>"
        "<k id='2' level='0' next='4' tasktype='1' object='1' num='5' caiyu='10'/>"
        "<k id='3' level='0' next='0' tasktype='4' object='1' num='2' caiyu='10'/>"
        "<k id='4' level='0' next='0' tasktype='1' object='1' num='10' caiyu='30'/></task>"},
       {"soldier.xml", "<soldier><m soliderid='1' animationfile='R1'/></soldier>"}},
      tables);
  data::BaseConfig::get().init(tables.lookup());
  utils::GameClock::set(std::make_shared<FixedClock>());
  host::ext::Services::installFake(nullptr);
}

void login(const host::Ref<host::PlainObject>& map) {
  manager::DataMgr::get().setStore(std::make_shared<MapStore>(map));
  bool answered = false;
  manager::NetManager::get().login(false, host::Function([&](bool ok) { answered = ok; }));
  expect(answered, "the login answers");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpOnce();
  host::utils::ByteArray input(std::span<const uint8_t>(data, size));
  host::Value stored;
  try {
    stored = input.readObject();
  } catch (const host::Error&) {
    return 0;
  }
  const host::Ref<host::PlainObject> map = stored.as<host::PlainObject>();
  if (!map) {
    release(stored);  // a list may hold itself too
    return 0;
  }
  login(map);
  const std::vector<uint8_t> once = encode(host::Value(map));
  login(map);
  expect(encode(host::Value(map)) == once, "a second login finds nothing to mend");
  release(host::Value(map));
  return 0;
}
