/*
 * Turns each chapter element into a typed record stored by chapter id, and hands records back with
 * their own type.
 */
#include "com/quillmoth/data/ChapterCollection.h"

#include "com/quillmoth/data/TableReading.h"

namespace com::quillmoth::data {

void ChapterCollection::initData(const host::Ref<host::XML>& table) {
  Dict& dict = ensureDict();
  for (const auto& r : records(table)) {
    auto v = host::make<vo::ChapterVo>();
    v->chapterId = intAttribute(*r, "chapterid");
    v->chapterName = stringAttribute(*r, "chaptername");
    v->stars15 = arrayAttribute(*r, "stars15");
    v->stars30 = arrayAttribute(*r, "stars30");
    v->stars45 = arrayAttribute(*r, "stars45");
    v->levelid = arrayAttribute(*r, "levelid");
    dict[v->chapterId] = v;
  }
}

host::Ref<vo::ChapterVo> ChapterCollection::getItemById(int32_t id) const {
  // The static cast relies on initData storing nothing but ChapterVo; a null from the base lookup
  // stays null.
  return host::Ref<vo::ChapterVo>(
      static_cast<vo::ChapterVo*>(BaseCollection::getItemById(id).get()));
}

}  // namespace com::quillmoth::data
