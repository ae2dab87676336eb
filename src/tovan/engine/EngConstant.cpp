/*
 * Defines start-up's shared values and restores them for tests; the definitions and resetForTests
 * repeat the same defaults, so a change to one must be made in both.
 */
#include "tovan/engine/EngConstant.h"

#include "host/display/Stage.h"
#include "tovan/engine/EngRootClass.h"

namespace tovan::engine {

host::Ref<host::display::Stage> EngConstant::nativeStage;
host::Ref<EngRootClass> EngConstant::currnetAppRoot;
int32_t EngConstant::StageWidth = 480;
int32_t EngConstant::StageHeight = 320;
int32_t EngConstant::scale = 1;
bool EngConstant::useMipMaps = false;

void EngConstant::resetForTests() {
  nativeStage = nullptr;
  currnetAppRoot = nullptr;
  StageWidth = 480;
  StageHeight = 320;
  scale = 1;
  useMipMaps = false;
}

}  // namespace tovan::engine
