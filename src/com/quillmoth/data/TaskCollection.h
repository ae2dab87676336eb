// The "task" table: the tasks, by task id.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/data/BaseCollection.h"
#include "com/quillmoth/data/vo/TaskVo.h"

namespace com::quillmoth::data {

class TaskCollection : public BaseCollection {
 public:
  // Adds every record of the table (null: none) under its key; a later record
  // with the same key replaces the earlier one.
  void iniData(const host::Ref<host::XML>& table);
  host::Ref<vo::TaskVo> getItemById(int32_t id) const;

  const char* collectionName() const override { return "TaskCollection"; }
};

}  // namespace com::quillmoth::data
