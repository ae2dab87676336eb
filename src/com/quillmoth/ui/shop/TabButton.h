// One tab of the shop: a background that shows the default or the selected skin, with the
// tab's title clip above it (frame 1 default, frame 0 selected). The tab stands on its origin.
#pragma once

#include <string>
#include <vector>

#include "engine/display/Sprite.h"

namespace engine::display {
class Image;
}
namespace engine::textures {
class Texture;
}
namespace tovan::engine::sym::display {
class SymMovieClip;
}

namespace com::quillmoth::ui::shop {

class TabButton : public engine::display::Sprite {
 public:
  static constexpr const char* STATE_DEFAULT = "STATE_DEFAULT";
  static constexpr const char* STATE_SELECT = "STATE_SELECT";

  // skinVec: the default background, then the selected one.
  TabButton(std::vector<host::Ref<engine::textures::Texture>> skinVec,
            const host::Ref<tovan::engine::sym::display::SymMovieClip>& nameMc);
  ~TabButton() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void init();
  const std::string& state() const { return _state; }
  void setState(const std::string& value);

  // internal:
  std::vector<host::Ref<engine::textures::Texture>> skinVec;
  host::Ref<tovan::engine::sym::display::SymMovieClip> nameMc;
  host::Ref<engine::display::Image> img;

 private:
  std::string _state;
};

}  // namespace com::quillmoth::ui::shop
