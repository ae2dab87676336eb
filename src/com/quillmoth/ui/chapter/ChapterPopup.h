// The level popup opened from a town of a node map: the level's title in glyph images (第十五关
// for level 15), the stamina cost, the premium currency a three-star win pays, a close button
// and a start button. Start asks the local game service for the level: the battle opens once
// its assets are loaded, or the stamina tip when stamina is short. Loads "chapterPopup" and
// presents itself; closes itself.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class TouchEvent;
}
namespace engine::text {
class TextField;
}
namespace tovan::engine::sym {
class Sym;
}

namespace com::quillmoth::ui::chapter {

class ChapterPopup : public BaseView {
 public:
  explicit ChapterPopup(int32_t townId);
  ~ChapterPopup() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // Builds the title from the package's glyph images.
  virtual void showLevelNum(const host::Ref<tovan::engine::sym::Sym>& sym);
  virtual void onTouch(engine::events::TouchEvent* e);

  // The glyph indices of a level number: 0-8 the digits 1-9, 9 ten, 10 hundred, 11 zero.
  static std::vector<int> glyphsOf(int32_t levelId);

  int32_t chapterNodeId() const { return _chapterNodeId; }
  const host::Ref<engine::display::Sprite>& sprite() const { return _sprite; }
  const host::Ref<engine::display::Sprite>& title() const { return _title; }
  const host::Ref<engine::text::TextField>& caiyunTxt() const { return _caiyunTxt; }
  const host::Ref<engine::text::TextField>& tiliTxt() const { return _tiliTxt; }

 private:
  host::Ref<engine::display::Sprite> _sprite;
  host::Ref<engine::text::TextField> _caiyunTxt;
  int32_t _chapterNodeId = 0;
  host::Ref<engine::text::TextField> _tiliTxt;
  host::Ref<engine::display::Sprite> _title;
  // A start was asked for: later taps on start do nothing.
  bool _starting = false;
};

}  // namespace com::quillmoth::ui::chapter
