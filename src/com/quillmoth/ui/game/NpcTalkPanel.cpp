#include "com/quillmoth/ui/game/NpcTalkPanel.h"

#include <utility>

#include "Assets.h"
#include "com/quillmoth/data/vo/NpcTalkVo.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/display/Quad.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/text/TextField.h"
#include "engine/utils/VAlign.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::game {

using engine::display::DisplayObject;
using host::Value;
using tweenkit::BasicTween;

NpcTalkPanel::NpcTalkPanel(std::vector<host::Ref<data::vo::NpcTalkVo>> lines,
                           const host::Function& callFunc)
    : npcVec(std::move(lines)), _callFunc(callFunc) {
  init();
}

NpcTalkPanel::~NpcTalkPanel() = default;

const host::ClassInfo& NpcTalkPanel::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::NpcTalkPanel",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}
const host::ClassInfo& NpcTalkPanel::classInfo() const { return staticClassInfo(); }

void NpcTalkPanel::init() {
  // With an empty list the callback runs inside the constructor, before the caller has the panel
  // in hand, and no touch listener is added.
  if (npcVec.empty()) {
    // Nothing to say: the introduction goes on at once.
    if (_callFunc) _callFunc.call({});
    return;
  }
  auto dim = host::make<engine::display::Quad>(640, 1136, 0x000000);
  dim->setAlpha(0.7);
  addChild(dim);
  if (Assets::symAssets) talkSpr = Assets::symAssets->createSprite("spr_npcTalk");
  if (!talkSpr) {
    utils::Logger::error({Value("missing symbol,spr_npcTalk")});
    // An empty sprite takes the place of the box: with the null checks on its parts, taps still
    // count through the lines to the callback.
    talkSpr = host::make<tovan::engine::sym::display::SymSprite>();
  }
  _nameTxt = talkSpr->getTextField("_nameTxt");
  _msgTxt = talkSpr->getTextField("_msgTxt");
  _myNpcMc = talkSpr->getMovie("_myNpcMc");
  _arrowImg = talkSpr->getImage("_arrowImage");
  _npc1Img = talkSpr->getChildByName("_npc1Img");
  if (_msgTxt) _msgTxt->setVAlign(engine::utils::VAlign::TOP);
  talkSpr->setX(25);
  talkSpr->setY(1076);
  addChild(talkSpr);
  talkTotal = static_cast<uint32_t>(npcVec.size());
  curentTalkNum = 1;
  // The portrait the first line does not use waits outside the box.
  if (npcVec[0]->npc == 1) {
    if (_myNpcMc) _myNpcMc->removeFromParent();
  } else if (_npc1Img) {
    _npc1Img->removeFromParent();
  }
  move();
  showTalk();
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &NpcTalkPanel::onTouch));
}

void NpcTalkPanel::move() {
  if (!_arrowImg) return;
  auto vars = host::make<host::PlainObject>();
  // Relative to where the last swing ended: 10 further, then 10 back, since speed changes sign
  // after each start.
  vars->set("y", _arrowImg->y() + speed);
  vars->set("onComplete", host::Function(this, &NpcTalkPanel::move));
  BasicTween::to(Value(_arrowImg), 0.5, vars);
  speed = -speed;
}

void NpcTalkPanel::onTouch(engine::events::TouchEvent* e) {
  if (e->getTouch(this, engine::events::TouchPhase::ENDED)) showTalk();
}

void NpcTalkPanel::showTalk() {
  // With 3 lines the numbers 1 to 3 each show a line; init() uses the first, so the third tap
  // comes with 4 and ends the talk.
  if (curentTalkNum > talkTotal) {
    utils::Logger::log({host::Value("说完了")});
    if (_arrowImg) BasicTween::killTweensOf(Value(_arrowImg));
    // removeFromParent(true) may drop the last outside reference; this one keeps the object alive
    // until the function returns.
    host::Ref<NpcTalkPanel> keep(this);
    // Taken out of the member so that it survives the disposal and runs only once; it is called
    // last, when the panel has left its parent.
    const host::Function done = std::move(_callFunc);
    _callFunc = host::Function();
    removeFromParent(true);
    if (done) done.call({});
    return;
  }
  const data::vo::NpcTalkVo& line = *npcVec[curentTalkNum - 1];
  if (_msgTxt) _msgTxt->setText(line.msg);
  if (_nameTxt) _nameTxt->setText(line.name + "：");
  if (line.npc == 1) {
    crossFade(_npc1Img, _myNpcMc);
  } else {
    // Speaker 2 is frame 0, speaker 3 is frame 1; speaker 1 has an image of its own.
    if (_myNpcMc) _myNpcMc->gotoAndStop(Value(static_cast<int32_t>(line.npc) - 2), true);
    crossFade(_myNpcMc, _npc1Img);
  }
  ++curentTalkNum;
}

void NpcTalkPanel::crossFade(const host::Ref<DisplayObject>& in,
                             const host::Ref<DisplayObject>& out) {
  // A tap mid-fade starts the next fades from where things are; a fade-out still running must
  // not take away a portrait that is shown again.
  if (in) {
    BasicTween::killTweensOf(Value(in));
    talkSpr->addChild(in);
    // Also when the same speaker goes on: the portrait then fades in anew.
    in->setAlpha(0);
    auto vars = host::make<host::PlainObject>();
    vars->set("alpha", 1);
    BasicTween::to(Value(in), 0.3, vars);
  }
  // On the first line init() has already taken the other portrait out, so there is nothing to
  // fade.
  if (out && out->parent() == talkSpr.get()) {
    BasicTween::killTweensOf(Value(out));
    auto vars = host::make<host::PlainObject>();
    vars->set("alpha", 0);
    host::Weak<DisplayObject> weakOut(out);
    vars->set("onComplete", host::Function([weakOut]() {
                if (auto o = weakOut.lock()) o->removeFromParent();
              }));
    BasicTween::to(Value(out), 0.3, vars);
  }
}

void NpcTalkPanel::stopTweens() {
  for (const host::Ref<DisplayObject>& o :
       {host::Ref<DisplayObject>(_arrowImg), host::Ref<DisplayObject>(_myNpcMc), _npc1Img})
    if (o) BasicTween::killTweensOf(Value(o));
}

void NpcTalkPanel::dispose() {
  // The arrow's onComplete is bound to this object and starts the next swing, so the chain must be
  // cut before the parts go.
  stopTweens();
  engine::display::Sprite::dispose();
}

}  // namespace com::quillmoth::ui::game
