// The app's document class: it starts the engine on the game's 640 × 1136 design over the whole
// window, with the demo scene as the main class, as the game will with its own.
#pragma once

#include "tovan/engine/EngStarup.h"

class AppDocument : public tovan::engine::EngStarup {
 public:
  AppDocument() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Once on the native stage: the game's start-up arguments (HD width 1000000, debug on, not a
  // desktop, stretched over the screen, GPU profile "auto").
  void start();
};
