/*
 * Turns each level element into a typed record stored by level id, the chapter id being kept as a
 * plain field.
 */
#include "com/quillmoth/data/ChapterNodeCollection.h"

#include "com/quillmoth/data/TableReading.h"

namespace com::quillmoth::data {

void ChapterNodeCollection::initData(const host::Ref<host::XML>& table) {
  Dict& dict = ensureDict();
  for (const auto& r : records(table)) {
    auto v = host::make<vo::ChapterNodeVo>();
    v->levelId = intAttribute(*r, "levelid");
    v->chapterId = intAttribute(*r, "chapterid");
    v->onereward = intAttribute(*r, "onereward");
    v->tworeward = intAttribute(*r, "tworeward");
    v->threereward = intAttribute(*r, "threereward");
    v->reward = intAttribute(*r, "reward");
    v->levelName = stringAttribute(*r, "levelname");
    dict[v->levelId] = v;
  }
}

host::Ref<vo::ChapterNodeVo> ChapterNodeCollection::getItemById(int32_t id) const {
  // The unchecked cast holds because initData stores only ChapterNodeVo here. An unknown id is
  // logged by the base and comes back as null.
  return host::Ref<vo::ChapterNodeVo>(
      static_cast<vo::ChapterNodeVo*>(BaseCollection::getItemById(id).get()));
}

}  // namespace com::quillmoth::data
