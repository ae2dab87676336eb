/*
 * Clears state that would otherwise carry over from one test to the next, calling each owner's own
 * reset except for Mobile's stage reference, which is nulled directly here.
 */
#include "tovan/ResetForTests.h"

#include "host/display/Stage.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/components/ComponentConfig.h"
#include "tovan/util/LSOManager.h"
#include "tovan/util/Mobile.h"

namespace tovan {

void resetForTests() {
  engine::EngConstant::resetForTests();
  util::Mobile::_STAGE = nullptr;
  util::LSOManager::resetForTests();
  engine::sym::Sym::resetForTests();
  engine::sym::components::ComponentConfig::resetForTests();
}

}  // namespace tovan
