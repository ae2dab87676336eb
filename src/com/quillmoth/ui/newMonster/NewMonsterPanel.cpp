/*
 * Builds an enemy's card once its package has loaded, and closes it when the player confirms. The
 * constructor only stores its arguments and names the package; assetsLoaded() then creates the
 * skin, fills in the texts from the soldier record, has addWalk() place the animation and shows
 * the card last. onTouch() runs the callback and removes the card with disposal. The walk clip is
 * shared with the juggler, so dispose() has to take it out there as well.
 */
#include "com/quillmoth/ui/newMonster/NewMonsterPanel.h"

#include <string>

#include "Assets.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/SoldierCollection.h"
#include "com/quillmoth/data/vo/NewMonsterVo.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/MovieClip.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/text/TextField.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::newMonster {

using host::Value;

namespace {
// The box the enemy walks in.
constexpr double kBoxX = 149, kBoxY = 114, kBoxWidth = 174, kBoxHeight = 168;
}  // namespace

NewMonsterPanel::NewMonsterPanel(const host::Ref<data::vo::NewMonsterVo>& vo,
                                 const host::Function& callback, bool isTitle)
    : _newMonsterVo(vo), _callback(callback), _isTitle(isTitle) {
  setAssetsScource("newMonster", {"newMonster"});
  holdWhileLoading();  // made and forgotten by its caller
}

NewMonsterPanel::~NewMonsterPanel() = default;

const host::ClassInfo& NewMonsterPanel::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.newMonster::NewMonsterPanel",
                                    &BaseView::staticClassInfo());
  return info;
}
const host::ClassInfo& NewMonsterPanel::classInfo() const { return staticClassInfo(); }

void NewMonsterPanel::assetsLoaded() {
  host::Ref<tovan::engine::sym::Sym> sym = _symAssetManager->getSym("newMonster");
  auto skin = sym ? sym->createSprite("spr_new_monster_panel") : nullptr;
  // Without the skin there is nothing to confirm, so the card disposes itself unshown and the
  // callback doesn't run.
  if (!skin) {
    utils::Logger::error({Value("missing symbol,spr_new_monster_panel")});
    dispose();
    return;
  }
  _skin = skin;
  addChild(_skin);
  host::Ref<data::vo::SoliderVo> solider;
  if (_newMonsterVo && data::BaseConfig::get().soliderCollection)
    solider = data::BaseConfig::get().soliderCollection->getItemById(_newMonsterVo->soliderid);
  // A missing record is only logged. The card still opens with the texts of the art and without a
  // walk, so the player can confirm it and the callback still runs.
  if (solider) {
    const auto setText = [&skin](const char* name, const std::string& text) {
      if (auto field = skin->getTextField(name)) field->setText(text);
    };
    setText("_descTxt", solider->skilldesc);
    setText("_hpTxt", std::to_string(solider->hp));
    setText("_attackTxt", std::to_string(solider->damage));
    setText("_speedTxt", std::to_string(solider->walkSpeed));
    addWalk();
  } else {
    utils::Logger::error({Value("new monster without its soldier record"),
                          Value(_newMonsterVo ? _newMonsterVo->soliderid : 0)});
  }
  if (!_isTitle) {
    if (auto title = skin->getChildByName("_titleImg")) title->removeFromParent(true);
  }
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &NewMonsterPanel::onTouch));
  show(true, host::Function());
}

// Looks the record up again without checking it, so it may be called only after assetsLoaded() has
// found that record.
void NewMonsterPanel::addWalk() {
  const auto& solider =
      data::BaseConfig::get().soliderCollection->getItemById(_newMonsterVo->soliderid);
  engine::utils::AssetManager* shared = Assets::otherAssets();
  std::vector<host::Ref<engine::textures::Texture>> frames;
  if (shared) {
    // Both calls fill the same list, so the textures found under the source id with "1" and with
    // "2" form one clip.
    shared->getTextures(solider->sourceId + "1", &frames);
    shared->getTextures(solider->sourceId + "2", &frames);
  }
  if (frames.empty()) {
    utils::Logger::error(
        {Value("new monster without frames"), Value(solider->soliderId), Value(solider->sourceId)});
    return;
  }
  monsterMc = host::make<engine::display::MovieClip>(frames, 5);
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(monsterMc);
  addQuickChild(monsterMc);
  // Centres the clip in the box. A clip 74 wide and 68 high lands at x (174 - 74) * 0.5 + 149 =
  // 199 and y (168 - 68) * 0.5 + 114 = 164.
  monsterMc->setX((kBoxWidth - monsterMc->width()) * 0.5 + kBoxX);
  monsterMc->setY((kBoxHeight - monsterMc->height()) * 0.5 + kBoxY);
}

void NewMonsterPanel::onTouch(engine::events::TouchEvent* e) {
  auto* image = game::endedImage(*this, e);
  if (!image || image->name() != "_btnOk") return;
  // The callback may drop the last other reference to the card, so one is held until the removal
  // is done. The callback is copied too, and runs while the card is still in place.
  host::Ref<NewMonsterPanel> keep(this);
  const host::Function callback = _callback;
  if (callback) callback.call({});
  removeFromParent(true);
}

void NewMonsterPanel::dispose() {
  // The clip is null when the skin, record or frames were missing. Otherwise it leaves the juggler
  // before the base view's disposal, so it isn't advanced afterwards.
  if (monsterMc) {
    if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->remove(monsterMc);
  }
  BaseView::dispose();
}

}  // namespace com::quillmoth::ui::newMonster
