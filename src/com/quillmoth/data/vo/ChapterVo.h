// One chapter: its title, the skill types of its three chests and its levels.
#pragma once

#include <string>
#include <vector>

#include "host/core/Object.h"

namespace com::quillmoth::data::vo {

class ChapterVo : public host::Object {
 public:
  int32_t chapterId = 0;
  std::string chapterName;
  // Skill types given by the chests at 15, 30 and 45 stars, one per text.
  std::vector<std::string> stars15;
  std::vector<std::string> stars30;
  std::vector<std::string> stars45;
  std::vector<std::string> levelid;
};

}  // namespace com::quillmoth::data::vo
