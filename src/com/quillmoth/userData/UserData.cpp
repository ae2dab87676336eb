/*
 * Holds the player's currencies, skill records and skill counts, and announces changes through the
 * game's dispatcher. The setters store the new value before they send the event, so a listener
 * reads the current state. Saving goes through NetManager, while initDatas fills the fields
 * silently.
 */
#include "com/quillmoth/userData/UserData.h"

#include <algorithm>
#include <limits>

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "engine/events/Event.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"

namespace com::quillmoth::userData {

namespace {

void tell(const char* type) {
  game::S_GameInfo::dispatcher()->dispatchEvent(host::make<engine::events::Event>(type));
}

}  // namespace

host::Ref<data::vo::SkillVo> UserData::getSkillVoByType(int32_t type) const {
  auto it = _skillDict.find(type);
  return it == _skillDict.end() ? nullptr : it->second;
}

void UserData::setSkillLevel(int32_t type, int32_t level) {
  // A level the table lacks stores null over the earlier record, so getSkillVoByType then returns
  // null.
  _skillDict[type] =
      data::BaseConfig::get().skillCollection
          ? data::BaseConfig::get().skillCollection->getSkillVoByTypeAndLevel(type, level)
          : nullptr;
}

void UserData::setDiamond(int32_t value) {
  _diamond = std::max(value, 0);
  tell(game::S_GameInfo::INFO_UPDATE);
}

void UserData::setToken(int32_t value) {
  _token = std::max(value, 0);
  tell(game::S_GameInfo::INFO_UPDATE);
  // The clock rule gets the value after clamping, and only once the listeners of the event have
  // run.
  manager::NetManager::get().applyTokenClockRule(_token);
}

int32_t UserData::getSkillNum(int32_t type) const {
  auto it = _skillNumDict.find(type);
  return it == _skillNumDict.end() ? 0 : it->second;
}

void UserData::useSkill(int32_t type) {
  // The batch opens before the count and the task progress are written and is committed after
  // both, so they are saved together.
  manager::PlayerStore::Batch batch(manager::DataMgr::get().store(), "useSkill");
  // With 0 left the count stays 0, yet the event is still sent and the use still counts toward
  // tasks.
  const int32_t left = std::max(getSkillNum(type) - 1, 0);
  _skillNumDict[type] = left;
  manager::NetManager::get().useSkill(left, type);
  tell(game::S_GameInfo::SKILL_NUM_UPDATE);
  manager::NetManager::get().updateTaskData(4, type, 1);
  batch.commit();
}

void UserData::addSkill(int32_t type, int32_t addnum) {
  // The sum is made in 64 bits, so a large addnum is clamped to the 32-bit maximum instead of
  // overflowing.
  const int64_t sum = int64_t{getSkillNum(type)} + addnum;
  _skillNumDict[type] =
      static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
  tell(game::S_GameInfo::SKILL_NUM_UPDATE);
}

void UserData::initDatas(const host::Value& data) {
  auto object = data.as<host::PlainObject>();
  // Thrown before any field is touched, so the earlier values survive data that is no plain
  // object.
  if (!object) throw host::runtime_errors::nullReference();
  _diamond = object->get("diamond").toInt32();
  _token = object->get("token").toInt32();
  for (int32_t i = 1; i <= 6; ++i) {
    _skillNumDict[i] = object->get("skillNum" + std::to_string(i)).toInt32();
  }
}

}  // namespace com::quillmoth::userData
