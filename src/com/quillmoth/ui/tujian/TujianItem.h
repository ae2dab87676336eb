// One entry of the monster handbook: a slot with a lock picture while the kind is locked, the
// enemy's picture once the player's frontier has passed the level that introduces it. Built
// from "spr_item" of the package "tujianPopup", which the handbook holds loaded while its
// entries live.
#pragma once

#include "host/core/Object.h"
// The entry header reads its container inline.
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/display/ScrollContainerItem.h"

namespace tovan::engine::sym::display {
class SymImage;
}
namespace com::quillmoth::data::vo {
class NewMonsterVo;
}

namespace com::quillmoth::ui::tujian {

class TujianItem : public tovan::engine::display::ScrollContainerItem {
 public:
  TujianItem();
  ~TujianItem() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Locked (introduced at or after the frontier): untouchable, the lock stays. Unlocked: the
  // lock goes and the enemy stands on the slot. Null changes nothing.
  void setData(const host::Ref<data::vo::NewMonsterVo>& vo);

  // Whether the kind of `vo` is unlocked for the player now.
  static bool unlocked(const data::vo::NewMonsterVo& vo);

  host::Ref<tovan::engine::sym::display::SymImage> lockImg;
  // The record shown; set only when unlocked.
  host::Ref<data::vo::NewMonsterVo> itemVo;
};

}  // namespace com::quillmoth::ui::tujian
