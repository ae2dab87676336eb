#include "com/quillmoth/ui/game/GameSingle_a.h"

#include "com/quillmoth/manager/SceneMgr.h"
#include "host/core/ClassInfo.h"

namespace com::quillmoth::ui::game {

GameSingle_a::GameSingle_a() : PlaceholderScene("GameSingle_a", 0x8E2424, manager::SceneMgr::SC_CHAPTER) {}

const host::ClassInfo& GameSingle_a::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::GameSingle_a",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& GameSingle_a::classInfo() const { return staticClassInfo(); }

}  // namespace com::quillmoth::ui::game
