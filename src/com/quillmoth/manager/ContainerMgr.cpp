/*
 * Builds the display layers at start-up and gives the popup, alert and loading layers to the
 * managers that draw in them. The instance is made on first use with null layers, so
 * setGpuSurfaceContainer has to run before other code takes a layer from get().
 */
#include "com/quillmoth/manager/ContainerMgr.h"

#include <memory>

#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "engine/core/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "rules/GameRules.h"
#include "tovan/engine/EngConstant.h"

namespace com::quillmoth::manager {

namespace {
std::unique_ptr<ContainerMgr>& theContainerMgr() {
  static std::unique_ptr<ContainerMgr> sInstance;
  return sInstance;
}
}  // namespace

ContainerMgr* ContainerMgr::get() {
  if (!theContainerMgr()) theContainerMgr() = std::make_unique<ContainerMgr>();
  return theContainerMgr().get();
}

void ContainerMgr::resetForTests() { theContainerMgr().reset(); }

void ContainerMgr::setGpuSurfaceContainer() {
  using tovan::engine::EngConstant;
  auto background = host::make<engine::display::Quad>(EngConstant::StageWidth,
                                                      EngConstant::StageHeight, 0xFFFFFF);
  _base = host::make<engine::display::Sprite>();
  _uiRoot = host::make<engine::display::Sprite>();
  _topUiRoot = host::make<engine::display::Sprite>();
  _popupRoot = host::make<engine::display::Sprite>();
  _alertRoot = host::make<engine::display::Sprite>();
  _loadingRoot = host::make<engine::display::Sprite>();

  engine::core::Engine* current = engine::core::Engine::current();
  // With no current engine or stage the tree is still built, but stays unattached.
  if (current && current->stage()) current->stage()->addChild(_base);
  // Later children are drawn above earlier ones, so this order is the stacking: the background
  // goes first, and the loading layer last so that it covers popups and alerts.
  _base->addChild(background);
  _base->addChild(_uiRoot);
  _base->addChild(_topUiRoot);
  _base->addChild(_popupRoot);
  _base->addChild(_alertRoot);
  _base->addChild(_loadingRoot);

  AlertMgr::init(_alertRoot, rules::kStageWidth, rules::kStageHeight);
  PopupMgr::init(_popupRoot);
  LoadingMgr::init(_loadingRoot);
}

}  // namespace com::quillmoth::manager
