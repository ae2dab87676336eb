/*
 * Reads a level's layout XML into block records and keeps those whose cell lies on the grid.
 */
#include "com/quillmoth/userData/BlockData.h"

#include "com/quillmoth/data/TableReading.h"
#include "com/quillmoth/utils/Logger.h"

namespace com::quillmoth::userData {

void BlockData::formatXml(int32_t chapterNodeId, const host::Ref<host::XML>& xml) {
  // Clearing comes before the null test, so a null layout also removes the previous level's
  // blocks.
  _blocks.clear();
  if (!xml) return;
  auto children = xml->elements();
  for (const auto& e : children->items()) {
    auto b = host::make<vo::BlockVo>();
    b->x = data::intAttribute(*e, "x");
    b->y = data::intAttribute(*e, "y");
    b->asset = data::intAttribute(*e, "asset");
    b->chapterNode = chapterNodeId;
    // Indexes start at 0: x 7 is the last column kept and y 5 the last row.
    if (b->x < 0 || b->x >= COLUMNS || b->y < 0 || b->y >= ROWS) {
      utils::Logger::error({"block outside the grid", chapterNodeId, b->x, b->y});
      continue;
    }
    _blocks.push_back(b);
  }
}

}  // namespace com::quillmoth::userData
