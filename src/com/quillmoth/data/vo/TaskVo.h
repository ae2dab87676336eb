// One task.
#pragma once

#include <string>

#include "host/core/Object.h"

namespace com::quillmoth::data::vo {

class TaskVo : public host::Object {
 public:
  int32_t id = 0;
  // The level whose first win adds this task.
  int32_t level = 0;
  int32_t time = 0;
  // Follow-up task added on completion; 0 for none.
  int32_t next = 0;
  // 1 kill soldiers, 2 win levels, 3 remove elements, 4 use skills.
  int32_t tasktype = 0;
  // Soldier id, element or skill type, or -1 for any level.
  int32_t object = 0;
  int32_t num = 0;
  // Premium currency paid when claimed.
  int32_t caiyu = 0;
  std::string reward;

  // One debug log line with every field.
  void traceInfor() const;
};

}  // namespace com::quillmoth::data::vo
