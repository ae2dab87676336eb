/*
 * Writes a task to the trace log as one line, its fields separated by two spaces; reward is
 * already text and needs no conversion.
 */
#include "com/quillmoth/data/vo/TaskVo.h"

#include "host/core/Trace.h"

namespace com::quillmoth::data::vo {

void TaskVo::traceInfor() const {
  const char* gap = "  ";
  host::traceLine("完成任务信息-------" + std::to_string(id) + gap + std::to_string(level) + gap +
                  std::to_string(time) + gap + std::to_string(next) + gap +
                  std::to_string(tasktype) + gap + std::to_string(object) + gap +
                  std::to_string(num) + gap + std::to_string(caiyu) + gap + reward);
}

}  // namespace com::quillmoth::data::vo
