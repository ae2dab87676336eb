// The battle scene; until its screen exists it shows its name and a tap opens the chapter map.
#pragma once

#include "com/quillmoth/ui/PlaceholderScene.h"

namespace com::quillmoth::ui::game {

class GameSingle_a : public PlaceholderScene {
 public:
  GameSingle_a();
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

}  // namespace com::quillmoth::ui::game
