/*
 * Deals three cards, shuffles them and pays out the ones the player turns, as a chain of timed
 * steps. assetsLoaded() drops the board in and a timeout starts flipCard(); when the last card has
 * turned over, touches go on. onTouch() charges and saves, then selectCard(), flyReward(),
 * setReward() and flyAni() run the flight, and addOneComplete() either lets the player choose
 * again or calls remove(). iconSprVec holds only cards not yet turned, and a card's name carries
 * its skill id throughout. Tween callbacks hold weak references, so they do nothing once the popup
 * is gone.
 */
#include "com/quillmoth/ui/game/FlipCardPopup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Assets.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "host/geom/Point.h"
#include "host/utils/TimerFunctions.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::game {

using engine::display::DisplayObject;
using engine::display::Sprite;
using host::Value;
using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymMovieClip;
using tweenkit::BasicTween;

namespace {

// The name the popup gives a card's price badge (not one of the package's names).
constexpr const char* kBadge = "caiyu";

host::Ref<host::PlainObject> linearTo(double y) {
  auto vars = host::make<host::PlainObject>();
  vars->set("y", y);
  vars->set("ease", tweenkit::easing::Linear::easeNoneFunction());
  return vars;
}

// The skill icon "shop" + id, untouchable and centred on its holder; null without the texture.
host::Ref<SymImage> iconOf(uint32_t id) {
  const std::string name = "shop" + std::to_string(id);
  engine::utils::AssetManager* shared = Assets::otherAssets();
  auto texture = shared ? shared->getTexture(name) : nullptr;
  if (!texture) {
    utils::Logger::error({Value("card icon missing"), Value(name)});
    return nullptr;
  }
  auto image = host::make<SymImage>(texture);
  image->setTouchable(false);
  // The pivot is a whole number, half the size rounded down: a width of 101 gives 50.
  image->setPivotX(static_cast<int32_t>(image->width()) >> 1);
  image->setPivotY(static_cast<int32_t>(image->height()) >> 1);
  return image;
}

// Maps a skill id to its type number from 1 to 6: 3001 gives 1, 3031 gives 4 and 3051 gives 6. The
// id becomes a double first, so an id below 3001 goes negative instead of wrapping round as
// unsigned.
int32_t typeOf(uint32_t id) {
  return static_cast<int32_t>((static_cast<double>(id) - 3001) / 10 + 1);
}

}  // namespace

FlipCardPopup::FlipCardPopup() {
  components::sound::SoundManager::get()->stopAllSounds();
  setAssetsScource("flipCard", {"flipCard"});
  holdWhileLoading();  // made and forgotten by its caller
}

FlipCardPopup::~FlipCardPopup() = default;

const host::ClassInfo& FlipCardPopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::FlipCardPopup",
                                    &BaseView::staticClassInfo());
  return info;
}
const host::ClassInfo& FlipCardPopup::classInfo() const { return staticClassInfo(); }

