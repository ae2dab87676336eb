// The celebration of a completed chapter: "winwinwin", the chapter's number as a title of glyph
// images, two looping ribbons and seven twinkling star movies, and one button that leaves to the
// battle of the next level (already prepared by the game service) or to the chapter map. Made and
// forgotten by the result popup: it loads "newChapterPopup" with its folder of animations and
// shows itself; everything it starts stops when it closes.
#pragma once

#include <vector>

#include "com/quillmoth/ui/BaseView.h"
#include "com/quillmoth/ui/game/PopupParts.h"

namespace engine::animation {
class IAnimatable;
}
namespace engine::display {
class MovieClip;
}
namespace engine::events {
class TouchEvent;
}
namespace reel::display {
class Library;
}
namespace tovan::engine::sym {
class Sym;
namespace display {
class SymSprite;
}
}  // namespace tovan::engine::sym

namespace com::quillmoth::ui::game {

class NewChapterPopup : public BaseView {
 public:
  // `isNext`: leave to the battle instead of the chapter map.
  explicit NewChapterPopup(bool isNext);
  ~NewChapterPopup() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // The seven star movies, when the movie library is in.
  virtual void onLibraryLoaded(const host::Ref<reel::display::Library>& library);
  // "第n章" for n = floor(frontier / 15); nothing for 0.
  virtual void showChapterNum(tovan::engine::sym::Sym& sym);
  virtual void onTouch(engine::events::TouchEvent* e);
  // Takes the ribbons and star movies off the juggler and lets the movie library go (also one
  // that arrives later), then the base view's disposal.
  void dispose() override;

  bool isNext = false;
  std::vector<host::Ref<engine::display::MovieClip>> caidaiVec;
  host::Ref<tovan::engine::sym::SymAssetManager> assets;
  host::Ref<tovan::engine::sym::display::SymSprite> sprite;

 private:
  void loadStars();

  std::vector<host::Ref<engine::animation::IAnimatable>> mOnJuggler;
  host::Ref<reel::display::Library> mLibrary;
  bool mDisposed = false;
};

}  // namespace com::quillmoth::ui::game
