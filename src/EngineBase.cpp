/*
 * Builds the game's root in one constructor whose order matters: the symbol system is given this
 * object, the container manager is set up, the shared asset manager is made and silenced, and the
 * change to the splash scene comes last.
 */
#include "EngineBase.h"

#include "Assets.h"

#include "com/quillmoth/manager/ContainerMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "host/core/ClassInfo.h"
#include "host/core/Trace.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"

EngineBase::EngineBase() {
  tovan::engine::sym::Sym::init(host::Ref<engine::display::Sprite>(this));
  com::quillmoth::manager::ContainerMgr::get()->setGpuSurfaceContainer();
  host::traceLine("scale:" + std::to_string(tovan::engine::EngConstant::scale));
  // Replaces a manager that Assets may have made for itself earlier, and does so before the splash
  // can ask for one.
  Assets::symAssets = host::make<tovan::engine::sym::SymAssetManager>(
      tovan::engine::EngConstant::scale, tovan::engine::EngConstant::useMipMaps);
  // Quiet: logging on would print a line for each of the hundred-odd loose files and tables
  // loaded at start-up, burying the app's own messages.
  Assets::symAssets->setVerbose(false);
  Assets::symAssets->otherAssets()->setVerbose(false);
  com::quillmoth::manager::SceneMgr::get()->changeScene(
      com::quillmoth::manager::SceneMgr::SC_SPLASH, true);
}

const host::ClassInfo& EngineBase::staticClassInfo() {
  // The factory passed here lets an instance be made from the class info, which is what GameStart
  // hands to the engine.
  static const host::ClassInfo info("EngineBase", &EngMainClass::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<EngineBase>);
  return info;
}
const host::ClassInfo& EngineBase::classInfo() const { return staticClassInfo(); }
