// One element of the battle grid: the picture of one hero kind in one cell, with the looks and
// short animations the grid and the chain drag ask for (selection and shoot-point rings, black-out,
// hint shine, pulse, lock stamp, vanish). Its origin is the top-left corner of its cell. It keeps
// three states the grid reads: blocked by the level's layout, locked by an enemy for 150 steps,
// and clickable.
//
// Ownership: the element owns its pictures; the cover, the lock picture and the shine holder are
// kept for reuse while off the element and released by dispose. Tweens hold the element weakly.
#pragma once

#include <vector>

#include "engine/display/Sprite.h"
#include "host/geom/Point.h"

namespace engine::display {
class Image;
}
namespace extend {
class PixelMaskDisplayObject;
}
namespace com::quillmoth::data::vo {
class SkillVo;
}
namespace com::quillmoth::userData::vo {
class BlockVo;
}
namespace com::tweenkit {
class BasicTween;
}

namespace com::quillmoth::ui::common {

class UnitMc : public engine::display::Sprite {
 public:
  static constexpr int LOCK_TIME = 150;

  explicit UnitMc(const host::Ref<data::vo::SkillVo>& skillVo);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Hides the picture and blocks the cell; a record also shows "block" + its asset.
  void setBlock(const host::Ref<userData::vo::BlockVo>& blockVo);
  // Blocked by the layout or locked.
  bool blocked() const { return _blocked || _locked; }
  void setLock(bool value);
  bool locked() const { return _locked; }
  // One step of lock passes; at the last the lock picture leaves.
  void reduceLocktime();
  const host::Ref<data::vo::SkillVo>& baseData() const { return _baseData; }
  bool selected() const { return _selected; }
  void setSelected(bool value);
  void setShootPoint(bool isShootPoint);
  // Turns the shoot-point ring a little; the battle step calls it for the chain's elements.
  void tick();
  bool isBlack() const { return _isBlock; }
  void setIsBlack(bool value);
  bool isLight() const { return _isLight; }
  void setIsLight(bool value);
  bool isZoom() const { return _isZoom; }
  void setIsZoom(bool value);
  // Counts the element for the tasks and lets it vanish; it removes itself 0.25 s later.
  void destory();
  void dispose() override;

  bool isClick = true;
  uint32_t type = 0;
  double targetX = 0;

  // internal:
  engine::display::Image* image() const { return _image.get(); }
  engine::display::Image* blockImage() const { return _blockImage.get(); }
  engine::display::Image* lockImage() const { return _lockImage.get(); }
  engine::display::Image* selectRing() const { return _selectImageIn.get(); }
  engine::display::Image* shootRing() const { return _shootArrow.get(); }
  engine::display::Image* cover() const { return blackImg.get(); }
  engine::display::Image* light() const { return lightImg.get(); }
  extend::PixelMaskDisplayObject* lightHolder() const { return pixelMaskDisplayObject.get(); }
  int lockTime() const { return _lockTime; }
  bool dying() const { return isDie; }

 private:
  // One step of the running step animation (scaleArr, alphaArr, time, tweenDis).
  void zoom();
  void disappear();
  // Puts `target`'s pivot at its centre and shifts it by the same amount, so it stays in place.
  static void pivotToCentre(engine::display::DisplayObject& target);
  host::Ref<engine::display::Image> centredImage(const char* textureName) const;
  void killTweensOf(const host::Ref<engine::display::DisplayObject>& target) const;

  host::Ref<data::vo::SkillVo> _baseData;
  host::Ref<engine::display::Image> _image;
  host::Ref<engine::display::Image> _blockImage;
  bool _blocked = false;
  bool _locked = false;
  host::Ref<engine::display::Image> _lockImage;
  int _lockTime = 0;
  bool _selected = false;
  host::Ref<engine::display::Image> _selectImageIn;
  host::Ref<engine::display::Image> _shootArrow;
  bool _isBlock = false;
  host::Ref<engine::display::Image> blackImg;
  bool _isLight = false;
  host::Ref<extend::PixelMaskDisplayObject> pixelMaskDisplayObject;
  host::Ref<engine::display::Image> lightImg;
  size_t index = 0;
  std::vector<double> scaleArr;
  std::vector<double> alphaArr;  // empty: alpha 1
  host::geom::Point pos;
  bool _isZoom = false;
  double time = 0;
  host::Ref<engine::display::DisplayObject> tweenDis;
  bool isDie = false;
  // The removal of a vanishing element that carries no selection ring.
  host::Ref<tweenkit::BasicTween> _removal;
};

}  // namespace com::quillmoth::ui::common
