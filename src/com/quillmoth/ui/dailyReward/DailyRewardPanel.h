// The daily reward: once a calendar day the chapter map opens this popup, which shows today's
// reward of the eight-day cycle large and the next one beside it. Taking it gives the reward
// and moves the cycle on; closing leaves both for the next time the map is ready. Made and
// forgotten by the chapter map: it loads the package "dailyReward", shows itself and closes
// itself with disposal.
#pragma once

#include <cstdint>

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class Event;
class TouchEvent;
}  // namespace engine::events
namespace tovan::engine::sym {
class Sym;
namespace display {
class SymImage;
class SymMovieClip;
class SymSprite;
}  // namespace display
}  // namespace tovan::engine::sym

namespace com::quillmoth::ui::dailyReward {

class DailyRewardPanel : public BaseView {
 public:
  DailyRewardPanel();
  ~DailyRewardPanel() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // Today's icon large at (247, 247), centred; the next one at (207, 467).
  virtual void showReward();
  // The icon of a reward number (1-8), untouchable; null without its texture.
  virtual host::Ref<tovan::engine::sym::display::SymImage> getImage(int32_t rewardId);
  void onTouch(engine::events::TouchEvent* e);
  // Fades the panel up and out in 0.4 s, then removes and disposes it.
  virtual void remove(engine::events::Event* e = nullptr);

  // The stored "dailyReward" as a reward number: a value outside 1-8 is brought into it, one
  // that is not a whole number reads 1.
  static int32_t storedRewardId();

  host::Ref<tovan::engine::sym::Sym> sym;
  host::Ref<tovan::engine::sym::display::SymSprite> skin;
  int32_t currentRewardId = 1;
  int32_t rewardId = 1;
  // Frame 0: the take button; frame 1: taken.
  host::Ref<tovan::engine::sym::display::SymMovieClip> _mcBtn;
  host::Ref<tovan::engine::sym::display::SymMovieClip> _mcGet;

 private:
  void take();
};

}  // namespace com::quillmoth::ui::dailyReward
