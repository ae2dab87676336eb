/*
 * Returns the game's process-wide state to its starting point by running one reset after another,
 * without branches or results. Singletons such as the sound manager, Vars and the banner ad
 * manager are dropped here and made anew by their next get(). A pointer taken from Vars::get()
 * before the call dangles after it.
 */
#include "com/quillmoth/ResetForTests.h"

#include "Assets.h"
#include "com/quillmoth/common/Vars.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/ContainerMgr.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/game/BattlePanels.h"

#include "com/quillmoth/bannerad/BannerAdMgr.h"
#include "com/quillmoth/components/utils/ShakeUtils.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/share/ShareMgr.h"
#include "com/quillmoth/ui/BaseView.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "com/quillmoth/utils/FrameTickManager.h"
#include "com/quillmoth/utils/GameClock.h"
#include "com/quillmoth/videoad/VideoAdMgr.h"
#include "host/ext/Services.h"

namespace com::quillmoth {

void resetForTests() {
  manager::SceneMgr::resetForTests();
  manager::PopupMgr::resetForTests();
  manager::AlertMgr::resetForTests();
  manager::LoadingMgr::resetForTests();
  manager::ContainerMgr::resetForTests();
  ui::BaseLoaderCache::resetForTests();
  ui::BaseView::resetForTests();
  ui::game::BattlePanels::set(nullptr);
  // Stops the channels that still have a play record before the manager goes, so a sound begun in
  // one test does not run on into the next.
  components::sound::SoundManager::resetForTests();
  common::Vars::resetForTests();
  Assets::resetForTests();
  data::BaseConfig::resetForTests();
  game::S_GameInfo::resetForTests();
  utils::FrameTickManager::resetForTests();
  components::utils::ShakeUtils::resetForTests();
  manager::NetManager::resetForTests();
  manager::DataMgr::resetForTests();
  ui::task::TaskPopup::resetForTests();
  videoad::VideoAdMgr::resetForTests();
  bannerad::BannerAdMgr::resetForTests();
  share::ShareMgr::resetForTests();
  // Comes after the ad managers: BannerAdMgr keeps a reference to its service and has let go of it
  // with its instance by now.
  host::ext::Services::resetForTests();
  utils::GameClock::set(nullptr);
}

}  // namespace com::quillmoth
