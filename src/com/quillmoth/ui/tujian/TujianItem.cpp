/*
 * Builds one slot of the handbook and decides whether it shows the lock or the enemy. The
 * constructor takes the slot from the already loaded package, and setData then either leaves it
 * locked or removes the lock and adds the picture. The static unlocked test is shared with the
 * popup's count.
 */
#include "com/quillmoth/ui/tujian/TujianItem.h"

#include <string>

#include "Assets.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/SoldierCollection.h"
#include "com/quillmoth/data/vo/NewMonsterVo.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::tujian {

using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymSprite;

namespace {
constexpr const char* kTujianItemPackage = "tujianPopup";
}

// Without the package or its symbol an empty sprite stands in, so the entry can still be placed;
// lockImg is then null, which setData allows for.
TujianItem::TujianItem() {
  host::Ref<tovan::engine::sym::Sym> sym;
  if (auto loader = BaseLoaderCache::getLoader(kTujianItemPackage, false))
    sym = loader->getSym(kTujianItemPackage);
  host::Ref<SymSprite> sprite = sym ? sym->createSprite("spr_item") : nullptr;
  if (!sprite) sprite = host::make<SymSprite>();
  lockImg = host::Ref<SymImage>(dynamic_cast<SymImage*>(sprite->getChildByName("_lockImg").get()));
  addChild(sprite);
}

TujianItem::~TujianItem() = default;

const host::ClassInfo& TujianItem::staticClassInfo() {
  static const host::ClassInfo info(
      "com.quillmoth.ui.tujian::TujianItem",
      &tovan::engine::display::ScrollContainerItem::staticClassInfo());
  return info;
}

const host::ClassInfo& TujianItem::classInfo() const { return staticClassInfo(); }

// The comparison is strict: with a hotChapterNodeId of 5, a kind of level 4 is unlocked and one of
// level 5 is not. Without chapter data every kind counts as locked.
bool TujianItem::unlocked(const data::vo::NewMonsterVo& vo) {
  const auto& chapters = manager::DataMgr::get().chapterData;
  return chapters && vo.levelid < chapters->hotChapterNodeId;
}

void TujianItem::setData(const host::Ref<data::vo::NewMonsterVo>& vo) {
  if (!vo) return;
  if (!unlocked(*vo)) {
    setTouchable(false);
    return;
  }
  if (lockImg) {
    lockImg->removeFromParent(true);
    lockImg = nullptr;
  }
  // Set before the soldier and texture lookups, so an unlocked entry whose picture cannot be found
  // still has a record to open.
  itemVo = vo;
  const auto& soldiers = data::BaseConfig::get().soliderCollection;
  // A soldier without a record is logged by the lookup; the entry then shows its empty slot.
  auto soldier = soldiers ? soldiers->getItemById(vo->soliderid) : nullptr;
  if (!soldier) return;
  // The texture name is the source id with 101 appended, so a sourceId of "7" asks for "7101".
  const std::string name = soldier->sourceId + "101";
  engine::utils::AssetManager* store = Assets::otherAssets();
  auto texture = store ? store->getTexture(name) : nullptr;
  if (!texture) {
    utils::Logger::error({host::Value("handbook picture missing"), host::Value(name)});
    return;
  }
  auto picture = host::make<SymImage>(texture);
  picture->setTouchable(false);
  // Pivot and x are both halved to whole pixels, which centres the picture: an 81 wide picture
  // gets a pivot of 40. The entry's own width is read before the picture is added and so does not
  // include it.
  picture->setPivotX(static_cast<int32_t>(picture->width()) >> 1);
  picture->setX(static_cast<int32_t>(width()) >> 1);
  // A larger footy lifts the picture: 20 puts it at y 90.
  picture->setY(110 - soldier->footy);
  addQuickChild(picture);
}

}  // namespace com::quillmoth::ui::tujian
