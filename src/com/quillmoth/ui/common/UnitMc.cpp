/*
 * Draws one grid element and animates it by layering pictures over the hero image and tweening
 * them. The pulse, the lock stamp and the vanish share one step player: the caller fills scaleArr,
 * time, tweenDis and index, then zoom() plays a step and is called again when its tween ends.
 * Because these fields are shared, setLock and disappear settle a running pulse before they start
 * their own steps. The cover and the shine run on separate tweens. destory leads to removal after
 * 0.25 s, and dispose kills the tweens before the pictures go.
 */
#include "com/quillmoth/ui/common/UnitMc.h"

#include <string>

#include "Assets.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/userData/vo/BlockVo.h"
#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "engine/display/Image.h"
#include "engine/utils/AssetManager.h"
#include "extend/PixelMaskDisplayObject.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"

namespace com::quillmoth::ui::common {

namespace {

using engine::display::DisplayObject;
using engine::display::Image;
using tweenkit::BasicTween;

host::Ref<Image> imageOf(const std::string& textureName) {
  return host::make<Image>(Assets::otherAssets()->getTexture(textureName));
}

// Task type of a removed grid element.
constexpr int32_t kTaskElementRemoved = 3;

}  // namespace

const host::ClassInfo& UnitMc::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.common::UnitMc",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& UnitMc::classInfo() const { return staticClassInfo(); }

UnitMc::UnitMc(const host::Ref<data::vo::SkillVo>& skillVo) : _baseData(skillVo) {
  type = static_cast<uint32_t>(skillVo->skillType);
  _image = imageOf("hero" + std::to_string(skillVo->skillIcon));
  // The halves are whole numbers: a picture 75 wide gets pivot 37. Pivot and position are equal,
  // so at scale 1 the top-left corner stays at the element's origin while scaling happens around
  // the middle.
  const double px = static_cast<int32_t>(_image->width()) / 2;
  const double py = static_cast<int32_t>(_image->height()) / 2;
  _image->setPivotX(px);
  _image->setPivotY(py);
  _image->setX(px);
  _image->setY(py);
  addChild(_image);
  isClick = true;
}

host::Ref<Image> UnitMc::centredImage(const char* textureName) const {
  host::Ref<Image> ring = imageOf(textureName);
  ring->setPivotX(ring->width() / 2);
  ring->setPivotY(ring->height() / 2);
  ring->setX(_image->width() / 2);
  ring->setY(_image->height() / 2);
  ring->setTouchable(false);
  return ring;
}

void UnitMc::killTweensOf(const host::Ref<DisplayObject>& target) const {
  if (target) BasicTween::killTweensOf(host::Value(target));
}

// Uses the size at the present scale, so it suits a target at scale 1: an element at x 100 and 80
// wide gets pivot 40 and x 140, and its left edge stays at 100.
void UnitMc::pivotToCentre(DisplayObject& target) {
  const double w = target.width() / 2;
  const double h = target.height() / 2;
  target.setPivotX(w);
  target.setPivotY(h);
  target.setX(target.x() + w);
  target.setY(target.y() + h);
}

void UnitMc::setBlock(const host::Ref<userData::vo::BlockVo>& blockVo) {
  // Hiding the picture also keeps the hint shine hidden, as setIsLight copies this visibility. A
  // null record blocks the cell without a picture of its own.
  _image->setVisible(false);
  _blocked = true;
  if (blockVo) {
    _blockImage = imageOf("block" + std::to_string(blockVo->asset));
    addQuickChild(_blockImage);
  }
}

void UnitMc::setLock(bool value) {
  _locked = value;
  _lockTime = LOCK_TIME;
  if (!_lockImage) {
    _lockImage = imageOf("lock");
    _lockImage->setTouchable(false);
  }
  // The stamp below takes over pos, scaleArr and tweenDis, so a pulse has to end here while pos
  // still holds the cell's place.
  if (_isZoom && tweenDis) {
    // A lock puts a pulsing element straight back in its cell.
    killTweensOf(tweenDis);
    tweenDis->setPivotX(0);
    tweenDis->setPivotY(0);
    tweenDis->setX(pos.x);
    tweenDis->setY(pos.y);
    tweenDis->setScaleX(1);
    tweenDis->setScaleY(1);
    _isZoom = false;
  }
  _lockImage->setX(0);
  _lockImage->setY(0);
  addQuickChild(_lockImage);
  scaleArr = {1, 1.25, 1};
  alphaArr.clear();
  pos = host::geom::Point(0, 0);
  _lockImage->setPivotX(static_cast<int32_t>(_lockImage->width()) / 2);
  _lockImage->setPivotY(static_cast<int32_t>(_lockImage->height()) / 2);
  // The pivot is set at scale 1; the place uses the unscaled size too.
  _lockImage->setX(_lockImage->width() / 2);
  _lockImage->setY(_lockImage->height() / 2);
  _lockImage->setScaleX(1.5);
  _lockImage->setScaleY(1.5);
  // From a start at 1.5, the steps 1, 1.25, 1 of 0.083 s take about 0.25 s. _isZoom is false by
  // now, so the closing setIsZoom(false) returns at once and the lock keeps its centred pivot.
  index = 0;
  time = 0.083;
  tweenDis = _lockImage;
  zoom();
}

// setLock sets the count to 150, so the 150th call brings it to 0 and unlocks. A cell blocked by
// the layout stays blocked, since _blocked is separate.
void UnitMc::reduceLocktime() {
  --_lockTime;
  if (_lockTime <= 0) {
    if (_lockImage) {
      killTweensOf(_lockImage);
      _lockImage->removeFromParent(true);
    }
    _locked = false;
  }
}

void UnitMc::setSelected(bool value) {
  _selected = value;
  if (value) {
    if (!_selectImageIn) {
      targetX = x();
      _selectImageIn = centredImage("GuangHuan_XiaoChu");
      addChild(_selectImageIn);
    }
  } else if (_selectImageIn) {
    killTweensOf(_selectImageIn);
    _selectImageIn->removeFromParent(true);
    _selectImageIn = nullptr;
  }
}

void UnitMc::setShootPoint(bool isShootPoint) {
  if (isShootPoint) {
    if (_shootArrow) return;
    _shootArrow = centredImage("GuangQuan_XiaoChu");
    addQuickChild(_shootArrow);
  } else if (_shootArrow) {
    killTweensOf(_shootArrow);
    _shootArrow->removeFromParent(true);
    _shootArrow = nullptr;
  }
}

void UnitMc::tick() {
  if (_shootArrow) _shootArrow->setRotation(_shootArrow->rotation() + 0.05);
}

void UnitMc::setIsBlack(bool value) {
  if (value == _isBlock) return;
  _isBlock = value;
  if (value) {
    setTouchable(false);
    if (!blackImg) blackImg = imageOf("black");
    blackImg->setAlpha(0);
    addChild(blackImg);
    auto vars = host::make<host::PlainObject>();
    vars->set("alpha", 0.8);
    BasicTween::to(host::Value(blackImg), 0.4, vars);
  } else {
    setTouchable(true);
    killTweensOf(blackImg);
    if (blackImg) blackImg->removeFromParent(false);
  }
}

void UnitMc::setIsLight(bool value) {
  _isLight = value;
  if (!value) {
    if (pixelMaskDisplayObject && pixelMaskDisplayObject->parent() == this)
      removeQuickChild(pixelMaskDisplayObject);
    return;
  }
  if (!pixelMaskDisplayObject) {
    lightImg = imageOf("LiuGuang_XiaoChu");
    pixelMaskDisplayObject = host::make<extend::PixelMaskDisplayObject>(-1, true);
    pixelMaskDisplayObject->setTouchable(false);
    lightImg->setX(-88);
    lightImg->setY(-104);
    pixelMaskDisplayObject->addChild(lightImg);
    addChild(pixelMaskDisplayObject);
    pixelMaskDisplayObject->setMask(_image);
  } else {
    if (pixelMaskDisplayObject->parent() != this) addQuickChild(pixelMaskDisplayObject);
    lightImg->setX(-88);
    lightImg->setY(-104);
  }
  // The shine shows only through the picture: none over a hidden one (a blocked cell), where
  // the mask would have no size and the holder would show the light unmasked.
  pixelMaskDisplayObject->setVisible(_image->visible());
  // The light slides from (-88, -104) to (33, -40) in 2 s, then the callback takes the holder off
  // and clears _isLight.
  auto vars = host::make<host::PlainObject>();
  vars->set("x", 33);
  vars->set("y", -40);
  host::Weak<UnitMc> self(this);
  vars->set("onComplete", host::Function([self]() {
              if (auto s = self.lock()) s->setIsLight(false);
            }));
  BasicTween::to(host::Value(lightImg), 2, vars);
}

void UnitMc::setIsZoom(bool value) {
  if (value == _isZoom || _locked) return;
  _isZoom = value;
  if (value) {
    scaleArr = {1.18, 0.75, 1.18, 1};
    // The place is saved before the pivot moves, because the end of the pulse sets pivot 0 and
    // this place again. The four steps of 0.06 s take 0.24 s and finish at scale 1.
    pos = host::geom::Point(x(), y());
    pivotToCentre(*this);
    time = 0.06;
    tweenDis = this;
    index = 0;
    zoom();
  } else {
    if (tweenDis) {
      tweenDis->setPivotX(0);
      tweenDis->setPivotY(0);
      tweenDis->setX(pos.x);
      tweenDis->setY(pos.y);
    }
    tweenDis = nullptr;
    alphaArr.clear();
    index = 0;
  }
}

// Past the last step the run closes: a dying element hides its picture, another goes through
// setIsZoom(false), which puts a pulsing one back in its cell.
void UnitMc::zoom() {
  if (index >= scaleArr.size()) {
    if (isDie)
      _image->setVisible(false);
    else
      setIsZoom(false);
    return;
  }
  // A pulse switched off midway has cleared tweenDis, so the callback of its last tween ends the
  // chain here.
  if (!tweenDis) return;
  const double scale = scaleArr[index];
  const double alpha = index < alphaArr.size() ? alphaArr[index] : 1.0;
  ++index;
  auto vars = host::make<host::PlainObject>();
  vars->set("scaleX", scale);
  vars->set("scaleY", scale);
  vars->set("alpha", alpha);
  vars->set("ease", tweenkit::easing::Linear::easeNoneFunction());
  host::Weak<UnitMc> self(this);
  vars->set("onComplete", host::Function([self]() {
              if (auto s = self.lock()) s->zoom();
            }));
  BasicTween::to(host::Value(tweenDis), time, vars);
}

void UnitMc::destory() {
  // Counted even when the element has no parent; only the vanish needs one.
  manager::NetManager::get().updateTaskData(kTaskElementRemoved, static_cast<int32_t>(type), 1);
  if (!parent()) return;
  host::Ref<UnitMc> keep(this);
  parent()->addChild(keep);  // drawn over the other elements while it vanishes
  setTouchable(false);
  disappear();
}

void UnitMc::disappear() {
  // A pulsing element already has its pivot at the centre, so a second shift would move it. Its
  // tween is killed because its callback would otherwise advance the vanish steps too.
  if (_isZoom) {
    BasicTween::killTweensOf(host::Value(this));
    setScaleX(1);
    setScaleY(1);
  } else {
    pivotToCentre(*this);
  }
  // Two steps of 0.08 s end at 0.16 s, before the removal at 0.25 s. isDie makes zoom() hide the
  // picture at the end instead of ending a pulse.
  scaleArr = {1.25, 0};
  alphaArr = {1, 0};
  pos = host::geom::Point(x(), y());
  time = 0.08;
  isDie = true;
  tweenDis = _image;
  index = 0;
  zoom();

  auto ringVars = [](host::Function onComplete) {
    auto vars = host::make<host::PlainObject>();
    vars->set("scaleX", 1.3);
    vars->set("scaleY", 1.3);
    vars->set("alpha", 0.6);
    if (onComplete) vars->set("onComplete", onComplete);
    return vars;
  };
  host::Weak<UnitMc> self(this);
  host::Function removeSelf([self]() {
    if (auto s = self.lock()) s->removeFromParent(true);
  });
  // Just one of these two paths removes the element; the shoot-point ring gets an empty function
  // and only grows and fades along.
  if (_selectImageIn) {
    BasicTween::to(host::Value(_selectImageIn), 0.25, ringVars(removeSelf));
  } else {
    // An element without a selection ring leaves after the same time, rather than never.
    _removal = BasicTween::delayedCall(0.25, removeSelf);
  }
  if (_shootArrow) BasicTween::to(host::Value(_shootArrow), 0.25, ringVars(host::Function()));
}

// Tweens go first, so that no callback or step touches a picture being released; the helper skips
// pictures that were never made.
void UnitMc::dispose() {
  killTweensOf(tweenDis);
  killTweensOf(_selectImageIn);
  killTweensOf(_shootArrow);
  killTweensOf(lightImg);
  killTweensOf(_image);
  killTweensOf(blackImg);
  killTweensOf(_lockImage);
  if (_removal) {
    _removal->kill();
    _removal = nullptr;
  }
  BasicTween::killTweensOf(host::Value(this));
  tweenDis = nullptr;
  // The parts kept off the element for reuse are released with it.
  if (blackImg && blackImg->parent() != this) blackImg->dispose();
  if (_lockImage && _lockImage->parent() != this) _lockImage->dispose();
  if (pixelMaskDisplayObject && pixelMaskDisplayObject->parent() != this)
    pixelMaskDisplayObject->dispose();
  engine::display::Sprite::dispose();
}

}  // namespace com::quillmoth::ui::common
