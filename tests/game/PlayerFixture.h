// A player on a store in a fresh folder, with small tables and a clock the test
// sets: what the player-state and game-service tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/ConfigArchive.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "com/quillmoth/utils/GameClock.h"
#include "host/core/PlainObject.h"
#include "host/desktop/NativeApplication.h"
#include "host/ext/FakeServices.h"
#include "host/ext/Services.h"
#include "host/net/SharedObject.h"
#include "support/TempFolder.h"
#include "tovan/ResetForTests.h"
#include "tovan/util/LSOManager.h"

namespace playertest {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::NetManager;
using com::quillmoth::manager::PlayerStore;
using com::quillmoth::ui::task::TaskPopup;
using host::Value;
using tovan::util::LSOManager;

// 2026-12-17 09:00 UTC, a Thursday; the test clock's dates are UTC dates.
constexpr double kDay = 86400;
constexpr double kThursday = 1797498000;

class TestClock : public com::quillmoth::utils::GameClock {
 public:
  double wallMs() const override { return wallSeconds * 1000; }
  double uptimeMs() const override { return uptimeSeconds * 1000; }
  com::quillmoth::utils::LocalDate localDate(double ms) const override {
    const auto seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
  }
  double wallSeconds = kThursday;
  double uptimeSeconds = 0;
};

// Stands for a kill: the store stops at its n-th put (from 1), before writing it.
struct Killed {};
class KilledAtPut : public PlayerStore {
 public:
  explicit KilledAtPut(int n) : mLeft(n) {}
  void put(const std::string& key, const Value& value) override {
    if (--mLeft == 0) throw Killed{};
    PlayerStore::put(key, value);
  }

 private:
  int mLeft;
};

// Tasks: 1-3 daily (3 wins; 5 kills of soldier 1 then task 4; 2 uses of
// skill 1), 4 (10 kills of soldier 1), 5 (20 removals of element 8, unlocked
// by level 1), 6 (2 more wins, a second open task of kind 2).
inline const char* kTasks = R"(<task>
  <k id="1" level="0" next="0" tasktype="2" object="-1" num="3" caiyu="10"/>
  <k id="2" level="0" next="4" tasktype="1" object="1" num="5" caiyu="10"/>
  <k id="3" level="0" next="0" tasktype="4" object="1" num="2" caiyu="10"/>
  <k id="4" level="0" next="0" tasktype="1" object="1" num="10" caiyu="30"/>
  <k id="5" level="1" next="0" tasktype="3" object="8" num="20" caiyu="30"/>
  <k id="6" level="2" next="0" tasktype="2" object="-1" num="2" caiyu="30"/>
</task>)";

// Soldier 1, which the level layouts name.
inline const char* kSoldiers = R"(<soldier><m soliderid="1" animationfile="R1"/></soldier>)";

inline std::string skillTable() {
  // Every skill type at levels 1-3; upgrades cost 20 per level.
  std::string xml = "<skill_otc>";
  for (int type = 1; type <= 11; ++type) {
    for (int level = 1; level <= 3; ++level) {
      const std::string id = std::to_string(type * 100 + level);
      xml += "<s skillid=\"" + id + "\" skilltype=\"" + std::to_string(type) + "\" skilllevel=\"" +
             std::to_string(level) + "\" value=\"" + std::to_string(level * 10) +
             "\" upgradeprice=\"" + std::to_string(level * 20) + "\"/>";
    }
  }
  return xml + "</skill_otc>";
}

inline std::string levelTable() {
  // Levels 1-31 pay 4, 8 or 12 for 1, 2 or 3 stars.
  std::string xml = "<levelconfig>";
  for (int id = 1; id <= 31; ++id) {
    xml += "<l levelid=\"" + std::to_string(id) + "\" chapterid=\"" +
           std::to_string((id + 14) / 15) +
           "\" onereward=\"4\" tworeward=\"8\" threereward=\"12\"/>";
  }
  return xml + "</levelconfig>";
}

// A value as text with its type: 5 (int), 5.0 (Number), "5", {a: 1, b: [2]}.
inline std::string describe(const Value& v) {
  if (auto map = v.as<host::PlainObject>()) {
    std::string text = "{";
    for (const std::string& key : map->keys()) {
      text += (text.size() > 1 ? ", " : "") + key + ": " + describe(map->get(key));
    }
    return text + "}";
  }
  if (v.isString()) return "\"" + v.toString() + "\"";
  if (v.type() == host::ValueType::Number) return v.toString() + ".0";
  return v.toString();
}

// What the next run finds in the store: every key with its value.
using Snapshot = std::map<std::string, std::string>;

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() { restart(); }
  ~PlayerTest() override {
    reset();
    host::net::SharedObject::resetForTests();
  }

  // The next run of the game on the same folder, before login.
  void restart() {
    reset();
    host::net::SharedObject::resetForTests();
    tovan::resetForTests();
    host::net::SharedObject::setDataFolder(dataDir);
    std::vector<com::quillmoth::data::ArchiveFile> files = {{"skill_otc.xml", skillTable()},
                                                            {"levelconfig.xml", levelTable()},
                                                            {"task.xml", kTasks},
                                                            {"soldier.xml", kSoldiers}};
    com::quillmoth::data::ConfigArchive::registerFiles(files, tables);
    com::quillmoth::data::BaseConfig::get().init(tables.lookup());
    com::quillmoth::utils::GameClock::set(clock);
    services = host::ext::Services::installFake(nullptr);
  }

  // Logs in as the splash does: a first run while the marker is absent.
  void login() {
    const bool first = !LSOManager::has("tarnholt");
    bool answered = false;
    NetManager::get().login(first, host::Function([&](bool ok) { answered = ok; }));
    ASSERT_TRUE(answered);
    if (first) LSOManager::put("tarnholt", true);
  }

  void relogin() {
    restart();
    login();
  }

  Snapshot snapshot() const {
    Snapshot out;
    auto map = LSOManager::dbObj();
    for (const std::string& key : map->keys()) out[key] = describe(map->get(key));
    return out;
  }

  // The store as the next run finds it.
  Snapshot storedSnapshot() {
    restart();
    LSOManager::has("tarnholt");  // opens the store
    return snapshot();
  }

  static int32_t stored(const std::string& key) { return LSOManager::get(key).toInt32(); }
  static DataMgr& data() { return DataMgr::get(); }
  static NetManager& service() { return NetManager::get(); }

  testsupport::TempFolder folder;
  // Where the store lives; a test may move to a fresh folder.
  std::string dataDir = folder.path();
  com::quillmoth::data::XmlTables tables;
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  // The services of the run: the fake, which records every call.
  host::Ref<host::ext::FakeServices> services;
  // The analytics calls recorded, without the service's name.
  std::vector<std::string> analyticsCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : services->calls()) {
      if (call.starts_with("analytics.")) out.push_back(call.substr(10));
    }
    return out;
  }

 private:
  static void reset() {
    com::quillmoth::resetForTests();
    host::desktop::NativeApplication::resetForTests();
  }
};

}  // namespace playertest
