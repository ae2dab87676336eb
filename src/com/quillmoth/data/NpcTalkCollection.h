// The "npc" table: character talk lines, keyed by their position in the table.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/data/BaseCollection.h"
#include "com/quillmoth/data/vo/NpcTalkVo.h"

namespace com::quillmoth::data {

class NpcTalkCollection : public BaseCollection {
 public:
  // Adds every record of the table (null: none) under its key; a later record
  // with the same key replaces the earlier one.
  void iniData(const host::Ref<host::XML>& table);
  host::Ref<vo::NpcTalkVo> getItemById(int32_t id) const;
  // The talk lines of a level, in table order.
  std::vector<host::Ref<vo::NpcTalkVo>> getNpcItemListByLevel(int32_t level) const;
  const char* collectionName() const override { return "NpcTalkCollection"; }
};

}  // namespace com::quillmoth::data
