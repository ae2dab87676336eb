// The popup showing what a claimed chapter chest held: one skill icon per entry of its list,
// left to right, and a button that closes it. It loads the package "chestBoxPopup" and presents
// itself; the claim has already happened when it shows.
#pragma once

#include <string>
#include <vector>

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class TouchEvent;
}
namespace tovan::engine::sym::display {
class SymSprite;
}

namespace com::quillmoth::ui::chapter {

class ChestBoxPopup : public BaseView {
 public:
  explicit ChestBoxPopup(std::vector<std::string> skillArr);
  ~ChestBoxPopup() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // One icon per skill type of the list, at (70 + 110 i, 142).
  virtual void showChest();
  virtual void onTouch(engine::events::TouchEvent* e);

  const host::Ref<tovan::engine::sym::display::SymSprite>& sprite() const { return _sprite; }

 private:
  host::Ref<tovan::engine::sym::display::SymSprite> _sprite;
  std::vector<std::string> _skillArr;
};

}  // namespace com::quillmoth::ui::chapter
