// One enemy of a wave.
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace com::quillmoth::userData::vo {

class FormationDataVo : public host::Object {
 public:
  int32_t waveId = 0;
  // Soldier id.
  int32_t id = 0;
  // Column 0-7 it walks down.
  int32_t x = 0;
  // Row of its start above the screen (y = row × -80).
  int32_t y = 0;
};

}  // namespace com::quillmoth::userData::vo
