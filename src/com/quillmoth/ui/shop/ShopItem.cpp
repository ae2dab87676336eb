/*
 * Draws one list row and redraws it for whatever record it is handed. The constructor looks up the
 * named parts of the symbol once; setData then fills the texts, puts parts on or takes them off
 * through showPart, and hands over to setLevel and showIcon. Parts taken off stay referenced by
 * the row, so a later record can bring them back. The row handles no touches itself: it writes the
 * purchase into the button's name, which ShopPanel reads.
 */
#include "com/quillmoth/ui/shop/ShopItem.h"

#include <algorithm>
#include <string>

#include "Assets.h"
#include "com/quillmoth/data/vo/ShopVo.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "tovan/util/LSOManager.h"

namespace com::quillmoth::ui::shop {

using engine::display::DisplayObject;
using host::Ref;
using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymSprite;

namespace {
constexpr const char* kShopItemPackage = "shopPanel";
constexpr uint32_t kTopLevel = 10;
}  // namespace

ShopItem::ShopItem() {
  Ref<tovan::engine::sym::Sym> sym;
  if (auto loader = BaseLoaderCache::getLoader(kShopItemPackage))
    sym = loader->getSym(kShopItemPackage);
  if (sym) _sprite = sym->createSprite("spr_item");
  // An empty sprite stands in when the package or symbol is absent. The lookups below may then
  // yield null, which is why every later use of a part checks it first.
  if (!_sprite) _sprite = host::make<SymSprite>();
  addChild(_sprite);
  _nameTxt = _sprite->getTextField("_nameTxt");
  _instuTxt = _sprite->getTextField("_instuTxt");
  _numTxt = _sprite->getTextField("_numTxt");
  _numMc = _sprite->getMovie("_numMc");
  // Depth in the original layout, noted while the clip is still attached, so that showPart can put
  // it back there.
  if (_numMc) _numMcIndex = _sprite->getChildIndex(_numMc.get());
  _jinjieMc = _sprite->getSprite("_jinjieMc");
  _otherSpr = _sprite->getSprite("_otherSpr");
  _caiyuSpr = _sprite->getSprite("_caiyuSpr");
  if (_caiyuSpr) {
    _moneyCaiyuTxt = _caiyuSpr->getTextField("_moneyTxt");
    _buyCaiyuBtn = _caiyuSpr->getChildByName("_buyBtn");
  }
  // ShopPanel::onTouch acts on a buy only when the touched object is a SymImage, so the texts must
  // not catch the tap.
  for (const auto& text : {_nameTxt, _instuTxt, _numTxt, _moneyCaiyuTxt})
    if (text) text->setTouchable(false);
  if (sym) {
    // This image serves only to reach the ring texture; setLevel builds the visible rings from it.
    if (Ref<SymImage> ring = sym->createImage("img_jinjieguangquan")) {
      guanQuanTexture = ring->texture();
      ring->dispose();
    }
  }
}

ShopItem::~ShopItem() = default;

const host::ClassInfo& ShopItem::staticClassInfo() {
  static const host::ClassInfo info(
      "com.quillmoth.ui.shop::ShopItem",
      &tovan::engine::display::ScrollContainerItem::staticClassInfo());
  return info;
}

const host::ClassInfo& ShopItem::classInfo() const { return staticClassInfo(); }

Ref<data::vo::ShopVo> ShopItem::shopVo() const { return _itemVo.as<data::vo::ShopVo>(); }

void ShopItem::dispose() {
  // A clip left off the row would stay on its package's frame driver (and keep the package).
  for (const Ref<DisplayObject>& part :
       {Ref<DisplayObject>(_numMc), Ref<DisplayObject>(_numTxt), Ref<DisplayObject>(_jinjieMc),
        Ref<DisplayObject>(_otherSpr), Ref<DisplayObject>(_caiyuSpr)}) {
    // Parts still on the row are skipped here and left to the base dispose below, which is why
    // this loop must run before it.
    if (part && part->parent() != _sprite.get()) part->dispose();
  }
  ScrollContainerItem::dispose();
}

// Does nothing when the part is already in the wanted state, so a part that stays shown keeps its
// depth.
void ShopItem::showPart(const Ref<DisplayObject>& part, bool shown, int index) {
  if (!part) return;
  const bool child = part->parent() == _sprite.get();
  if (shown && !child) {
    if (index >= 0) {
      // With other parts off the row the noted index can exceed the child count: index 5 with 3
      // children inserts at 3.
      _sprite->addChildAt(part, std::min(index, _sprite->numChildren()));
    } else {
      _sprite->addChild(part);
    }
  } else if (!shown && child) {
    part->removeFromParent();
  }
}

void ShopItem::setData(const host::Value& itemVo) {
  _itemVo = itemVo;
  int32_t icon = 0;
  if (auto good = itemVo.as<data::vo::ShopVo>()) {
    if (_nameTxt) _nameTxt->setText(good->itemName);
    if (_instuTxt) _instuTxt->setText(good->itemDesc);
    if (_numTxt) {
      // The owned count lives in local storage, not in the record: item type 4 reads "skillNum4",
      // and a missing entry shows as "0". Handing the same record to setData again therefore
      // refreshes the count after a purchase.
      const host::Value owned =
          tovan::util::LSOManager::get("skillNum" + std::to_string(good->itemType));
      _numTxt->setText(owned.isNullish() ? "0" : owned.toString());
    }
    const bool counted = good->shopType == 1;
    // The clip goes back before the number is appended, so the number is drawn over it.
    showPart(_numMc, counted, _numMcIndex);
    showPart(_numTxt, counted);
    showPart(_jinjieMc, false);
    showPart(_otherSpr, false);
    showPart(_caiyuSpr, true);
    if (_moneyCaiyuTxt) _moneyCaiyuTxt->setText(host::Value(good->price).toString());
    if (_buyCaiyuBtn) {
      // ShopPanel::buy splits this name at '-' and takes the kind from the second piece and the id
      // from the third. It is rewritten for each record, or a reused row would sell its previous
      // one.
      _buyCaiyuBtn->setName("_buyBtn-shop-" + std::to_string(good->itemId) + "-" + good->pricetype);
    }
    icon = good->itemIcon;
  } else if (auto skill = itemVo.as<data::vo::SkillVo>()) {
    if (_nameTxt) _nameTxt->setText(skill->skillName);
    if (_instuTxt) _instuTxt->setText(skill->skilldesc);
    if (_numTxt) _numTxt->setText("");
    if (_moneyCaiyuTxt) _moneyCaiyuTxt->setText(std::to_string(skill->upgradeprice));
    showPart(_numMc, false);
    showPart(_numTxt, false);
    showPart(_jinjieMc, true);
    setLevel(static_cast<uint32_t>(std::max(skill->skillLevel, 0)));
    showPart(_otherSpr, false);
    // Level 9 still offers an upgrade; level 10 takes the whole price box off, button included.
    showPart(_caiyuSpr, static_cast<uint32_t>(skill->skillLevel) < kTopLevel);
    if (_buyCaiyuBtn)
      _buyCaiyuBtn->setName("_buyBtn-skill-" + std::to_string(skill->skillId) + "-0");
    icon = skill->skillIcon;
  }
  showIcon(icon);
}

void ShopItem::showIcon(int32_t icon) {
  auto* store = Assets::otherAssets();
  Ref<engine::textures::Texture> texture =
      store ? store->getTexture("shop" + std::to_string(icon)) : nullptr;
  if (!texture) {
    // No picture for this record: the row shows none rather than another record's.
    if (_itemImg) _itemImg->setVisible(false);
    return;
  }
  if (!_itemImg) {
    _itemImg = host::make<engine::display::Image>(texture);
    _itemImg->setTouchable(false);
    addChild(_itemImg);
  } else {
    _itemImg->setTexture(texture);
    _itemImg->readjustSize();
  }
  _itemImg->setVisible(true);
  // Measured after the texture is in place, since pictures may differ in size. The centre lands on
  // (60, 63): an unscaled 80 by 80 picture spans 20 to 100 across and 23 to 103 down.
  _itemImg->setPivotX(_itemImg->width() * 0.5);
  _itemImg->setPivotY(_itemImg->height() * 0.5);
  _itemImg->setX(60);
  _itemImg->setY(63);
}

void ShopItem::setLevel(uint32_t value) {
  // Returning early on an equal level is sound because the rings stay on their holder even while a
  // good is shown and the holder is off the row.
  if (value == _level || value > kTopLevel) return;
  _level = value;
  if (_jinjieMc && guanQuanTexture) {
    // Rings are made on demand and kept. Going from level 2 to 3 adds one ring, at x = 2 * 30 + 3
    // = 63, and merely places the first two again.
    for (uint32_t i = 0; i < value; ++i) {
      if (i >= guanQuanVec.size()) {
        auto ring = host::make<SymImage>(guanQuanTexture);
        ring->setTouchable(false);
        guanQuanVec.push_back(ring);
      }
      const Ref<SymImage>& ring = guanQuanVec[i];
      ring->setX(i * 30.0 + 3);
      ring->setY(3);
      ring->setVisible(true);
      if (ring->parent() != _jinjieMc.get()) _jinjieMc->addChild(ring);
    }
  }
  // A reused row that showed a higher level keeps no rings above the new one.
  for (size_t i = value; i < guanQuanVec.size(); ++i) guanQuanVec[i]->setVisible(false);
}

}  // namespace com::quillmoth::ui::shop
