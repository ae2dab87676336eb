#include "com/quillmoth/ui/tutorial/TutorialViews.h"

#include "com/quillmoth/manager/SceneMgr.h"
#include "host/core/ClassInfo.h"

namespace com::quillmoth::ui::tutorial {

TutorialViews::TutorialViews() : PlaceholderScene("TutorialViews", 0x2E7D32, manager::SceneMgr::SC_CHAPTER) {}

const host::ClassInfo& TutorialViews::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.tutorial::TutorialViews",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& TutorialViews::classInfo() const { return staticClassInfo(); }

}  // namespace com::quillmoth::ui::tutorial
