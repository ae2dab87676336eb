#include "com/quillmoth/ui/chapter/ChapterView.h"

#include "com/quillmoth/manager/SceneMgr.h"
#include "host/core/ClassInfo.h"

namespace com::quillmoth::ui::chapter {

ChapterView::ChapterView() : PlaceholderScene("ChapterView", 0x1E4E8C, manager::SceneMgr::SC_GAME) {}

const host::ClassInfo& ChapterView::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.chapter::ChapterView",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& ChapterView::classInfo() const { return staticClassInfo(); }

}  // namespace com::quillmoth::ui::chapter