void FlipCardPopup::assetsLoaded() {
  _sym = _symAssetManager->getSym("flipCard");
  // Both symbols are needed to build anything, so without them the popup disposes itself before
  // any card or timer exists.
  if (!_sym || !_sym->hasSprite("spr_clipCrad") || !_sym->hasSprite("spr_icon")) {
    utils::Logger::error({Value("missing symbol,flipCard")});
    dispose();
    return;
  }
  _sym->setFps(24);
  iconSprVec.clear();
  sprite = _sym->createSprite("spr_clipCrad");
  sprite->setVisible(false);
  addChild(sprite);
  for (int i = 0; i < 3; ++i) {
    host::Ref<SymSprite> card = _sym->createSprite("spr_icon");
    addChild(card);
    // The cards stand at x 150, 300 and 450. They are added after the board and so are drawn over
    // it.
    card->setX(150 * i + 150);
    card->setY(150);
    iconSprVec.push_back(card);
    card->setVisible(false);
    uint32_t id = getId(host::Math::random());
    // Draws again until the id is new, so the three cards hide three different skills. The loop
    // can end because getId() has six ids to give and at most two are taken.
    while (std::find(idArr.begin(), idArr.end(), id) != idArr.end())
      id = getId(host::Math::random());
    idArr.push_back(id);
    if (auto holder = card->getSprite("_iconSpr")) {
      if (auto icon = iconOf(id)) holder->addChild(icon);
    }
    // onTouch() later reads the skill to award from this name, so it must match the icon at all
    // times.
    card->setName(std::to_string(id));
    if (auto light = card->getMovie("_lightMc")) light->setVisible(false);
    if (auto turn = card->getMovie("_iconBgMc")) {
      turn->setLoop(false);
      // Frame 0 shows the card's face, so the player sees the three skills until flipCard() plays
      // the clip.
      turn->gotoAndStop(Value(0), true);
    }
  }
  show(true, host::Function());

  sprite->setY(-500);
  sprite->setVisible(true);
  auto boardVars = linearTo(0);
  host::Weak<FlipCardPopup> weak(this);
  boardVars->set("onComplete", host::Function([weak]() {
                   auto popup = weak.lock();
                   if (!popup || popup->mDisposed) return;
                   // The cards stay face up for one second after the board lands. The id is kept
                   // so that dispose() can cancel the wait.
                   popup->mBoardTimeout = host::utils::setTimeout(
                       host::Function(popup.get(), &FlipCardPopup::flipCard), 1000);
                 }));
  BasicTween::to(Value(sprite), 0.7, boardVars);
  mTweened.push_back(sprite);
  for (const auto& card : iconSprVec) {
    // Each card is first lowered from 150 to 350, then tweened to 350 - 200 = 150, so it rises to
    // its place while the board falls from -500 to 0.
    card->setY(card->y() + 200);
    card->setVisible(true);
    BasicTween::to(Value(card), 0.7, linearTo(card->y() - 200));
    mTweened.push_back(card);
  }
}

uint32_t FlipCardPopup::getId(double randNum) {
  // One draw in seven tenths picks evenly among the first four ids, 17.5% each, which leaves 20%
  // for 3031 and 10% for 3041. The order of skillIdArr therefore matters: its last two entries are
  // never reached by this index.
  if (randNum <= 0.7) return skillIdArr[static_cast<size_t>(std::floor(host::Math::random() * 4))];
  if (randNum <= 0.9) return 3031;
  if (randNum < 1) return 3041;
  return 0;
}

void FlipCardPopup::flipCard() {
  mBoardTimeout = 0;
  // Each swap takes two cards out of the list, so it needs at least two.
  if (mDisposed || iconSprVec.size() < 2) return;
  // Taking a card out of the list is what makes the second pick differ from the first. Both go
  // back after the swap, ready for the next round.
  const auto takeAt = [this]() {
    const auto at = static_cast<size_t>(std::floor(host::Math::random() * iconSprVec.size()));
    host::Ref<SymSprite> card = iconSprVec[at];
    iconSprVec.erase(iconSprVec.begin() + static_cast<long>(at));
    return card;
  };
  for (int swap = 0; swap < 3; ++swap) {
    host::Ref<SymSprite> a = takeAt();
    host::Ref<SymSprite> b = takeAt();
    const std::string name = a->name();
    a->setName(b->name());
    b->setName(name);
    // Both holders are fetched before either moves, because after the first addChild one card has
    // two children of this name. The name and the icon holder change cards together, so they still
    // agree; the cards themselves stay where they are.
    host::Ref<DisplayObject> aIcon = a->getChildByName("_iconSpr");
    host::Ref<DisplayObject> bIcon = b->getChildByName("_iconSpr");
    if (aIcon && bIcon) {
      a->addChild(bIcon);
      b->addChild(aIcon);
    }
    iconSprVec.push_back(a);
    iconSprVec.push_back(b);
  }
  for (size_t i = 0; i < iconSprVec.size(); ++i) {
    const auto& card = iconSprVec[i];
    if (auto holder = card->getChildByName("_iconSpr")) holder->setVisible(false);
    host::Ref<SymMovieClip> turn = card->getMovie("_iconBgMc");
    if (!turn) continue;
    // Only the last card in the list reports its end, so touches are switched on once, after the
    // turn.
    if (i + 1 == iconSprVec.size())
      turn->addEventListener(engine::events::Event::COMPLETE,
                             host::Function(this, &FlipCardPopup::turnOverComplete));
    turn->play();
  }
  // If the last card has no clip, no end would be reported, so touches go on at once.
  if (iconSprVec.empty() || !iconSprVec.back()->getMovie("_iconBgMc")) listen(true);
}

