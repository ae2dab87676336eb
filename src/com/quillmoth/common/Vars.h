// The game's small globals: the native stage (set by the document class) and the design size.
#pragma once

#include "host/core/Object.h"
#include "host/display/Stage.h"
#include "rules/GameRules.h"

namespace com::quillmoth::common {

class Vars {
 public:
  static constexpr double STAGE_WIDTH = rules::kStageWidth;
  static constexpr double STAGE_HEIGHT = rules::kStageHeight;

  // The single instance, made on first use.
  static Vars* get();

  host::Ref<host::display::Stage> stage;
  // A level whose battle opens right after login instead of the tap on the splash (the app's
  // developer option --level); 0 for none.
  int32_t startLevel = 0;
  // Whether the host's device-manufacturer text contains "iOS".
  bool isIOS() const;

  static void resetForTests();
};

}  // namespace com::quillmoth::common
