#include "com/quillmoth/ui/task/TaskPopup.h"

#include <algorithm>

#include "com/quillmoth/manager/DataMgr.h"

namespace com::quillmoth::ui::task {

namespace {

int32_t& count() {
  static int32_t newTasks = 0;
  return newTasks;
}

}  // namespace

int32_t TaskPopup::newTaskNum() { return count(); }

void TaskPopup::setNewTaskNum(int32_t value) {
  count() = std::max(value, 0);
  manager::DataMgr::get().store().put("newTaskNum", count());
}

void TaskPopup::resetForTests() { count() = 0; }

}  // namespace com::quillmoth::ui::task