void FlipCardPopup::turnOverComplete(engine::events::Event* e) {
  if (auto* clip = dynamic_cast<SymMovieClip*>(e->target()))
    clip->removeEventListener(engine::events::Event::COMPLETE,
                              host::Function(this, &FlipCardPopup::turnOverComplete));
  if (!mDisposed) listen(true);
}

void FlipCardPopup::listen(bool on) {
  const host::Function handler(this, &FlipCardPopup::onTouch);
  if (on)
    addEventListener(engine::events::TouchEvent::TOUCH, handler);
  else
    removeEventListener(engine::events::TouchEvent::TOUCH, handler);
}

host::Ref<FlipCardPopup::SymSprite> FlipCardPopup::cardOf(DisplayObject* image) const {
  // Turned cards are no longer in iconSprVec, so a touch on one finds no card and is ignored.
  for (DisplayObject* o = image; o && o != this; o = o->parent()) {
    for (const auto& card : iconSprVec)
      if (card.get() == o) return card;
  }
  return nullptr;
}

bool FlipCardPopup::pay(SymSprite& card) {
  host::Ref<DisplayObject> badge = card.getChildByName(kBadge);
  // No badge means nothing has been turned yet: badges appear on the remaining cards after the
  // first turn.
  if (!badge) return true;
  int32_t price = 100;
  if (auto* holder = dynamic_cast<SymSprite*>(badge.get())) {
    auto numMc = holder->getMovie("_numMc");
    // The price is read from the frame the badge shows: frame 0 is 50, another frame or a missing
    // clip is 100. onTouch() sets that frame, so the two must be changed together.
    if (numMc && numMc->currentFrame() == 0) price = 50;
  }
  const host::Ref<userData::UserData>& user = manager::DataMgr::get().userData();
  // A balance equal to the price is enough. The check comes before any change, so a refusal leaves
  // the badge and the currency as they were.
  if (!user || user->diamond() < price) {
    manager::AlertMgr::showText("彩玉不足", 0xff8686, true);
    return false;
  }
  user->setDiamond(user->diamond() - price);
  manager::DataMgr::get().store().put("diamond", user->diamond());
  badge->removeFromParent(true);
  return true;
}

void FlipCardPopup::onTouch(engine::events::TouchEvent* e) {
  SymImage* image = endedImage(*this, e);
  if (!image) return;
  if (image->name() == "_btnHome") {
    clickSound();
    removeFromParent(true);
    return;
  }
  if (image->name() != "_backImg") return;
  host::Ref<SymSprite> card = cardOf(image);
  if (!card) return;
  manager::PlayerStore& store = manager::DataMgr::get().store();
  {
    // The price and the skill it buys land in one save.
    manager::PlayerStore::Batch batch(store, "flipCard");
    if (!pay(*card)) return;
    // The skill id is taken from the name, which the shuffle moved along with the icon.
    skillId = static_cast<uint32_t>(Value(card->name()).toNumber());
    if (auto holder = card->getChildByName("_iconSpr")) holder->setVisible(true);
    // The turned card must be entry 0, as flyReward() adds the two copies behind it.
    rewardVec.clear();
    rewardVec.push_back(card);
    const int32_t type = typeOf(skillId);
    const host::Ref<userData::UserData>& user = manager::DataMgr::get().userData();
    user->addSkill(type, 1);
    store.put("skillNum" + std::to_string(type), user->getSkillNum(type));
    batch.commit();
  }
  auto vars = host::make<host::PlainObject>();
  vars->set("scaleX", 0.07);
  // One repeat with yoyo plays the squeeze to 0.07 and back, so selectCard() runs after about 0.2
  // seconds.
  vars->set("repeat", 1);
  vars->set("yoyo", true);
  host::Weak<FlipCardPopup> weak(this);
  host::Weak<SymSprite> weakCard(card);
  vars->set("onComplete", host::Function([weak, weakCard]() {
              auto popup = weak.lock();
              auto turned = weakCard.lock();
              if (popup && turned && !popup->mDisposed) popup->selectCard(turned);
            }));
  tweenkit::ExtendedTween::to(Value(card), 0.1, vars);

  // Touches stay off until addOneComplete(), so a second card can't be turned while this one is
  // flying and using rewardVec and skillId.
  listen(false);
  iconSprVec.erase(std::find(iconSprVec.begin(), iconSprVec.end(), card));
  for (const auto& rest : iconSprVec) {
    // A badge left from the previous turn is kept; only its frame changes in the next loop.
    if (rest->getChildByName(kBadge)) continue;
    host::Ref<SymSprite> badge = _sym->createSprite("spr_caiyu");
    if (!badge) continue;
    badge->setName(kBadge);
    badge->setX(-40);
    badge->setY(rest->y() - 80);
    rest->addChild(badge);
  }
  for (const auto& rest : iconSprVec) {
    auto* badge = dynamic_cast<SymSprite*>(rest->getChildByName(kBadge).get());
    if (!badge) continue;
    // The card turned just now is already out of the list: two cards left show frame 0 (50), one
    // left shows frame 1 (100).
    if (auto numMc = badge->getMovie("_numMc"))
      numMc->gotoAndStop(Value(iconSprVec.size() == 2 ? 0 : 1), true);
  }
}

