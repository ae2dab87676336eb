// The menu behind the battle's pause button: continue, restart the level (a stamina point, like
// any start) or quit to the scene the battle was entered from. A plain sprite of the shared
// package; the battle shows it through the popup manager and stays paused until continue.
#pragma once

#include "engine/display/Sprite.h"
#include "host/core/Function.h"

namespace engine::events {
class TouchEvent;
}

namespace com::quillmoth::ui::pause {

class PausePanel : public engine::display::Sprite {
 public:
  // `callback` resumes the battle; it is called with no arguments.
  explicit PausePanel(const host::Function& callback);
  ~PausePanel() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual void onTouch(engine::events::TouchEvent* e);
  // Removes the panel with disposal.
  virtual void close();

  host::Function _callback;
};

}  // namespace com::quillmoth::ui::pause
