// Popups in the middle of the screen over one shared dimming quad: a popup grows from half size
// to full in 0.25 s ("easeOutBack") and takes no touches until it is full size; the dim lies
// directly under the newest open popup. Closing is the popup's own business (it leaves the
// popup layer); the manager follows the removal. Static members only.
#pragma once

#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "host/core/Function.h"

namespace engine::events {
class Event;
}

namespace com::quillmoth::manager {

class PopupMgr {
 public:
  PopupMgr() = delete;

  static void init(const host::Ref<engine::display::DisplayObjectContainer>& root);
  // Shows `dialog` centred at (320, 568 + offsetY) over the dim at `bgAlpha`; `callback` (may
  // be empty) runs once the dialog is full size. A dialog already open: nothing.
  static void show(const host::Ref<engine::display::DisplayObject>& dialog, int offsetY = 0,
                   double bgAlpha = 0.5, bool toTop = false,
                   const host::Function& callback = host::Function());
  static void initBackGround();
  static void dialogAddToStage(engine::events::Event* event);
  static void dialogRemoveFromStage(engine::events::Event* event);

  static host::Ref<engine::display::Quad> background;
  // The open popups, oldest first.
  static std::vector<host::Ref<engine::display::DisplayObject>> dialogs;
  static host::Ref<engine::display::DisplayObjectContainer> root;
  // The popup kept above later popups, or null.
  static host::Ref<engine::display::DisplayObject> topShowPanel;

  static void resetForTests();
};

}  // namespace com::quillmoth::manager
