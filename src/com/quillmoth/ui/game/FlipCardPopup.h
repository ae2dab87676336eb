// The reward of a first clear: three cards, each hiding one of the six consumable skills, are
// dealt, shuffled face down and turned one at a time; the first turn is free, the second costs
// 50 and the third 100 premium currency. A turned card adds one use of its skill, saved at once,
// flies with two copies to the skill's place and shows "+1"; after the third the board fades out
// and the popup closes. The home button closes it whenever touches are on. Made and forgotten by
// the result popup: it loads "flipCard" and shows itself above it.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/ui/BaseView.h"
#include "com/quillmoth/ui/game/PopupParts.h"

namespace engine::events {
class Event;
class TouchEvent;
}  // namespace engine::events
namespace tovan::engine::sym {
class Sym;
namespace display {
class SymMovieClip;
class SymSprite;
}  // namespace display
}  // namespace tovan::engine::sym

namespace com::quillmoth::ui::game {

class FlipCardPopup : public BaseView {
 public:
  using SymSprite = tovan::engine::sym::display::SymSprite;

  FlipCardPopup();
  ~FlipCardPopup() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // One draw from r in [0, 1): 3001, 3011, 3021 or 3051 (one of them by a second random number)
  // up to 0.7, 3031 up to 0.9, 3041 below 1, else 0.
  virtual uint32_t getId(double randNum);
  // Three random swaps of names and icons, then every card turns face down.
  virtual void flipCard();
  virtual void showUI() {}
  virtual void onTouch(engine::events::TouchEvent* e);
  virtual void selectCard(const host::Ref<SymSprite>& par);
  virtual void flyReward(const host::Ref<SymSprite>& rewardSpr);
  virtual void setReward();
  virtual void flyAni(const host::Ref<engine::display::Sprite>& target, uint32_t arrIndex);
  // The board fades out and up in 0.6 s, then the popup leaves.
  virtual void remove();
  virtual host::Ref<engine::display::Sprite> getRewardSpr(uint32_t sprindex,
                                                          const host::Ref<SymSprite>& rewardSpr);
  // Clears the timeout and the interval and stops every tween and clip it started.
  void dispose() override;

  // One step of the flight: its duration, offset, alpha and scale.
  struct FlightStep {
    double duration, dx, dy, alpha, scale;
  };

  host::Ref<tovan::engine::sym::Sym> _sym;
  std::vector<uint32_t> skillIdArr = {3001, 3011, 3021, 3051, 3031, 3041};
  std::vector<host::Ref<SymSprite>> iconSprVec;
  host::Ref<SymSprite> sprite;
  std::vector<uint32_t> idArr;
  std::vector<double> rewardPosArr = {121.65, 227.5, 333.75, 440, 10.45, 548.2};
  std::vector<host::Ref<engine::display::Sprite>> rewardVec;
  uint32_t index = 0;
  std::vector<FlightStep> aniPar;
  uint32_t time = 0;
  uint32_t skillId = 0;

 private:
  void turnOverComplete(engine::events::Event* e);
  void addOneComplete(engine::events::Event* e);
  // The card `image` belongs to: its nearest ancestor among the cards not yet turned.
  host::Ref<SymSprite> cardOf(engine::display::DisplayObject* image) const;
  // Takes the price of `card`; false (alert shown, nothing changed) when it is too dear.
  bool pay(SymSprite& card);
  void listen(bool on);

  uint32_t mBoardTimeout = 0;
  host::Ref<tovan::engine::sym::display::SymMovieClip> mAddOne;
  std::vector<host::Ref<engine::display::DisplayObject>> mTweened;
  bool mDisposed = false;
};

}  // namespace com::quillmoth::ui::game
