// The node map of one chapter: fifteen towns in their locked, open or pressed look with the stars
// won on each, a marker on the frontier level and the chapter's animated decorations. Touching an
// open town opens its level popup. Built from the package "chapter" + id once it is loaded; a map
// disposed before that builds nothing.
//
// Ownership: the map owns its picture and decorations as children; the clips it put on the
// engine's juggler leave it in `dispose`, with the tweens and frame listener of its animations.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/ui/BaseView.h"
#include "host/geom/Point.h"

namespace engine::display {
class Image;
class MovieClip;
}  // namespace engine::display
namespace engine::events {
class Event;
class TouchEvent;
}  // namespace engine::events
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

class Chapter : public BaseView {
 public:
  static constexpr int TOWN_COUNT = 15;

  explicit Chapter(int32_t chapterId);
  ~Chapter() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // The chapter's decorations.
  virtual void createElement();
  // The snow step (chapter 6), each frame.
  virtual void onUpdate(engine::events::Event* e);
  virtual void birdFly();
  virtual void shake(double r);
  // Redraws every town and the marker from the player's progress.
  virtual void updateInfo();
  virtual int32_t chapterId() const { return _chapterId; }
  virtual void onTouch(engine::events::TouchEvent* e);
  void dispose() override;

  const host::Ref<engine::display::Sprite>& skin() const { return _skin; }
  const std::vector<host::Ref<tovan::engine::sym::display::SymMovieClip>>& townClips() const {
    return towns;
  }
  const host::Ref<tovan::engine::sym::display::SymMovieClip>& frontierMarker() const {
    return warTip;
  }
  // The decoration clips on the juggler, and the snow: flakes falling and waiting.
  const std::vector<host::Ref<engine::display::MovieClip>>& decorations() const {
    return _jugglerClips;
  }
  size_t fallingFlakes() const { return currentXueHua.size(); }
  size_t waitingFlakes() const { return oldXueHua.size(); }

 private:
  // Draws town e (1 to 15) for the frontier h.
  void drawTown(int e, int32_t h);
  // A looping decoration clip added to the picture (or `into`) and to the juggler.
  host::Ref<engine::display::MovieClip> addDecoration(const char* prefix, double fps, double x,
                                                      double y,
                                                      engine::display::Sprite* into = nullptr);

  int32_t _chapterId = 0;
  host::Ref<tovan::engine::sym::Sym> _sym;
  host::Ref<engine::display::Sprite> _skin;
  std::vector<host::Ref<tovan::engine::sym::display::SymMovieClip>> towns;
  host::Ref<tovan::engine::sym::display::SymMovieClip> warTip;
  host::Ref<engine::textures::Texture> xueHuaTexture;
  uint32_t count = 0;
  std::vector<host::Ref<engine::display::Image>> oldXueHua;
  std::vector<host::Ref<engine::display::Image>> currentXueHua;
  host::geom::Point targetPos;
  host::Ref<engine::display::MovieClip> bird1Mc;
  host::Ref<engine::display::MovieClip> bird2Mc;
  host::Ref<engine::display::MovieClip> curentBird;
  host::Ref<engine::display::Image> kulouImg;
  // The skull's swing amplitude in radians; its sign flips at every swing. Not the display
  // object's own rotation.
  double swingRotation = 0.1;
  std::vector<host::Ref<engine::display::MovieClip>> _jugglerClips;
  bool _listening = false;
  bool _disposed = false;
};

}  // namespace com::quillmoth::ui::chapter
