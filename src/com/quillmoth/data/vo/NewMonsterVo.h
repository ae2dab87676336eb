// A new enemy kind introduced at a level.
#pragma once

#include "host/core/Object.h"

namespace com::quillmoth::data::vo {

class NewMonsterVo : public host::Object {
 public:
  int32_t levelid = 0;
  int32_t soliderid = 0;
};

}  // namespace com::quillmoth::data::vo
