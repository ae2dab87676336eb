// The chapter map scene; until its screen exists it shows its name and a tap opens a battle.
// The scene manager keeps it for the whole run and calls `updateChapter` when it shows it again.
#pragma once

#include "com/quillmoth/ui/PlaceholderScene.h"

namespace com::quillmoth::ui::chapter {

class ChapterView : public PlaceholderScene {
 public:
  ChapterView();
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Redraws the map for the frontier after a battle.
  virtual void updateChapter() {}
};

}  // namespace com::quillmoth::ui::chapter
