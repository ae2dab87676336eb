/*
 * Loads skill records into one dictionary keyed by skill id, where each level of a skill is its
 * own entry. Lookups by id go through the base class, while those by type, or by type and level,
 * scan the entries in key order. The results refer to the stored objects, not to copies.
 */
#include "com/quillmoth/data/SkillCollection.h"

#include "com/quillmoth/data/TableReading.h"

namespace com::quillmoth::data {

void SkillCollection::initData(const host::Ref<host::XML>& table) {
  Dict& dict = ensureDict();
  for (const auto& r : records(table)) {
    auto v = host::make<vo::SkillVo>();
    v->skillId = intAttribute(*r, "skillid");
    v->skillType = intAttribute(*r, "skilltype");
    v->skillName = stringAttribute(*r, "skillname");
    v->skillLevel = intAttribute(*r, "skilllevel");
    v->skillIcon = intAttribute(*r, "skillicon");
    v->skillcd = intAttribute(*r, "skillcd");
    v->value = intAttribute(*r, "value");
    v->upgradeprice = intAttribute(*r, "upgradeprice");
    // The link to the next level comes from "upgradeid", a name unlike the field's.
    v->nextId = intAttribute(*r, "upgradeid");
    v->skilldesc = stringAttribute(*r, "skilldesc");
    dict[v->skillId] = v;
  }
}

host::Ref<vo::SkillVo> SkillCollection::getItemById(int32_t id) const {
  return host::Ref<vo::SkillVo>(static_cast<vo::SkillVo*>(BaseCollection::getItemById(id).get()));
}

std::vector<host::Ref<vo::SkillVo>> SkillCollection::getListByType(int32_t type) const {
  std::vector<host::Ref<vo::SkillVo>> out;
  if (!_dict) return out;
  for (const auto& [key, item] : *_dict) {
    auto* v = static_cast<vo::SkillVo*>(item.get());
    // Levels follow id order, not skillLevel: ids 12 and 15 come out in that order whatever their
    // levels.
    if (v->skillType == type) out.emplace_back(v);
  }
  return out;
}

host::Ref<vo::SkillVo> SkillCollection::getSkillVoByTypeAndLevel(int32_t type,
                                                                 int32_t level) const {
  if (!_dict) return nullptr;
  for (const auto& [key, item] : *_dict) {
    auto* v = static_cast<vo::SkillVo*>(item.get());
    // If two records share type and level, the one with the lower id wins.
    if (v->skillType == type && v->skillLevel == level) return host::Ref<vo::SkillVo>(v);
  }
  return nullptr;
}

}  // namespace com::quillmoth::data
