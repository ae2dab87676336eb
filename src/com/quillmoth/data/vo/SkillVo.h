// One level of one player skill: types 1-6 are the consumable skills, 7 the
// fences, 8-11 the four grid elements.
#pragma once

#include <string>

#include "host/core/Object.h"

namespace com::quillmoth::data::vo {

class SkillVo : public host::Object {
 public:
  int32_t skillId = 0;
  int32_t skillType = 0;
  std::string skillName;
  int32_t skillLevel = 0;
  int32_t skillIcon = 0;
  int32_t skillcd = 0;
  // The skill's strength at this level.
  int32_t value = 0;
  int32_t upgradeprice = 0;
  // skillId of the next level.
  int32_t nextId = 0;
  std::string skilldesc;
};

}  // namespace com::quillmoth::data::vo
