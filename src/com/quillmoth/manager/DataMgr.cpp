/*
 * Holds the player's state in memory together with the store behind it. The setters that send an
 * event change the value first, so listeners read the new state. The game's clock rests on a wall
 * time and an uptime taken at the same moment.
 */
#include "com/quillmoth/manager/DataMgr.h"

#include <algorithm>

#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/utils/GameClock.h"
#include "engine/events/Event.h"

namespace com::quillmoth::manager {

namespace {

host::Ref<DataMgr>& theDataMgr() {
  static host::Ref<DataMgr> dataMgr;
  return dataMgr;
}

}  // namespace

DataMgr& DataMgr::get() {
  if (!theDataMgr()) theDataMgr() = host::make<DataMgr>();
  return *theDataMgr();
}

DataMgr::DataMgr()
    : chapterData(host::make<userData::ChapterData>()),
      currEnemyFormation(host::make<userData::EnemyFormationData>()),
      blockFormation(host::make<userData::BlockData>()),
      _userData(host::make<userData::UserData>()),
      _store(std::make_shared<PlayerStore>()) {}

void DataMgr::setUserData(const host::Ref<userData::UserData>& value) {
  _userData = value;
  game::S_GameInfo::dispatcher()->dispatchEvent(
      host::make<engine::events::Event>(game::S_GameInfo::INFO_UPDATE));
}

void DataMgr::setTaskNum(int32_t value) {
  _taskNum = std::max(value, 0);
  _store->put("taskNum", _taskNum);
  game::S_GameInfo::dispatcher()->dispatchEvent(
      host::make<engine::events::Event>(game::S_GameInfo::INFO_UPDATE));
}

double DataMgr::getServerTime() const {
  // Uptime is in milliseconds: a login time of 1000 at uptime 5000 reads 1002.5 at uptime 7500.
  return _serverTime + (utils::GameClock::current().uptimeMs() - _serverTimeUptimeMs) * 0.001;
}

void DataMgr::setServerTime(double serverTime) {
  _serverTime = serverTime;
  _serverTimeUptimeMs = utils::GameClock::current().uptimeMs();
}

void DataMgr::setStore(std::shared_ptr<PlayerStore> store) {
  // Null gives a fresh store, so store() can dereference without a check.
  _store = store ? std::move(store) : std::make_shared<PlayerStore>();
}

void DataMgr::resetForTests() { theDataMgr() = nullptr; }

}  // namespace com::quillmoth::manager
