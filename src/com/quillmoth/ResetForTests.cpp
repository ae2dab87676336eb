#include "com/quillmoth/ResetForTests.h"

#include "com/quillmoth/components/utils/ShakeUtils.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/services/GameAnalytics.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "com/quillmoth/utils/FrameTickManager.h"
#include "com/quillmoth/utils/GameClock.h"

namespace com::quillmoth {

void resetForTests() {
  data::BaseConfig::resetForTests();
  game::S_GameInfo::resetForTests();
  utils::FrameTickManager::resetForTests();
  components::utils::ShakeUtils::resetForTests();
  manager::NetManager::resetForTests();
  manager::DataMgr::resetForTests();
  ui::task::TaskPopup::resetForTests();
  services::GameAnalytics::set(nullptr);
  utils::GameClock::set(nullptr);
}

}  // namespace com::quillmoth
