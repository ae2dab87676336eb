/*
 * Stores talk lines under their position in the table, since one level can have several lines and
 * its number could not serve as a key. Finding a level's lines therefore takes a scan of the whole
 * dictionary.
 */
#include "com/quillmoth/data/NpcTalkCollection.h"

#include "com/quillmoth/data/TableReading.h"

namespace com::quillmoth::data {

void NpcTalkCollection::iniData(const host::Ref<host::XML>& table) {
  Dict& dict = ensureDict();
  // Keyed by the running position, so a second table read appends nothing
  // twice: positions start at 0 again and replace.
  int32_t position = 0;
  for (const auto& r : records(table)) {
    auto v = host::make<vo::NpcTalkVo>();
    v->level = uintAttribute(*r, "level");
    v->npc = uintAttribute(*r, "npc");
    v->name = stringAttribute(*r, "name");
    v->msg = stringAttribute(*r, "msg");
    dict[position++] = v;
  }
}

host::Ref<vo::NpcTalkVo> NpcTalkCollection::getItemById(int32_t id) const {
  return host::Ref<vo::NpcTalkVo>(
      static_cast<vo::NpcTalkVo*>(BaseCollection::getItemById(id).get()));
}

std::vector<host::Ref<vo::NpcTalkVo>> NpcTalkCollection::getNpcItemListByLevel(
    int32_t level) const {
  std::vector<host::Ref<vo::NpcTalkVo>> out;
  // With no dictionary there is nothing to scan, so the result is an empty list.
  if (!_dict) return out;
  for (const auto& [position, item] : *_dict) {
    auto* v = static_cast<vo::NpcTalkVo*>(item.get());
    // Widening to 64 bits keeps a negative level from matching: -1 stays different from a stored
    // 4294967295.
    if (static_cast<int64_t>(v->level) == level) out.emplace_back(v);
  }
  return out;
}

}  // namespace com::quillmoth::data
