// The chapter map's top bar: stamina with its recovery countdown, the premium currency, the
// new-task bubble and the buttons that open the settings, the shop (two plus buttons), the
// monster handbook and the task list; a light sweeps over the currency icon in a loop.
//
// A view without a package of its own: built from "spr_main_top_bar" of the shared package
// "compoents". The countdown is derived from the game's clock and the one stored period start on
// every tick, so it never drifts from what the game service grants. The chapter map scene owns the
// bar for the whole run; dispose() ends its timer, pending timeout, tweens and listeners.
#pragma once

#include <cstdint>

#include "com/quillmoth/ui/BaseView.h"
#include "engine/display/Sprite.h"
#include "host/core/Function.h"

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
namespace host::events {
class Event;
class TimerEvent;
}  // namespace host::events
namespace host::utils {
class Timer;
}

namespace com::quillmoth::ui::main {

class MainTopBar : public BaseView {
 public:
  MainTopBar();
  ~MainTopBar() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // true: the settings button shows and the back button hides; false: the reverse.
  void settingVisible(bool value);
  // Redraws currency, stamina, countdown and task bubble from the player state; the listener
  // of the hub's "infoUpdate".
  void updata(engine::events::Event* event = nullptr);
  // Ends the countdown timer, the light loop and the listeners, then the view.
  void dispose() override;

  // internal: the bar's parts, by their symbol names; any may be null when the art lacks it.
  host::Ref<engine::display::Sprite> topPanel;            // "spr_main_top_bar"
  host::Ref<engine::text::TextField> lingTxt;             // "_lingTxt": stamina
  host::Ref<engine::text::TextField> diamonTxt;           // "_diamonTxt": premium currency
  bool isRecovering = false;                              // the countdown runs
  int32_t countdown = 0;                                  // seconds shown
  host::Ref<host::utils::Timer> _timer;                   // 1 s, endless
  int32_t tokens = 0;                                     // stamina last shown
  host::Ref<engine::display::DisplayObject> _settingBtn;  // "_settingBtn"
  host::Ref<engine::display::DisplayObject> _backBtn;     // "_backBtn", hidden at first
  host::Ref<engine::text::TextField> _timeTxt;            // "_timeTxt": countdown or "Max"
  host::Ref<engine::display::DisplayObject> _numBgImg;    // "_numBgImg"
  host::Ref<engine::display::DisplayObject> _caiyuImg;    // "_maskImg": mask of the light
  host::Ref<extend::PixelMaskDisplayObject> pixelMaskDisplayObject;
  host::Ref<engine::display::Sprite> messageSpr;  // "_messageSpr": new-task bubble
  host::Ref<engine::display::Sprite> maskSpr;     // carries the masked light
  host::Ref<engine::display::Sprite> renwuSpr;    // "_renwuSpr": tasks button
  host::Ref<engine::display::Image> lightImg;     // "LiuGuang_XiaoChu"
  host::Ref<engine::display::Image> starImg;      // "s002"
  host::Ref<engine::text::TextField> _numTxt;     // the bubble's count
  double taskSprPosY = 0;                         // the bubble's resting y

  void onTimer(host::events::TimerEvent* event);
  void onTouch(engine::events::TouchEvent* event);
  void setAni();
  void starAni();

 private:
  // The stamina at or above the limit: "Max", or the number in the countdown's place.
  void showLimit();
  void onActivate(host::events::Event* event);

  // The container that held the bubble in the art: it goes back there while tasks wait.
  host::Ref<engine::display::DisplayObjectContainer> mBubbleHome;
  uint32_t mPauseId = 0;  // the light loop's pending timeout
  bool mDisposed = false;
};

}  // namespace com::quillmoth::ui::main
