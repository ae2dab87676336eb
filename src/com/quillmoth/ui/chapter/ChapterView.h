// The chapter map scene "screenChapter", the player's home between battles. It shows either the
// chapter strip (seven chapter clips with their states, a floating arrow over the current
// chapter, drifting clouds, birds, flames and a rocking ship) or one chapter's node map with the
// chapter bar over the strip, between the top and bottom bars. The scene manager makes it once
// per run, hides it during a battle and calls `updateChapter` when it shows it again.
//
// Ownership: the view owns its strip, bars and open node map as children; the chapter and name
// clips are children of the strip, held again in the two vectors for quick access.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "com/quillmoth/ui/BaseView.h"
#include "com/quillmoth/ui/IUserInterface.h"
#include "host/geom/Point.h"

namespace engine::display {
class MovieClip;
}
namespace engine::events {
class Event;
class TouchEvent;
}  // namespace engine::events
namespace tovan::engine::sym {
class Sym;
namespace display {
class SymImage;
class SymMovieClip;
}  // namespace display
}  // namespace tovan::engine::sym
namespace com::quillmoth::ui::main {
class MainTopBar;
class MainBottmBar;
}  // namespace com::quillmoth::ui::main

namespace com::quillmoth::ui::chapter {

class Chapter;
class ChapterBottomBar;

class ChapterView : public BaseView, public IUserInterface {
 public:
  // Frames of a chapter-name clip.
  static constexpr uint32_t CHAPTER_PASS = 0;
  static constexpr uint32_t CHAPTER_CURRENT = 1;
  static constexpr uint32_t CHAPTER_LOCK = 2;
  static constexpr int CHAPTER_COUNT = 7;

  ChapterView();
  ~ChapterView() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  void init() override;
  void ready() override;
  virtual void birdFly(const host::Ref<engine::display::MovieClip>& bird);
  // The cloud drift, each frame while the strip shows.
  virtual void onUpdate();
  virtual void showChapterState(const host::Ref<tovan::engine::sym::Sym>& sym);
  virtual void shipMove(const host::Ref<tovan::engine::sym::display::SymMovieClip>& ship);
  // The chapter's numeral, ":" and its name; empty (with a log line) when the chapter has no
  // record.
  virtual std::string getChapterName(uint32_t index) const;
  virtual void move(const host::Ref<tovan::engine::sym::display::SymImage>& tipImg);
  // A new name clip stopped on `state`, untouchable; null when `sym` lacks "mc_chapterTip".
  virtual host::Ref<tovan::engine::sym::display::SymMovieClip> createChapterName(
      const host::Ref<tovan::engine::sym::Sym>& sym, uint32_t state,
      const std::string& chapterName);
  virtual void initBars();
  virtual void onTouch(engine::events::TouchEvent* e);
  virtual void showChapter();
  // Follows the frontier after a battle: opens its chapter or redraws the open one, then the
  // bar and the strip. Nothing while the strip shows.
  virtual void updateChapter();
  void destroy() override;

  // The open chapter, 0 while the strip shows.
  int32_t currChapterId() const { return _currChapterId; }
  const host::Ref<Chapter>& chapter() const { return _chapter; }
  const host::Ref<ChapterBottomBar>& bottomBar() const { return _bottomBar; }
  const host::Ref<engine::display::Sprite>& skin() const { return _skin; }
  const host::Ref<main::MainTopBar>& mainTopBar() const { return _mainTopBar; }
  const host::Ref<main::MainBottmBar>& mainBottomBar() const { return _mainBottomBar; }
  const std::vector<host::Ref<tovan::engine::sym::display::SymMovieClip>>& chapterMcVec() const {
    return _chapterMcVec;
  }
  const std::vector<host::Ref<tovan::engine::sym::display::SymMovieClip>>& chapterStateMcVec()
      const {
    return _chapterStateMcVec;
  }
  const host::Ref<tovan::engine::sym::display::SymImage>& tipImg() const { return _tipImg; }

  void dispose() override;

 private:
  void onEnterFrame(engine::events::Event* e);
  // The chapter of the frontier level, unclamped (106 gives 8).
  static int32_t frontierChapter();
  // Steps the open chapter by `step` within 1 … min(7, the frontier's chapter).
  void stepChapter(int32_t step);
  void openChest(int32_t box);
  void listenForFrames(bool on);

  host::Ref<tovan::engine::sym::Sym> _sym;
  host::Ref<engine::display::Sprite> _skin;
  host::Ref<ChapterBottomBar> _bottomBar;
  int32_t _currChapterId = 0;
  host::Ref<Chapter> _chapter;
  host::Ref<main::MainTopBar> _mainTopBar;
  host::Ref<main::MainBottmBar> _mainBottomBar;
  std::vector<host::Ref<tovan::engine::sym::display::SymMovieClip>> _chapterMcVec;
  std::vector<host::Ref<tovan::engine::sym::display::SymMovieClip>> _chapterStateMcVec;
  std::vector<host::Ref<tovan::engine::sym::display::SymImage>> _cloudImgVec;
  host::geom::Point targetPos;
  host::Ref<engine::display::MovieClip> nextBird;
  std::array<double, 2> _cloudSpeedArr{0.7, 0.4};
  int32_t _stageWidth = 0;
  int32_t shipSpeed = 5;
  int32_t speed = 4;
  host::Ref<tovan::engine::sym::display::SymImage> _tipImg;
  host::Ref<engine::display::MovieClip> bird1Mc;
  host::Ref<engine::display::MovieClip> bird2Mc;
  // The clips this view put on the engine's juggler (birds, flames).
  std::vector<host::Ref<engine::display::MovieClip>> _jugglerClips;
};

}  // namespace com::quillmoth::ui::chapter
