// The six layers of the GPU stage in which scenes, popups, alerts and the loading overlay live,
// bottom to top under `_base`: a white background quad of the design size, then `_uiRoot`
// (scenes), `_topUiRoot`, `_popupRoot`, `_alertRoot` and `_loadingRoot`. The layers live for
// the whole run.
#pragma once

#include "engine/display/Sprite.h"

namespace com::quillmoth::manager {

class ContainerMgr {
 public:
  // The single instance, made on first use.
  static ContainerMgr* get();

  // Builds the layers on the engine's stage and hands the popup, alert and loading layers to
  // their managers; called once by the game's root.
  virtual void setGpuSurfaceContainer();
  virtual ~ContainerMgr() = default;

  host::Ref<engine::display::Sprite> _base;
  host::Ref<engine::display::Sprite> _uiRoot;
  host::Ref<engine::display::Sprite> _topUiRoot;
  host::Ref<engine::display::Sprite> _popupRoot;
  host::Ref<engine::display::Sprite> _alertRoot;
  host::Ref<engine::display::Sprite> _loadingRoot;

  static void resetForTests();
};

}  // namespace com::quillmoth::manager
