// One level of a chapter with the premium currency its wins pay.
#pragma once

#include <string>

#include "host/core/Object.h"

namespace com::quillmoth::data::vo {

class ChapterNodeVo : public host::Object {
 public:
  int32_t levelId = 0;
  int32_t chapterId = 0;
  int32_t onereward = 0;
  int32_t tworeward = 0;
  int32_t threereward = 0;
  int32_t reward = 0;
  std::string levelName;

  // tworeward for 2 stars, onereward for 1, threereward for any other count.
  int32_t getRewardByStar(int32_t starNum) const;
};

}  // namespace com::quillmoth::data::vo
