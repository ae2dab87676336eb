// One row of the shop's list, 144 points high: a good priced in premium currency (its name,
// text, owned count, price and buy button) or a skill upgrade (its name, text, level rings,
// price and buy button; no button at the top level). Rows are reused across tab changes, so
// setData fully redraws a row for any record it is given.
//
// The buy button carries what it buys in its name: "_buyBtn-shop-<itemId>-<pricetype>" or
// "_buyBtn-skill-<skillId>-0".
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Value.h"
// The row header reads its container inline.
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/display/ScrollContainerItem.h"

namespace engine::display {
class DisplayObject;
class Image;
class Sprite;
}  // namespace engine::display
namespace engine::text {
class TextField;
}
namespace engine::textures {
class Texture;
}
namespace com::quillmoth::data::vo {
class ShopVo;
}
namespace tovan::engine::sym::display {
class SymImage;
class SymMovieClip;
class SymSprite;
}  // namespace tovan::engine::sym::display

namespace com::quillmoth::ui::shop {

class ShopItem : public tovan::engine::display::ScrollContainerItem {
 public:
  // Builds the row from "spr_item" of the loaded package "shopPanel".
  ShopItem();
  ~ShopItem() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Shows a ShopVo or a SkillVo; anything else leaves the texts and shows no icon.
  void setData(const host::Value& itemVo);
  uint32_t level() const { return _level; }
  // Shows that many rings (at most 10); rings above it are hidden.
  void setLevel(uint32_t value);
  // The record shown when it is a good, else null.
  host::Ref<data::vo::ShopVo> shopVo() const;
  // Disposes the row with the parts it does not show at the moment.
  void dispose() override;

  // internal:
  host::Ref<tovan::engine::sym::display::SymSprite> _sprite;
  host::Ref<engine::display::Image> _itemImg;
  host::Ref<engine::text::TextField> _nameTxt, _instuTxt, _numTxt;
  host::Ref<tovan::engine::sym::display::SymMovieClip> _numMc;
  int _numMcIndex = 0;
  host::Value _itemVo;
  host::Ref<tovan::engine::sym::display::SymSprite> _jinjieMc, _otherSpr, _caiyuSpr;
  host::Ref<engine::text::TextField> _moneyCaiyuTxt;
  host::Ref<engine::textures::Texture> guanQuanTexture;
  uint32_t _level = 0;
  std::vector<host::Ref<tovan::engine::sym::display::SymImage>> guanQuanVec;
  host::Ref<engine::display::DisplayObject> _buyCaiyuBtn;

 private:
  // Adds `part` to the row sprite where missing (at `index` when given), or removes it.
  void showPart(const host::Ref<engine::display::DisplayObject>& part, bool shown, int index = -1);
  void showIcon(int32_t icon);
};

}  // namespace com::quillmoth::ui::shop