void FlipCardPopup::selectCard(const host::Ref<SymSprite>& par) {
  if (auto light = par->getMovie("_lightMc")) light->setVisible(true);
  flyReward(par);
}

void FlipCardPopup::flyReward(const host::Ref<SymSprite>& rewardSpr) {
  index = 0;
  for (uint32_t n = 1; n <= 2; ++n) {
    host::Ref<Sprite> copy = getRewardSpr(n, rewardSpr);
    copy->setX(rewardSpr->x());
    copy->setY(rewardSpr->y());
    rewardVec.push_back(copy);
  }
  // The clamp keeps the index inside the six places. For skill 3031 the type is 4, so the target
  // is x 440 + 40 = 480, y 147 on the stage, converted to the popup's coordinates.
  const int32_t type = std::clamp(typeOf(skillId), 1, 6);
  const host::geom::Point target =
      globalToLocal(host::geom::Point(rewardPosArr[static_cast<size_t>(type - 1)] + 40, 147));
  // The steps are stored as offsets from the card's place, where both copies also start, so all
  // three share one path. The flight ends 100 points above the target.
  const double dx = target.x - rewardSpr->x(), dy = target.y - rewardSpr->y() - 100;
  // The second step stays where the first ended, fading out as it grows.
  aniPar = {{0.5, dx, dy, 1, 1}, {0.34, 0, 0, 0, 1.66}};
  // The three sprites start 80 ms apart, the first after 80 ms, and so fly one behind another.
  time = host::utils::setInterval(host::Function(this, &FlipCardPopup::setReward), 80);
}

void FlipCardPopup::setReward() {
  if (index < rewardVec.size()) flyAni(rewardVec[index], 0);
  ++index;
  // With three sprites, the third call raises the index to 3 and stops the interval.
  if (index >= rewardVec.size()) {
    host::utils::clearInterval(time);
    time = 0;
  }
}

