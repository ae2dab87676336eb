// The tutorial battle scene; until its screen exists it shows its name and a tap opens the chapter map.
#pragma once

#include "com/quillmoth/ui/PlaceholderScene.h"

namespace com::quillmoth::ui::tutorial {

class TutorialViews : public PlaceholderScene {
 public:
  TutorialViews();
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

}  // namespace com::quillmoth::ui::tutorial
