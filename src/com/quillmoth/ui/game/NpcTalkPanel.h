// The story talk that opens the first attempt of a level: the battle dimmed, one line at a time
// in a talk box with the speaker's name and portrait, the next line on every tap; after the last
// line the panel removes itself and calls back once. A plain sprite of the shared package; the
// battle scene adds it over itself.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/display/Sprite.h"
#include "host/core/Function.h"

namespace engine::events {
class TouchEvent;
}
namespace engine::text {
class TextField;
}
namespace tovan::engine::sym::display {
class SymImage;
class SymMovieClip;
class SymSprite;
}  // namespace tovan::engine::sym::display
namespace com::quillmoth::data::vo {
class NpcTalkVo;
}

namespace com::quillmoth::ui::game {

class NpcTalkPanel : public engine::display::Sprite {
 public:
  // The lines in order and the callback for the end. An empty list calls back at once and
  // shows nothing.
  NpcTalkPanel(std::vector<host::Ref<data::vo::NpcTalkVo>> _npcVec,
               const host::Function& _callFunc);
  ~NpcTalkPanel() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual void init();
  // One swing of the arrow (0.5 s), then the next in the other direction.
  virtual void move();
  virtual void onTouch(engine::events::TouchEvent* e);
  // The next line, or the end after the last.
  virtual void showTalk();
  // Stops the fades and the arrow, then the sprite's own disposal.
  void dispose() override;

  uint32_t talkTotal = 0;
  uint32_t curentTalkNum = 0;
  std::vector<host::Ref<data::vo::NpcTalkVo>> npcVec;
  host::Ref<engine::text::TextField> _nameTxt;
  host::Ref<engine::text::TextField> _msgTxt;
  host::Ref<tovan::engine::sym::display::SymImage> _arrowImg;
  host::Ref<tovan::engine::sym::display::SymMovieClip> _myNpcMc;
  host::Ref<engine::display::DisplayObject> _npc1Img;
  host::Ref<tovan::engine::sym::display::SymSprite> talkSpr;
  int32_t speed = 10;
  host::Function _callFunc;

 private:
  // Shows `in` on top from alpha 0 and fades out `out` when the box holds it.
  void crossFade(const host::Ref<engine::display::DisplayObject>& in,
                 const host::Ref<engine::display::DisplayObject>& out);
  void stopTweens();
};

}  // namespace com::quillmoth::ui::game