void FlipCardPopup::flyAni(const host::Ref<Sprite>& target, uint32_t arrIndex) {
  if (mDisposed) return;
  if (arrIndex < aniPar.size()) {
    const FlightStep& step = aniPar[arrIndex];
    auto vars = host::make<host::PlainObject>();
    vars->set("scaleX", step.scale);
    vars->set("scaleY", step.scale);
    vars->set("alpha", step.alpha);
    // The offset is added to the sprite's place when the step starts, so zero offsets in the
    // second step hold it where the first ended.
    vars->set("x", target->x() + step.dx);
    vars->set("y", target->y() + step.dy);
    vars->set("ease", tweenkit::easing::Linear::easeNoneFunction());
    host::Weak<FlipCardPopup> weak(this);
    host::Weak<Sprite> weakTarget(target);
    // Each finished step calls this method with the next index; once the steps run out, the call
    // falls through to the ending below.
    const uint32_t next = arrIndex + 1;
    vars->set("onComplete", host::Function([weak, weakTarget, next]() {
                auto popup = weak.lock();
                auto flying = weakTarget.lock();
                if (popup && flying) popup->flyAni(flying, next);
              }));
    BasicTween::to(Value(target), step.duration, vars);
    mTweened.push_back(target);
    return;
  }
  // Only the last copy goes on: its name "2" equals 3 - 1, while the first copy is "1" and the
  // card's name is its skill id. So "+1" appears once per turn.
  if (Value(target->name()).toNumber() != static_cast<double>(rewardVec.size() - 1)) return;
  mAddOne = _sym->createMovieClip("mc_addOne");
  if (!mAddOne) {
    // Without the clip the ending is called directly, or touches would never come back on.
    addOneComplete(nullptr);
    return;
  }
  mAddOne->setX(target->x() + 20);
  mAddOne->setY(target->y() - 20);
  mAddOne->setLoop(false);
  mAddOne->addEventListener(engine::events::Event::COMPLETE,
                            host::Function(this, &FlipCardPopup::addOneComplete));
  sprite->addChild(mAddOne);
  mAddOne->play();
}

void FlipCardPopup::addOneComplete(engine::events::Event*) {
  if (mAddOne) {
    mAddOne->removeEventListener(engine::events::Event::COMPLETE,
                                 host::Function(this, &FlipCardPopup::addOneComplete));
    // The member is emptied before the clip is removed, so neither dispose() nor a later turn
    // meets the finished clip.
    host::Ref<SymMovieClip> done = std::move(mAddOne);
    done->removeFromParent(true);
  }
  if (mDisposed) return;
  if (!iconSprVec.empty())
    listen(true);
  else
    remove();
}

void FlipCardPopup::remove() {
  auto vars = host::make<host::PlainObject>();
  vars->set("alpha", 0);
  vars->set("y", sprite->y() - 200);
  host::Weak<FlipCardPopup> weak(this);
  vars->set("onComplete", host::Function([weak]() {
              if (auto popup = weak.lock()) popup->removeFromParent(true);
            }));
  // This tween needs no entry of its own in mTweened, because the board was put there by
  // assetsLoaded() and dispose() stops its tweens.
  BasicTween::to(Value(sprite), 0.6, vars);
}

host::Ref<Sprite> FlipCardPopup::getRewardSpr(uint32_t sprindex,
                                              const host::Ref<SymSprite>& rewardSpr) {
  (void)rewardSpr;
  host::Ref<SymSprite> copy = _sym->createSprite("spr_icon");
  addChild(copy);
  if (auto holder = copy->getSprite("_iconSpr")) {
    // Uses the current skillId, which onTouch() must have set before the flight starts.
    if (auto icon = iconOf(skillId)) holder->addChild(icon);
  }
  if (auto turn = copy->getMovie("_iconBgMc")) {
    turn->setLoop(false);
    turn->gotoAndStop(Value(0), true);
  }
  // flyAni() recognises the last copy by this number.
  copy->setName(std::to_string(sprindex));
  return copy;
}

void FlipCardPopup::dispose() {
  // The flag goes up first, so a callback that still arrives during the clean-up starts nothing
  // new. Timers and tweens are stopped before the base class takes the view apart.
  mDisposed = true;
  if (mBoardTimeout) host::utils::clearTimeout(mBoardTimeout);
  if (time) host::utils::clearInterval(time);
  mBoardTimeout = time = 0;
  for (const auto& o : mTweened) BasicTween::killTweensOf(Value(o));
  for (const auto& card : rewardVec) BasicTween::killTweensOf(Value(card));
  for (const auto& card : iconSprVec) BasicTween::killTweensOf(Value(card));
  mTweened.clear();
  if (mAddOne) {
    mAddOne->removeEventListener(engine::events::Event::COMPLETE,
                                 host::Function(this, &FlipCardPopup::addOneComplete));
    mAddOne->stop(true);
    mAddOne = nullptr;
  }
  BaseView::dispose();
}

}  // namespace com::quillmoth::ui::game
