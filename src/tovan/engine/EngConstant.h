// What start-up decided, read across the game: the native stage, the engine's root, the design
// size and the art scale factor. Written only by start-up (EngStarup).
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace host::display {
class Stage;
}

namespace tovan::engine {

class EngRootClass;

class EngConstant {
 public:
  EngConstant() = delete;

  // The native stage the engine runs on.
  static host::Ref<host::display::Stage> nativeStage;
  // The engine's root object once it exists.
  static host::Ref<EngRootClass> currnetAppRoot;
  // The engine stage's size in points: the design size.
  static int32_t StageWidth;
  static int32_t StageHeight;
  // Art scale factor, 1 or 2: the game loads its art from "assets/art_ios/{0}x/".
  static int32_t scale;
  // Whether the game's symbol asset managers make mipmaps; start-up never changes it.
  static bool useMipMaps;

  // internal:
  static void resetForTests();
};

}  // namespace tovan::engine
