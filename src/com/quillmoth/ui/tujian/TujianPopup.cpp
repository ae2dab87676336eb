/*
 * Shows the handbook grid and the share of kinds unlocked. Once the package is loaded,
 * assetsLoaded puts up the skin, sets the mask over the progress bar and then calls showItem,
 * which sorts the monster records, makes an entry for each and sizes the mask from the count. A
 * single touch listener closes the popup or walks up from a touched picture to its entry and opens
 * that entry's card.
 */
#include "com/quillmoth/ui/tujian/TujianPopup.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/NewMosterCollection.h"
#include "com/quillmoth/data/vo/NewMonsterVo.h"
#include "com/quillmoth/ui/newMonster/NewMonsterPanel.h"
#include "com/quillmoth/ui/tujian/TujianItem.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/text/TextField.h"
#include "extend/PixelMaskDisplayObject.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::tujian {

using data::vo::NewMonsterVo;
using engine::display::DisplayObject;
using host::Ref;
using host::Value;
using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymSprite;

namespace {
constexpr const char* kTujianPopupPackage = "tujianPopup";
}

TujianPopup::TujianPopup() {
  setAssetsScource(kTujianPopupPackage, {kTujianPopupPackage});
  holdWhileLoading();  // made and forgotten by its caller
}

TujianPopup::~TujianPopup() = default;

const host::ClassInfo& TujianPopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.tujian::TujianPopup",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& TujianPopup::classInfo() const { return staticClassInfo(); }

// Compares instead of subtracting, so levels far apart cannot overflow the result.
int32_t TujianPopup::sortScores(const NewMonsterVo& x, const NewMonsterVo& y) {
  return x.levelid > y.levelid ? 1 : x.levelid < y.levelid ? -1 : 0;
}

// Without the skin it stops before the listener and the grid are made, leaving _progressTxt,
// _progressMaskImg and scrollPanel unset.
void TujianPopup::assetsLoaded() {
  auto sym = _symAssetManager ? _symAssetManager->getSym(kTujianPopupPackage) : nullptr;
  Ref<SymSprite> skin = sym ? sym->createSprite("spr_tujian") : nullptr;
  if (!skin) {
    utils::Logger::error({Value("TujianPopup: package tujianPopup is not loaded")});
    return;
  }
  addChild(skin);
  // The parts of the progress bar are optional. Each is tested before use, here and in showItem,
  // so a skin that lacks one still gets its grid.
  if (Ref<SymSprite> progress = skin->getSprite("_progressSpr")) {
    _progressMaskImg = progress->getImage("_progressMaskImg");
    _progressTxt = progress->getTextField("_progressTxt");
    Ref<SymImage> bar = progress->getImage("_progressImg");
    // Hidden as a picture of its own, whether or not a bar is found for it to mask.
    if (_progressMaskImg) _progressMaskImg->setVisible(false);
    if (bar && _progressMaskImg) {
      // The bar shows only where the mask lies; the count stays above it.
      auto masked = host::make<extend::PixelMaskDisplayObject>();
      masked->addChild(bar);
      masked->setMask(_progressMaskImg);
      progress->addChild(masked);
      if (_progressTxt) progress->addChild(_progressTxt);
    }
  }
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &TujianPopup::onTouch));
  show(true, host::Function());
  showItem();
}

// Reads _progressTxt and _progressMaskImg, so it has to run after assetsLoaded has looked them up
// in the skin.
void TujianPopup::showItem() {
  scrollPanel = host::make<tovan::engine::display::ScrollContainer>();
  addChild(scrollPanel);
  scrollPanel->setX(67);
  scrollPanel->setY(140);
  scrollPanel->setWidth(450);
  scrollPanel->setHeight(590);
  scrollPanel->setHorizontalScrollPolicy("off");
  // The game gives its lists no scroll bar skins.
  scrollPanel->setScrollBarDisplayMode(widgets::controls::Scroller::SCROLL_BAR_DISPLAY_MODE_NONE);

  // Gathered into a vector because the dictionary's own order is not the order shown. Records of
  // another type are passed over and do not count towards the total.
  std::vector<Ref<NewMonsterVo>> records;
  const auto& table = data::BaseConfig::get().newMonsterCollection;
  if (table && table->dict()) {
    for (const auto& [id, record] : *table->dict()) {
      if (auto* vo = dynamic_cast<NewMonsterVo*>(record.get())) records.emplace_back(vo);
    }
  }
  // The sort is stable, so kinds introduced by the same level keep the order in which the
  // dictionary gave them.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& x, const auto& y) { return sortScores(*x, *y) < 0; });

  int32_t unlocked = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    auto item = host::make<TujianItem>();
    // Index 4 falls in column 1 of row 1. The size is read before setData can add a picture, so
    // the spacing comes from the bare slot plus a gap of 10.
    item->setX(static_cast<double>(i % 3) * (item->width() + 10));
    item->setY(static_cast<double>(i / 3) * (item->height() + 10));
    item->setData(records[i]);
    scrollPanel->addScrollContainerItem(item);
    // Uses the same test as setData, so the number shown agrees with the entries that lost their
    // lock.
    if (TujianItem::unlocked(*records[i])) ++unlocked;
  }
  const auto total = static_cast<int32_t>(records.size());
  if (_progressTxt) _progressTxt->setText(std::to_string(unlocked) + "/" + std::to_string(total));
  // One kind alone gets a little more bar, so that it shows; no records show none.
  const double shown = unlocked == 1 ? 1.5 : unlocked;
  // With 30 kinds, 15 unlocked give a scale of 0.5, and a single one gives 0.05 instead of about
  // 0.033. The test on total avoids a division by zero when there are no records.
  if (_progressMaskImg) _progressMaskImg->setScaleX(total > 0 ? shown / total : 0);
}

// Acts on the release of a touch on an image. The image's name decides: the close button disposes
// of the popup, an entry's picture opens a card, and other images do nothing.
void TujianPopup::onTouch(engine::events::TouchEvent* e) {
  if (!e->getTouch(this, engine::events::TouchPhase::ENDED)) return;
  auto* image = dynamic_cast<SymImage*>(e->target());
  if (!image) return;
  if (image->name() == "_btnClose") {
    components::sound::SoundManager::get()->playSound("button", 1, 1, 0);
    removeFromParent(true);
  } else if (image->name() == "_itemImg") {
    utils::Logger::log({host::Value("=================")});
    // The entry is the nearest one above the image, however deep the image sits.
    for (DisplayObject* up = image->parent(); up; up = up->parent()) {
      if (auto* entry = dynamic_cast<TujianItem*>(up)) {
        // itemVo stays null on a locked entry, so no card opens for it. The walk ends at the first
        // entry found, whether or not it has a record.
        if (entry->itemVo)
          host::make<newMonster::NewMonsterPanel>(entry->itemVo, host::Function(), false);
        break;
      }
    }
  }
}

}  // namespace com::quillmoth::ui::tujian
