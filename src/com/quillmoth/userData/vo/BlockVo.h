// One grid block of a level.
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace com::quillmoth::userData::vo {

class BlockVo : public host::Object {
 public:
  // Grid column and row.
  int32_t x = 0;
  int32_t y = 0;
  // The grid element shows the texture "block" + asset.
  int32_t asset = 0;
  // The level the block belongs to.
  int32_t chapterNode = 0;
};

}  // namespace com::quillmoth::userData::vo
