/*
 * Builds the popup from its loaded package, shows the current and the following reward, and pays
 * out the current one when asked. assetsLoaded comes first: it makes the skin, lets showReward set
 * currentRewardId and rewardId, and shows the panel. A touch then either closes it unpaid or goes
 * to take, which saves the reward and plays a clip whose end calls remove. take relies on the two
 * numbers from showReward, paying the first and storing the second.
 */
#include "com/quillmoth/ui/dailyReward/DailyRewardPanel.h"

#include "com/quillmoth/ui/chapter/PackagePopup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Assets.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "tovan/util/LSOManager.h"

namespace com::quillmoth::ui::dailyReward {

using host::Value;
using tovan::engine::sym::display::SymImage;

namespace {

constexpr int32_t kCycle = 8;
// Icon numbers of the rewards 1-8: the six consumable skills, stamina, premium currency.
constexpr int32_t kIcons[kCycle] = {3001, 3011, 3021, 3031, 3041, 3051, 3801, 3901};

}  // namespace

DailyRewardPanel::DailyRewardPanel() {
  setAssetsScource("dailyReward", {"dailyReward"});
  holdWhileLoading();  // made and forgotten by its caller
}

DailyRewardPanel::~DailyRewardPanel() = default;

const host::ClassInfo& DailyRewardPanel::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.dailyReward::DailyRewardPanel",
                                    &BaseView::staticClassInfo());
  return info;
}
const host::ClassInfo& DailyRewardPanel::classInfo() const { return staticClassInfo(); }

int32_t DailyRewardPanel::storedRewardId() {
  const Value v = tovan::util::LSOManager::get("dailyReward");
  if (!v.isNumber()) return 1;
  const double d = v.toNumber();
  // NaN, infinity and fractions such as 2.5 read 1. The clamp comes before the cast, so a huge
  // number cannot overflow: 12 becomes 8 and 0 becomes 1.
  if (!std::isfinite(d) || d != std::trunc(d)) return 1;
  return static_cast<int32_t>(std::clamp(d, 1.0, static_cast<double>(kCycle)));
}

void DailyRewardPanel::assetsLoaded() {
  sym = _symAssetManager->getSym("dailyReward");
  if (!sym) return;
  skin = sym->createSprite("spr_dailyReward");
  addChild(skin);
  _mcBtn = skin->getMovie("_mcBtn");
  if (_mcBtn) _mcBtn->gotoAndStop(Value(0), true);
  _mcGet = skin->getMovie("_mcGet");
  if (_mcGet) {
    // Held still until take plays it once; being untouchable, it does not catch touches meant for
    // what lies under it.
    _mcGet->stop(true);
    _mcGet->setTouchable(false);
    _mcGet->setLoop(false);
  }
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &DailyRewardPanel::onTouch));
  showReward();
  if (_mcGet) skin->addChild(_mcGet);  // above the icons
  show(true, host::Function());
}

void DailyRewardPanel::showReward() {
  currentRewardId = rewardId = storedRewardId();
  if (host::Ref<SymImage> today = getImage(currentRewardId)) {
    today->setPivotX(today->width() / 2);
    today->setPivotY(today->height() / 2);
    today->setX(247);
    today->setY(247);
    skin->addChild(today);
  }
  // currentRewardId keeps today's number while rewardId moves on: 3 gives 3 and 4, 8 gives 8 and
  // 1. take stores this second number.
  rewardId = rewardId == kCycle ? 1 : rewardId + 1;
  if (host::Ref<SymImage> next = getImage(rewardId)) {
    next->setX(207);
    next->setY(467);
    skin->addChild(next);
  }
}

host::Ref<SymImage> DailyRewardPanel::getImage(int32_t id) {
  // Reward numbers start at 1 and the table at 0: reward 7 uses entry 6 and the name "shop3801".
  // The clamp keeps any other number inside the table.
  const std::string name = "shop" + std::to_string(kIcons[std::clamp(id, 1, kCycle) - 1]);
  engine::utils::AssetManager* assets = Assets::otherAssets();
  auto texture = assets ? assets->getTexture(name) : nullptr;
  if (!texture) {
    utils::Logger::error({Value("daily reward icon missing"), Value(name)});
    return nullptr;
  }
  auto image = host::make<SymImage>(texture);
  image->setTouchable(false);
  return image;
}

void DailyRewardPanel::onTouch(engine::events::TouchEvent* e) {
  host::Ref<engine::events::Touch> touch = e->getTouch(this, engine::events::TouchPhase::ENDED);
  if (!touch) return;
  // Only pictures count as buttons, told apart by name exactly as spelled here; a touch on
  // anything else does nothing.
  auto* image = dynamic_cast<SymImage*>(touch->target());
  if (!image) return;
  if (image->name() == "_btnHome") {
    components::sound::SoundManager::get()->playSound("button", 1, 1, 0);
    removeFromParent(true);
  } else if (image->name() == "_bthGet") {
    take();
  }
}

void DailyRewardPanel::take() {
  // Dropped before anything is paid, so a second tap cannot pay again, and the home button no
  // longer answers while the clip plays.
  removeEventListener(engine::events::TouchEvent::TOUCH,
                      host::Function(this, &DailyRewardPanel::onTouch));
  manager::DataMgr& dm = manager::DataMgr::get();
  const host::Ref<userData::UserData>& user = dm.userData();
  manager::PlayerStore& store = dm.store();
  {
    // The day's mark, the cycle and the reward land in one save.
    manager::PlayerStore::Batch batch(store, "dailyReward");
    store.put("dailyRewardGet", 1);
    store.put("dailyReward", rewardId);
    if (currentRewardId <= 6) {
      user->addSkill(currentRewardId, 1);
      // Read after addSkill, so the new total is stored: reward 3 raises skill 3 by one and writes
      // "skillNum3".
      store.put("skillNum" + std::to_string(currentRewardId), user->getSkillNum(currentRewardId));
    } else if (currentRewardId == 7) {
      // Above the limit too; the token setter applies the stamina-clock rule.
      user->setToken(user->token() == std::numeric_limits<int32_t>::max() ? user->token()
                                                                          : user->token() + 1);
      store.put("token", user->token());
    } else {
      // Added in 64 bits and then capped: 2147483640 plus 10 gives 2147483650, stored as
      // 2147483647.
      const int64_t sum = int64_t{user->diamond()} + 10;
      user->setDiamond(
          static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
      store.put("diamond", user->diamond());
    }
    batch.commit();
  }
  if (_mcBtn) {
    _mcBtn->gotoAndStop(Value(1), true);
    _mcBtn->setTouchable(false);
  }
  if (_mcGet) {
    _mcGet->setLoop(false);
    // The panel closes when the clip ends; without a clip, remove is called straight away.
    _mcGet->addEventListener(engine::events::Event::COMPLETE,
                             host::Function(this, &DailyRewardPanel::remove));
    _mcGet->play();
  } else {
    remove();
  }
}

void DailyRewardPanel::remove(engine::events::Event*) {
  if (!skin) return;
  auto vars = host::make<host::PlainObject>();
  vars->set("alpha", 0);
  vars->set("y", skin->y() - 130);
  // The weak reference lets the panel be destroyed during the fade; the callback then does
  // nothing.
  host::Weak<DailyRewardPanel> self(this);
  vars->set("onComplete", host::Function([self]() {
              if (auto s = self.lock()) s->removeFromParent(true);
            }));
  com::tweenkit::BasicTween::to(Value(skin), 0.4, vars);
}

}  // namespace com::quillmoth::ui::dailyReward
