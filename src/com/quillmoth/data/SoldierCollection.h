// The "soldier" table: the enemy kinds, by soldier id.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/data/BaseCollection.h"
#include "com/quillmoth/data/vo/SoliderVo.h"

namespace com::quillmoth::data {

class SoldierCollection : public BaseCollection {
 public:
  // Adds every record of the table (null: none) under its key; a later record
  // with the same key replaces the earlier one.
  void initData(const host::Ref<host::XML>& table);
  host::Ref<vo::SoliderVo> getItemById(int32_t id) const;
  // The first soldier (in ascending id order) of that monster kind, or null.
  host::Ref<vo::SoliderVo> getItemByType(int32_t type) const;
  const char* collectionName() const override { return "SoldierCollection"; }
};

}  // namespace com::quillmoth::data
