// One enemy kind.
#pragma once

#include <string>

#include "host/core/Object.h"

namespace com::quillmoth::data::vo {

class SoliderVo : public host::Object {
 public:
  int32_t soliderId = 0;
  // Prefix of its animation textures.
  std::string sourceId;
  std::string soliderName;
  int32_t unlockNeed = 0;
  std::string unlockPrice;
  int32_t nextLevelId = 0;
  int32_t hp = 0;
  int32_t damage = 0;
  int32_t defense = 0;
  int32_t attribute = 0;
  int32_t attSpeed = 0;
  // Hundredths of a point per frame.
  int32_t walkSpeed = 0;
  std::string price;
  int32_t damageType = 0;
  int32_t damageRange = 0;
  std::string bulletIcon;
  int32_t footx = 0;
  int32_t footy = 0;
  int32_t chestx = 0;
  int32_t chesty = 0;
  int32_t headY = 0;
  int32_t skillNum = 0;
  // Monster kind: its special behaviour in battle.
  int32_t type = 0;
  int32_t skillvaule = 0;
  std::string skilldesc;
};

}  // namespace com::quillmoth::data::vo
