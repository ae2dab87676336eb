/*
 * Covers the screen while at least one load is running. The shared counter pairs show() with
 * hide(); the quad and the animation are built when first needed, then kept and attached again.
 * init must hand over the layer first, or nothing gets attached.
 */
#include "com/quillmoth/manager/LoadingMgr.h"

#include "Assets.h"
#include "host/core/Trace.h"

namespace com::quillmoth::manager {

host::Ref<engine::display::Quad> LoadingMgr::background;
host::Ref<engine::display::DisplayObjectContainer> LoadingMgr::root;
host::Ref<engine::display::DisplayObject> LoadingMgr::loadingMc;

namespace {
int sShown = 0;
}  // namespace

void LoadingMgr::init(const host::Ref<engine::display::DisplayObjectContainer>& layer) {
  root = layer;
}

void LoadingMgr::initBackGround() {
  if (!background) {
    background = host::make<engine::display::Quad>(640, 1136, 0x000000);
    background->setAlpha(0.5);
  }
  if (root) root->addChild(background);
}

void LoadingMgr::show(const std::string&) {
  ++sShown;
  initBackGround();
  if (!loadingMc) {
    // Building the symbol plays every clip of the package at 20 frames a second.
    loadingMc = Assets::compoentsSprite("spr_loading", 20);
    if (!loadingMc) host::trace("LoadingMgr: no \"spr_loading\" in \"compoents\"; the dim alone");
  }
  if (loadingMc && root) {
    root->addChild(loadingMc);
    // Centred in the 640 by 1136 design, then moved up 20: a clip 100 wide and 96 high lands at x
    // 270, y 500.
    loadingMc->setX((640 - loadingMc->width()) / 2);
    loadingMc->setY((1136 - loadingMc->height()) / 2 - 20);
  }
}

void LoadingMgr::hide() {
  if (sShown == 0) return;
  if (--sShown > 0) return;
  if (loadingMc) loadingMc->removeFromParent();
  if (background) background->removeFromParent();
}

int LoadingMgr::showCount() { return sShown; }

void LoadingMgr::resetForTests() {
  background = nullptr;
  root = nullptr;
  loadingMc = nullptr;
  sShown = 0;
}

}  // namespace com::quillmoth::manager
