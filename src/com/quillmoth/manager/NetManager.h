// The local game service: every rule that changes the player's progress. It has
// the shape of a game server's client (operations answer through a callback)
// but works on the local store and the memory copy in DataMgr only.
//
// Each operation reads and validates its keys, writes them in one save (a
// kill at any moment leaves the store wholly before or wholly after it) and
// then updates the memory copy through the setters. Stamina has one period
// start, shared by the store and memory, on the game's clock
// (DataMgr::getServerTime).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/quillmoth/data/vo/TaskVo.h"
#include "com/quillmoth/manager/BattleAssets.h"
#include "host/core/Function.h"
#include "host/core/Object.h"

namespace com::quillmoth::components::utils {
class HashMap;
}

namespace com::quillmoth::manager {

class NetManager : public host::Object {
 public:
  // The single instance, made on first use.
  static NetManager& get();
  // Use get(); a second instance throws "ConnectManager 不能被重复实例化".
  NetManager();
  ~NetManager() override;

  // Prepares the store and the memory copy (first-run defaults, a new day,
  // stamina that came back while the game was closed) and answers true.
  // Values of the wrong type or out of range read as their first-run values.
  void login(bool firstTime, const host::Function& callback);
  // Today's local date as eight digits, "YYYYMMDD".
  std::string getTimeStr() const;
  // Spends a point of stamina and loads the level's battle assets (none for a
  // restart); false without stamina, no answer for an unknown level.
  void missionStart(int32_t missionId, const host::Function& callback, bool isRestart);
  // The end of DataMgr::currSelectedNode: 0 stars lost, 1-3 won.
  void missionComplete(int32_t star, const host::Function& callback);
  // Grants a chest's skills; false for a chest already opened or one whose
  // chapter has fewer than 15, 30 or 45 stars.
  void openChapterBox(int32_t chapterId, int32_t boxIndex, const std::vector<std::string>& skillArr,
                      const host::Function& callback);
  // Saves the uses left of a consumable skill.
  void useSkill(int32_t left, int32_t type);
  // Gives the stamina points that came back by now (the top bar calls it when
  // its countdown ends) and answers true.
  void tokenRecover(const host::Function& callback);
  // "shop" (uses of a consumable skill), "skill" (one level up) or "tili"
  // (stamina) for price premium currency; false for another type, a price
  // above the balance or below 0, a skill without a next level.
  void shopBuy(const std::string& type, int32_t itemType, int32_t price, int32_t num,
               const host::Function& callback);
  // A task event: 1 an enemy destroyed (soldier id), 2 a level won (-1),
  // 3 an element removed (element type), 4 a skill used (skill type).
  void updateTaskData(int32_t type, int32_t objId, int32_t num);
  // Pays a completed rewarded video: answers false, writing nothing, unless
  // 0 < reward <= maximum.
  void videoReward(int32_t reward, int32_t maximum, const host::Function& callback);
  // Pays a completed share 50 premium currency while fewer than three shares
  // were paid today ("shareCount" of the day "shareDate"); answers false,
  // writing nothing, after the third. Only a later local day starts a new count.
  void shareReward(const host::Function& callback);
  // Shares that still pay today: 3 … 0.
  int32_t sharesLeftToday() const;
  // The first open task of that kind and object, in the task map's order.
  host::Ref<data::vo::TaskVo> getTaskByTypeAndId(int32_t type, int32_t obj) const;
  // The progress counters of a task kind in memory (1 soldiers, 3 elements, 4 skills) with
  // their store key; for any other kind null and "pass", the stored count of levels won.
  static std::pair<host::Ref<components::utils::HashMap>, const char*> progressOf(int32_t type);

  // Seconds until the next stamina point comes back, 1 … period; the period
  // while stamina is at or above the limit.
  int32_t tokenSecondsLeft() const;

  // internal:
  // The stamina-clock rule of UserData::setToken.
  void applyTokenClockRule(int32_t token);
  void setBattleAssets(std::shared_ptr<BattleAssets> assets);
  static void resetForTests();

 private:
  // Adds the points of the whole periods that passed (at most up to the limit)
  // and moves the period start on; writes both.
  void catchUpStamina();
  void onActivate();

  std::shared_ptr<BattleAssets> mAssets;
  bool mListening = false;
};

}  // namespace com::quillmoth::manager
