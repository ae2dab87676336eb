// A scene whose screen is not built yet: a coloured page that shows the scene's name, is ready a
// tenth of a second after it starts, and asks for another scene when it is tapped. The tutorial, the chapter map
// and the battle stand on it until their own screens exist.
#pragma once

#include <string>

#include "com/quillmoth/ui/IUserInterface.h"
#include "engine/display/Sprite.h"

namespace engine::events {
class TouchEvent;
}

namespace com::quillmoth::ui {

class PlaceholderScene : public engine::display::Sprite, public IUserInterface {
 public:
  // `title` is shown; a tap asks the scene manager for `nextScene`.
  PlaceholderScene(std::string title, uint32_t color, std::string nextScene);

  void init() override;
  void ready() override {}
  void destroy() override;

 private:
  void onTouch(engine::events::TouchEvent* event);

  std::string mNextScene;
};

}  // namespace com::quillmoth::ui
