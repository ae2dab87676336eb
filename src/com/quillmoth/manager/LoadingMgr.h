// The loading overlay on its own layer: a black quad at alpha 0.5 over the whole design with the
// animated "spr_loading" of the shared package "compoents" in the middle. Static members only.
//
// Shows and hides are counted: the overlay goes only when every load that showed it has hidden
// it, so a second load still running keeps the screen covered; a hide with nothing shown does
// nothing.
#pragma once

#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"

namespace com::quillmoth::manager {

class LoadingMgr {
 public:
  LoadingMgr() = delete;

  static void init(const host::Ref<engine::display::DisplayObjectContainer>& root);
  // `title` is not shown.
  static void show(const std::string& title = "");
  static void hide();
  static void initBackGround();

  static host::Ref<engine::display::Quad> background;
  static host::Ref<engine::display::DisplayObjectContainer> root;
  static host::Ref<engine::display::DisplayObject> loadingMc;

  // internal:
  // Shows not yet hidden.
  static int showCount();
  static void resetForTests();
};

}  // namespace com::quillmoth::manager
