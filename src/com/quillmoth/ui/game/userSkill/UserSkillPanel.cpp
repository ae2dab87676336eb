/*
 * Builds the bar once in the constructor, filling `_skillMcs` with the parts of each button, and
 * from then on only rewrites their state. `initData` is the single place where counts reach the
 * screen: the constructor calls it once, and each hub event calls it again through
 * `onSkillNumUpdate`. Counts are read afresh from the user data each time, so the bar keeps no
 * copy that could go stale. `dispose` must run to end the hub listener.
 */
#include "com/quillmoth/ui/game/userSkill/UserSkillPanel.h"

#include <algorithm>
#include <string>

#include "Assets.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/userData/UserData.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/events/Event.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::game::userSkill {

using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymMovieClip;

const host::ClassInfo& UserSkillPanel::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game.userSkill::UserSkillPanel",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& UserSkillPanel::classInfo() const { return staticClassInfo(); }

UserSkillPanel::UserSkillPanel() {
  // Without the package or its symbol the bar stays empty: the button loop does not run and
  // `initData` skips every entry.
  host::Ref<tovan::engine::sym::Sym> sym =
      Assets::symAssets ? Assets::symAssets->getSym("compoents") : nullptr;
  if (!sym || !sym->hasSprite("spr_skill_panel")) {
    utils::Logger::error({"skill bar without its symbol", "spr_skill_panel"});
  } else {
    _skin = sym->createSprite("spr_skill_panel");
    addChild(_skin);
  }
  const auto& user = manager::DataMgr::get().userData();
  // The index is the skill type as well as the number in the child's name, so entry 0 of
  // `_skillMcs` stays empty.
  for (int i = 1; _skin && i <= SKILLS; ++i) {
    host::Ref<SymMovieClip> button = _skin->getMovie("_skillMc" + std::to_string(i));
    // A button the skin lacks leaves its entry null, which `initData` checks for.
    if (!button) continue;
    button->gotoAndStop(0, true);
    if (auto flag = button->getImage("_flagMc")) flag->setTouchable(false);
    SkillMc& mc = _skillMcs[static_cast<size_t>(i)];
    mc.button = button;
    mc.numTxt = button->getTextField("_numTxt");
    mc.plusTxt = button->getTextField("_plusTxt");
    mc.iconMc = button->getMovie("_iconMc");
    if (mc.numTxt) mc.numTxt->setTouchable(false);
    if (mc.plusTxt) {
      mc.plusTxt->setTouchable(false);
      mc.plusTxt->setVisible(false);
    }
    if (mc.iconMc) mc.iconMc->setTouchable(false);
    host::Ref<data::vo::SkillVo> record = user ? user->getSkillVoByType(i) : nullptr;
    // The record is wrapped in an array of one, so a reader has to take element 0. The array is
    // set even without a record, and its element is then null.
    button->data = host::Array::of({host::Value(record)});
    // The invisible picture the finger touches.
    if (record) {
      auto icon = host::make<SymImage>(
          Assets::otherAssets()->getTexture("shop" + std::to_string(record->skillIcon)));
      icon->setAlpha(0);
      // Added last, the picture lies above the button's other parts. It is a child of the button,
      // so making the button untouchable in `initData` shuts it off too.
      button->addChild(icon);
    }
  }
  // Needs the entries filled by the loop above.
  initData();
  com::quillmoth::game::S_GameInfo::dispatcher()->addEventListener(
      com::quillmoth::game::S_GameInfo::SKILL_NUM_UPDATE,
      host::Function(this, &UserSkillPanel::onSkillNumUpdate));
}

// Outside 1 to 6 the answer is one shared empty entry, so callers can test `button` for null
// without checking the type first.
const UserSkillPanel::SkillMc& UserSkillPanel::skillMc(int type) const {
  static const SkillMc none;
  return type >= 1 && type <= SKILLS ? _skillMcs[static_cast<size_t>(type)] : none;
}

void UserSkillPanel::initData() {
  const auto& user = manager::DataMgr::get().userData();
  for (int i = 1; i <= SKILLS; ++i) {
    const SkillMc& mc = _skillMcs[static_cast<size_t>(i)];
    if (!mc.button) continue;
    // Without user data every count is 0, which leaves all buttons untouchable.
    const int32_t n = user ? user->getSkillNum(i) : 0;
    // The figure stops at 9 and the plus stands for the rest: 9 shows "9" alone, 12 shows "9" with
    // the plus.
    if (mc.numTxt) mc.numTxt->setText(std::to_string(std::min(n, 9)));
    if (mc.plusTxt) mc.plusTxt->setVisible(n > 9);
    mc.button->setTouchable(n > 0);
    // Frame 1 is the empty look, frame 0 the normal one; both are set each time, so a refilled
    // skill gets its picture back.
    if (mc.iconMc) mc.iconMc->gotoAndStop(n <= 0 ? 1 : 0, true);
  }
}

// The event is not read; all six buttons are refreshed whichever count changed.
void UserSkillPanel::onSkillNumUpdate(engine::events::Event*) { initData(); }

// The listener is removed with the same object and method it was added with, and before the base
// disposal; left in place, a later count change would call `initData` on a disposed bar.
void UserSkillPanel::dispose() {
  com::quillmoth::game::S_GameInfo::dispatcher()->removeEventListener(
      com::quillmoth::game::S_GameInfo::SKILL_NUM_UPDATE,
      host::Function(this, &UserSkillPanel::onSkillNumUpdate));
  engine::display::Sprite::dispose();
}

}  // namespace com::quillmoth::ui::game::userSkill
