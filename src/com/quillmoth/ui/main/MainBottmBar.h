// The chapter map's bottom bar: the shop button (the chapter map reacts to it), the share
// button with the number of rewarded shares left today, and a light-and-stars loop over the
// shop button. Built from "spr_bottom_bar" of the shared package "compoents", drawn upward
// from its origin (the map places it at the stage's height).
//
// The chapter map owns the bar for the whole run; dispose() ends its light loop and its hub
// listener.
#pragma once

#include <cstdint>

#include "engine/display/Sprite.h"

namespace engine::display {
class Image;
}
namespace engine::events {
class Event;
class TouchEvent;
}  // namespace engine::events
namespace engine::text {
class TextField;
}
namespace extend {
class PixelMaskDisplayObject;
}

namespace com::quillmoth::ui::main {

class MainBottmBar : public engine::display::Sprite {
 public:
  MainBottmBar();
  ~MainBottmBar() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  bool isShowShare() const { return _isShowShare; }
  // true adds the share button and then the count to the bar where missing; false removes
  // them (not disposed). The same value again does nothing.
  void setIsShowShare(bool value);
  // The hub's "infoShareCount": one rewarded share fewer is left today.
  void update(engine::events::Event* event = nullptr);
  // Ends the light loop and the hub listener, then the sprite.
  void dispose() override;

  // internal: the bar's parts, by their symbol names; any may be null when the art lacks it.
  host::Ref<engine::display::Sprite> bottomBar;       // "spr_bottom_bar"
  host::Ref<engine::display::Sprite> shopBtn;         // "_shopBtn"
  host::Ref<engine::display::DisplayObject> maskImg;  // "_maskImg": mask of the light
  host::Ref<extend::PixelMaskDisplayObject> pixelMaskDisplayObject;
  host::Ref<engine::display::Image> starImg1, starImg2;    // "s001", "s002"
  host::Ref<engine::display::Sprite> maskSpr;              // carries the masked light
  host::Ref<engine::text::TextField> _countTxt;            // shares left today
  host::Ref<engine::display::DisplayObject> _fenxiangBtn;  // the share button
  int32_t shareCount = 0;                                  // shares left today, as shown
  uint32_t starIndex = 0;                                  // the star that twinkles next
  host::Ref<engine::display::Image> starImg;               // the star twinkling now
  host::Ref<engine::display::Image> lightImg;              // "LiuGuang_XiaoChu"

  void setAni();
  void starAni();
  void onTouch(engine::events::TouchEvent* event);

 private:
  bool _isShowShare = false;
  uint32_t mPauseId = 0;  // the light loop's pending timeout
  bool mDisposed = false;
};

}  // namespace com::quillmoth::ui::main
