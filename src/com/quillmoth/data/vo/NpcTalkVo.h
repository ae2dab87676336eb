// One line of character talk before a level.
#pragma once

#include <string>

#include "host/core/Object.h"

namespace com::quillmoth::data::vo {

class NpcTalkVo : public host::Object {
 public:
  uint32_t level = 0;
  // The speaking character.
  uint32_t npc = 0;
  std::string name;
  std::string msg;
};

}  // namespace com::quillmoth::data::vo
