/*
 * Fills the base dictionary with one NewMonsterVo per table record, stored under its level id, and
 * looks entries up again as that type.
 */
#include "com/quillmoth/data/NewMosterCollection.h"

#include "com/quillmoth/data/TableReading.h"

namespace com::quillmoth::data {

void NewMosterCollection::iniData(const host::Ref<host::XML>& table) {
  Dict& dict = ensureDict();
  for (const auto& r : records(table)) {
    auto v = host::make<vo::NewMonsterVo>();
    v->levelid = intAttribute(*r, "levelid");
    v->soliderid = intAttribute(*r, "soliderid");
    dict[v->levelid] = v;
    ++count;
  }
}

host::Ref<vo::NewMonsterVo> NewMosterCollection::getItemById(int32_t id) const {
  // The unchecked cast relies on iniData storing nothing but NewMonsterVo objects.
  return host::Ref<vo::NewMonsterVo>(
      static_cast<vo::NewMonsterVo*>(BaseCollection::getItemById(id).get()));
}

}  // namespace com::quillmoth::data
