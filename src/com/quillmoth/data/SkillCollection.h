// The "skill_otc" table: every level of every player skill, by skill id.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/data/BaseCollection.h"
#include "com/quillmoth/data/vo/SkillVo.h"

namespace com::quillmoth::data {

class SkillCollection : public BaseCollection {
 public:
  // Adds every record of the table (null: none) under its key; a later record
  // with the same key replaces the earlier one.
  void initData(const host::Ref<host::XML>& table);
  host::Ref<vo::SkillVo> getItemById(int32_t id) const;
  // Every level of a skill type, in ascending id order.
  std::vector<host::Ref<vo::SkillVo>> getListByType(int32_t type) const;
  // The record of that type and level, or null (without a log line).
  host::Ref<vo::SkillVo> getSkillVoByTypeAndLevel(int32_t type, int32_t level) const;
  const char* collectionName() const override { return "SkillCollection"; }
};

}  // namespace com::quillmoth::data
