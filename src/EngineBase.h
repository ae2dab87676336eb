// The game's root on the GPU stage: it builds the six layers, makes the shared symbol-asset
// manager and opens the splash. All its work is in its constructor.
#pragma once

#include "tovan/engine/EngMainClass.h"

class EngineBase : public tovan::engine::EngMainClass {
 public:
  EngineBase();
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};
