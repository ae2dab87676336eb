// The bar at the bottom of an open chapter: the chapter's name as an image, the sum of the stars
// won on its fifteen levels and its three chests, which open at 15, 30 and 45 stars. A chest can
// be touched only while it is earned and not yet claimed ("normal"); a claimed chest shows
// "down". Built from the package "chapterView", which the chapter map scene has loaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/display/Sprite.h"

namespace engine::display {
class Image;
}
namespace engine::text {
class TextField;
}
namespace engine::textures {
class Texture;
}
namespace tovan::engine::sym {
class Sym;
namespace display {
class SymMovieClip;
}
}  // namespace tovan::engine::sym

namespace com::quillmoth::ui::chapter {

class ChapterBottomBar : public engine::display::Sprite {
 public:
  ChapterBottomBar();
  ~ChapterBottomBar() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Shows chapter `chapterId`: name, star sum and chest looks.
  virtual void updateData(int32_t chapterId);

  // The chest number 1 to 3 of one of the bar's chest clips; 0 for another object.
  int32_t chestIndex(const engine::display::DisplayObject* clip) const;
  host::Ref<tovan::engine::sym::display::SymMovieClip> chest(int32_t index) const;
  const host::Ref<engine::text::TextField>& starNumTxt() const { return _starNumTxt; }
  const host::Ref<engine::text::TextField>& chapterNameTxt() const { return _chapterName; }
  const host::Ref<engine::display::Image>& chapterNameImg() const { return currentChapterNameImg; }
  const host::Ref<engine::display::Sprite>& skin() const { return _skin; }

 private:
  host::Ref<tovan::engine::sym::Sym> _sym;
  host::Ref<engine::display::Sprite> _skin;
  host::Ref<engine::text::TextField> _chapterName;
  host::Ref<engine::text::TextField> _starNumTxt;
  std::map<int32_t, host::Ref<tovan::engine::sym::display::SymMovieClip>> _boxs;
  // Chapter name → the texture of its name image, made on first use.
  std::map<std::string, host::Ref<engine::textures::Texture>> chapterNameTextureDic;
  host::Ref<engine::display::Image> currentChapterNameImg;
};

}  // namespace com::quillmoth::ui::chapter
