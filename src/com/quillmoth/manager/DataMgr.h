// The player's state in memory for the whole run: stamina settings and clock,
// frontier and stars (ChapterData), currencies and skills (UserData), the task
// and progress maps, the level being played with its layouts, and the game's
// clock. The local game service (NetManager) fills it at login and keeps it in
// step with the store, which it reaches through store().
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/userData/BlockData.h"
#include "com/quillmoth/userData/ChapterData.h"
#include "com/quillmoth/userData/EnemyFormationData.h"
#include "com/quillmoth/userData/UserData.h"
#include "host/core/Object.h"

namespace com::quillmoth::manager {

class DataMgr : public host::Object {
 public:
  // The single instance, made on first use.
  static DataMgr& get();

  const host::Ref<userData::UserData>& userData() const { return _userData; }
  // Replaces the player data and sends "infoUpdate".
  void setUserData(const host::Ref<userData::UserData>& value);

  // Stamina limit and recovery period (seconds), loaded at login.
  int32_t token_limit = 0;
  int32_t token_recover = 0;
  // Start of the current recovery period, seconds since 1970; 0 while stamina
  // is at or above the limit. The same value as the store's "last_give_token".
  double token_last_change_time = std::numeric_limits<double>::quiet_NaN();

  host::Ref<userData::ChapterData> chapterData;
  // The level being played.
  int32_t currSelectedNode = 0;
  host::Ref<userData::EnemyFormationData> currEnemyFormation;
  host::Ref<userData::BlockData> blockFormation;

  // Task id → 0 open / 1 done and not claimed; progress by soldier id, by
  // consumable skill type and by element type. Set at login.
  host::Ref<components::utils::HashMap> taskGetFormationHM;
  host::Ref<components::utils::HashMap> solderFormationHM;
  host::Ref<components::utils::HashMap> skillFormationHM;
  host::Ref<components::utils::HashMap> heroFormationHM;

  // The number of tasks held (the top bar's bubble). The setter keeps it at 0
  // or more, saves "taskNum" and sends "infoUpdate".
  int32_t taskNum() const { return _taskNum; }
  void setTaskNum(int32_t value);

  // The game's clock in seconds since 1970: the wall clock read at login moved
  // on by the time the game has run since then, so a wall clock set back or
  // forward while the game runs changes nothing. Not a number before login.
  double getServerTime() const;
  // The wall clock at login, in seconds; the run time is counted from here.
  void setServerTime(double serverTime);

  // internal:
  DataMgr();
  PlayerStore& store() { return *_store; }
  void setStore(std::shared_ptr<PlayerStore> store);
  static void resetForTests();

 private:
  host::Ref<userData::UserData> _userData;
  double _serverTime = std::numeric_limits<double>::quiet_NaN();
  double _serverTimeUptimeMs = 0;
  int32_t _taskNum = 0;
  std::shared_ptr<PlayerStore> _store;
};

}  // namespace com::quillmoth::manager
