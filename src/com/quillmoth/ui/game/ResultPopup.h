// The popup that ends every battle: the win or loss layout of the package "result", the level's
// number as a title of glyph images ("第…关"), the stars of a win appearing one by one with a
// burst, and the premium currency they earned. Its buttons lead home, retry the level, start the
// next one, open the shop or the share menu. A first clear of the frontier level credits the
// level's task and opens the card-flip reward; leaving after the first clear of a chapter's last
// level goes through the new chapter popup. Made and forgotten by the battle: it loads its
// package and shows itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "com/quillmoth/ui/BaseView.h"
#include "com/quillmoth/ui/game/PopupParts.h"

namespace engine::display {
class MovieClip;
}
namespace engine::events {
class Event;
class TouchEvent;
}  // namespace engine::events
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

namespace com::quillmoth::ui::game {

class ResultPopup : public BaseView {
 public:
  // `starNum` 1-3 on a win, 0 on a loss; `isNew`: the level played was the frontier level.
  ResultPopup(bool isWin, int32_t starNum, bool isNew);
  ~ResultPopup() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // The next burst while stars are left and the sequence was not ended.
  virtual void showStar();
  virtual void createStar(engine::events::Event* e);
  virtual void showLevelNum(tovan::engine::sym::Sym& sym);
  virtual void onTouch(engine::events::TouchEvent* e);
  virtual void ready() {}
  // The show callback: the result's sound, the stars and the reward.
  virtual void initStar();
  virtual void destroy() {}
  // Takes a burst still playing off the juggler, then the base view's disposal.
  void dispose() override;

  host::Ref<engine::display::Sprite> sprite;
  host::Ref<tovan::engine::sym::display::SymMovieClip> _starMc;
  host::Ref<engine::text::TextField> _diamondTxt;
  host::Ref<tovan::engine::sym::Sym> _sym;
  bool _isWin = false;
  bool _isNew = false;
  int32_t _starNum = 0;
  uint32_t unlockBaseNode = 15;
  std::vector<host::Ref<engine::textures::Texture>> starTextureVec;
  uint32_t currentStar = 0;
  std::array<std::array<double, 2>, 3> posArr = {{{135, 105}, {270, 84}, {416, 102}}};

 private:
  // The level's task, once, when the frontier level is cleared for the first time.
  void creditTask();
  // Whether "next" may start the level after this one: it is reached and exists.
  bool nextAllowed() const;
  void again();
  void next();
  void leave();

  host::Ref<engine::display::MovieClip> mBurst;
  bool mStarsEnded = false;
  bool mStarting = false;  // a start asked of the game service and not answered yet
};

}  // namespace com::quillmoth::ui::game
