// The "levelchapter" table: the chapters, by chapter id.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/data/BaseCollection.h"
#include "com/quillmoth/data/vo/ChapterVo.h"

namespace com::quillmoth::data {

class ChapterCollection : public BaseCollection {
 public:
  // Adds every record of the table (null: none) under its key; a later record
  // with the same key replaces the earlier one.
  void initData(const host::Ref<host::XML>& table);
  host::Ref<vo::ChapterVo> getItemById(int32_t id) const;

  const char* collectionName() const override { return "ChapterCollection"; }
};

}  // namespace com::quillmoth::data
