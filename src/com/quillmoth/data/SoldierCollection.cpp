/*
 * Builds one SoliderVo per soldier record and stores it by soldier id. A lookup by id uses the
 * base class, while a lookup by monster kind walks the entries, because that kind is not the key.
 * Some fields take their value from an attribute with a different name, so the strings here, not
 * the field names, define the link to the table.
 */
#include "com/quillmoth/data/SoldierCollection.h"

#include "com/quillmoth/data/TableReading.h"

namespace com::quillmoth::data {

void SoldierCollection::initData(const host::Ref<host::XML>& table) {
  Dict& dict = ensureDict();
  for (const auto& r : records(table)) {
    auto v = host::make<vo::SoliderVo>();
    v->soliderId = intAttribute(*r, "soliderid");
    v->sourceId = stringAttribute(*r, "animationfile");
    v->soliderName = stringAttribute(*r, "solidername");
    v->unlockNeed = intAttribute(*r, "unlockneed");
    // Both prices stay as text here, so code that calculates with them has to convert them first.
    v->unlockPrice = stringAttribute(*r, "unlockprice");
    v->nextLevelId = intAttribute(*r, "upgradeid");
    v->hp = intAttribute(*r, "hp");
    v->damage = intAttribute(*r, "damage");
    v->defense = intAttribute(*r, "defense");
    v->attribute = intAttribute(*r, "attribute");
    v->attSpeed = intAttribute(*r, "attspeed");
    v->walkSpeed = intAttribute(*r, "walkspeed");
    v->price = stringAttribute(*r, "price");
    v->damageType = intAttribute(*r, "damagetype");
    v->damageRange = intAttribute(*r, "damagerange");
    v->bulletIcon = stringAttribute(*r, "bulleticon");
    v->footx = intAttribute(*r, "footx");
    v->footy = intAttribute(*r, "footy");
    v->chestx = intAttribute(*r, "chestx");
    v->chesty = intAttribute(*r, "chesty");
    // One of the renamed fields: the value comes from "hphigh".
    v->headY = intAttribute(*r, "hphigh");
    v->skillNum = intAttribute(*r, "skillnum");
    // This is the value getItemByType compares, read from "monkindid".
    v->type = intAttribute(*r, "monkindid");
    v->skillvaule = intAttribute(*r, "skillvaule");
    v->skilldesc = stringAttribute(*r, "skilldesc");
    dict[v->soliderId] = v;
  }
}

host::Ref<vo::SoliderVo> SoldierCollection::getItemById(int32_t id) const {
  return host::Ref<vo::SoliderVo>(
      static_cast<vo::SoliderVo*>(BaseCollection::getItemById(id).get()));
}

host::Ref<vo::SoliderVo> SoldierCollection::getItemByType(int32_t type) const {
  if (!_dict) return nullptr;
  for (const auto& [key, item] : *_dict) {
    auto* v = static_cast<vo::SoliderVo*>(item.get());
    // Stops at the first match: if ids 3 and 8 share a kind, 3 is returned.
    if (v->type == type) return host::Ref<vo::SoliderVo>(v);
  }
  return nullptr;
}

}  // namespace com::quillmoth::data
