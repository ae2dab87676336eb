// The "levelconfig" table: the levels, by level id.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/data/BaseCollection.h"
#include "com/quillmoth/data/vo/ChapterNodeVo.h"

namespace com::quillmoth::data {

class ChapterNodeCollection : public BaseCollection {
 public:
  // Adds every record of the table (null: none) under its key; a later record
  // with the same key replaces the earlier one.
  void initData(const host::Ref<host::XML>& table);
  host::Ref<vo::ChapterNodeVo> getItemById(int32_t id) const;

  const char* collectionName() const override { return "ChapterNodeCollection"; }
};

}  // namespace com::quillmoth::data
