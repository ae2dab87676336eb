// The player's currencies, stamina and skills in memory. Owned by DataMgr,
// filled at login. The setters tell the game's hub ("infoUpdate",
// "skillNumUpdate"); the only store write among them is the stamina clock of
// the token setter.
#pragma once

#include <cstdint>
#include <map>

#include "com/quillmoth/data/vo/SkillVo.h"
#include "host/core/Object.h"
#include "host/core/Value.h"

namespace com::quillmoth::userData {

class UserData : public host::Object {
 public:
  // The record of the player's level of a skill type (1-11), null when never set.
  host::Ref<data::vo::SkillVo> getSkillVoByType(int32_t type) const;
  // The table's record of that type and level (null when the table has none);
  // no store write, no event.
  void setSkillLevel(int32_t type, int32_t level);

  // Premium currency; the setter keeps it at 0 or more and sends "infoUpdate".
  int32_t diamond() const { return _diamond; }
  void setDiamond(int32_t value);
  // Stamina; the setter keeps it at 0 or more, sends "infoUpdate", then starts
  // or stops the stamina clock (NetManager).
  int32_t token() const { return _token; }
  void setToken(int32_t value);

  // Uses owned of a consumable skill (1-6); 0 when none.
  int32_t getSkillNum(int32_t type) const;
  // One use: the count drops by one (never below 0) and is saved, "skillNumUpdate"
  // goes out, and the use counts toward tasks, all in one save.
  void useSkill(int32_t type);
  // More uses (never below 0 in sum); "skillNumUpdate"; callers save the count.
  void addSkill(int32_t type, int32_t addnum);

  // Takes "diamond", "token" and "skillNum1" … "skillNum6" of a plain object as
  // they are: no setters, no events.
  void initDatas(const host::Value& data);

 private:
  int32_t _diamond = 0;
  int32_t _token = 0;
  std::map<int32_t, host::Ref<data::vo::SkillVo>> _skillDict;
  std::map<int32_t, int32_t> _skillNumDict;
};

}  // namespace com::quillmoth::userData
