// The "newmonster" table: the enemy kinds each level introduces, by level id.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/data/BaseCollection.h"
#include "com/quillmoth/data/vo/NewMonsterVo.h"

namespace com::quillmoth::data {

class NewMosterCollection : public BaseCollection {
 public:
  // Adds every record of the table (null: none) under its key; a later record
  // with the same key replaces the earlier one.
  void iniData(const host::Ref<host::XML>& table);
  host::Ref<vo::NewMonsterVo> getItemById(int32_t id) const;
  // Records parsed, a repeated level counted again.
  uint32_t count = 0;
  const char* collectionName() const override { return "NewMosterCollection"; }
};

}  // namespace com::quillmoth::data
