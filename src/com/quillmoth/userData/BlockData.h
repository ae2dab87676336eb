// A level's grid blocks, parsed from its "block_" layout.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/userData/vo/BlockVo.h"
#include "host/core/Object.h"
#include "host/core/XML.h"

namespace com::quillmoth::userData {

class BlockData : public host::Object {
 public:
  static constexpr int32_t COLUMNS = 8;
  static constexpr int32_t ROWS = 6;

  // Replaces the blocks with one per child element of xml (none for null), in
  // document order. A block outside the 8 × 6 grid is left out with an error
  // line, since the grid has no cell for it.
  void formatXml(int32_t chapterNodeId, const host::Ref<host::XML>& xml);
  const std::vector<host::Ref<vo::BlockVo>>& blocks() const { return _blocks; }

 private:
  std::vector<host::Ref<vo::BlockVo>> _blocks;
};

}  // namespace com::quillmoth::userData
