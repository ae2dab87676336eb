/*
 * Reads task records into TaskVo objects stored by task id and returns them by id as that type.
 */
#include "com/quillmoth/data/TaskCollection.h"

#include "com/quillmoth/data/TableReading.h"

namespace com::quillmoth::data {

void TaskCollection::iniData(const host::Ref<host::XML>& table) {
  Dict& dict = ensureDict();
  for (const auto& r : records(table)) {
    auto v = host::make<vo::TaskVo>();
    v->id = intAttribute(*r, "id");
    v->level = intAttribute(*r, "level");
    v->time = intAttribute(*r, "time");
    v->next = intAttribute(*r, "next");
    v->tasktype = intAttribute(*r, "tasktype");
    v->object = intAttribute(*r, "object");
    v->num = intAttribute(*r, "num");
    v->caiyu = intAttribute(*r, "caiyu");
    v->reward = stringAttribute(*r, "reward");
    // Stored once all fields are set; a record without a numeric id lands under key 0.
    dict[v->id] = v;
  }
}

host::Ref<vo::TaskVo> TaskCollection::getItemById(int32_t id) const {
  // The cast is unchecked and depends on iniData adding only TaskVo objects.
  return host::Ref<vo::TaskVo>(static_cast<vo::TaskVo*>(BaseCollection::getItemById(id).get()));
}

}  // namespace com::quillmoth::data
