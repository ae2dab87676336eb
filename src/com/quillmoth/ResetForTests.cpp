#include "com/quillmoth/ResetForTests.h"

#include "com/quillmoth/components/utils/ShakeUtils.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/utils/FrameTickManager.h"

namespace com::quillmoth {

void resetForTests() {
  data::BaseConfig::resetForTests();
  game::S_GameInfo::resetForTests();
  utils::FrameTickManager::resetForTests();
  components::utils::ShakeUtils::resetForTests();
}

}  // namespace com::quillmoth
