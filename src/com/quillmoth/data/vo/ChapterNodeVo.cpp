/*
 * Selects one of three stored rewards by star count; 0 stars also gets threereward.
 */
#include "com/quillmoth/data/vo/ChapterNodeVo.h"

namespace com::quillmoth::data::vo {

int32_t ChapterNodeVo::getRewardByStar(int32_t starNum) const {
  if (starNum == 2) return tworeward;
  if (starNum == 1) return onereward;
  return threereward;
}

}  // namespace com::quillmoth::data::vo
