// The tasks popup. For now it holds the static count of new tasks (the task
// badge), which the local game service and the result popup raise and lower.
#pragma once

#include <cstdint>

namespace com::quillmoth::ui::task {

class TaskPopup {
 public:
  // The count of new tasks; the setter keeps it at 0 or more and saves
  // "newTaskNum".
  static int32_t newTaskNum();
  static void setNewTaskNum(int32_t value);

  // internal:
  static void resetForTests();
};

}  // namespace com::quillmoth::ui::task
