/*
 * Shows the popup of one level, with its number spelled in glyph images, and starts the level on
 * request. Once the package has loaded, assetsLoaded fills in the texts, builds the title, adds
 * the touch listener and shows the popup. The start button records the level and asks NetManager
 * to start it; the answer either changes to the game scene or opens a TiliTipPopup, and the popup
 * is removed in both cases.
 */
#include "com/quillmoth/ui/chapter/ChapterPopup.h"

#include <string>

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/chapter/PackagePopup.h"
#include "com/quillmoth/ui/chapter/TiliTipPopup.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/text/TextField.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::chapter {

using host::Value;

namespace {

constexpr const char* kChapterPopupPackage = "chapterPopup";
// Digits 1 to 9 sit at index digit - 1; ten, hundred and zero follow and are reached through the
// constants below.
constexpr const char* kGlyphs[] = {"img_one",  "img_two", "img_three",   "img_four",
                                   "img_five", "img_six", "img_seven",   "img_eight",
                                   "img_nine", "img_ten", "img_hundred", "img_zero"};
constexpr int kTen = 9;
constexpr int kHundred = 10;
constexpr int kZero = 11;

}  // namespace

ChapterPopup::ChapterPopup(int32_t townId) : _chapterNodeId(townId) {
  setAssetsScource(kChapterPopupPackage, {kChapterPopupPackage});
  holdWhileLoading();  // made and forgotten by its caller
}

ChapterPopup::~ChapterPopup() = default;

const host::ClassInfo& ChapterPopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.chapter::ChapterPopup",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& ChapterPopup::classInfo() const { return staticClassInfo(); }

void ChapterPopup::assetsLoaded() {
  auto sprite = addPackageSprite(*this, kChapterPopupPackage, "spr_chapterPopup");
  // Without the sprite nothing more is set up and the popup is never shown from here.
  if (!sprite) return;
  _sprite = sprite;
  _tiliTxt = sprite->getTextField("_tiliTxt");
  _caiyunTxt = sprite->getTextField("_caiyunTxt");
  if (_tiliTxt) _tiliTxt->setText("1");
  const auto& levels = data::BaseConfig::get().chapterNodeCollection;
  auto record = levels ? levels->getItemById(_chapterNodeId) : nullptr;
  // A level without a record is logged by the collection and shows no reward.
  if (_caiyunTxt) _caiyunTxt->setText(record ? std::to_string(record->threereward) : "");
  showLevelNum(_symAssetManager->getSym(kChapterPopupPackage));
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &ChapterPopup::onTouch));
  show(true, host::Function());
}

// Spells a level number from 1 to 999 as indexes into kGlyphs, in the Chinese manner: 7 gives {6},
// 15 gives {9, 4} and 20 gives {1, 9}.
std::vector<int> ChapterPopup::glyphsOf(int32_t levelId) {
  const std::string s = std::to_string(levelId);
  std::vector<int> glyphs;
  if (levelId <= 0 || s.size() > 3) return glyphs;  // no number reads in these glyphs
  const auto digit = [&s](size_t i) { return s[i] - '0'; };
  if (s.size() == 1) {
    glyphs.push_back(digit(0) - 1);
  } else if (s.size() == 2) {
    // A leading one is left out before ten, so 10 is just {9}. Three-digit numbers keep it: 110
    // gives {0, 10, 0, 9}.
    if (digit(0) != 1) glyphs.push_back(digit(0) - 1);
    glyphs.push_back(kTen);
    if (digit(1) != 0) glyphs.push_back(digit(1) - 1);
  } else {
    glyphs.insert(glyphs.end(), {digit(0) - 1, kHundred});
    if (digit(1) != 0) {
      glyphs.insert(glyphs.end(), {digit(1) - 1, kTen});
      if (digit(2) != 0) glyphs.push_back(digit(2) - 1);
    } else if (digit(2) != 0) {
      // A zero between the hundreds and the units is spoken: 105 gives {0, 10, 11, 4}, while 100
      // stops at {0, 10}.
      glyphs.insert(glyphs.end(), {kZero, digit(2) - 1});
    }
  }
  return glyphs;
}

// Lays the title out from left to right, with penX as the left edge of the next image. It needs
// _sprite to be set, as the title becomes its child.
void ChapterPopup::showLevelNum(const host::Ref<tovan::engine::sym::Sym>& sym) {
  _title = host::make<engine::display::Sprite>();
  _sprite->addChild(_title);
  double penX = 0;
  if (sym->hasImage("img_di")) {
    auto di = sym->createImage("img_di");
    _title->addChild(di);
    penX = di->x() + di->width() + 5;
  }
  for (int index : glyphsOf(_chapterNodeId)) {
    // A missing glyph is skipped without moving the pen, so the rest close up.
    if (!sym->hasImage(kGlyphs[index])) continue;
    auto glyph = sym->createImage(kGlyphs[index]);
    glyph->setX(penX);
    glyph->setY(6);
    _title->addChild(glyph);
    penX += glyph->width();
  }
  if (sym->hasImage("img_guan")) {
    auto guan = sym->createImage("img_guan");
    guan->setX(penX + 5);
    _title->addChild(guan);
  }
  // Centred only now, because the title's width depends on the images added above.
  _title->setX((width() - _title->width()) * 0.5);
  _title->setY(20);
}

void ChapterPopup::onTouch(engine::events::TouchEvent* e) {
  if (closeOnImage(*this, e, "_btnClose")) return;
  auto* image = endedImage(*this, e);
  // _starting is not reset, so further taps while the answer is pending send no second request.
  if (image && image->name() == "_btnStart" && !_starting) {
    clickSound();
    _starting = true;
    // Set before the request, so the selection is in place when the answer changes the scene.
    manager::DataMgr::get().currSelectedNode = _chapterNodeId;
    // The popup may be gone when the answer arrives, or be removed by the scene change itself. The
    // scene change and the tip do not need it; only the removal does, and that checks the weak
    // reference first.
    host::Weak<ChapterPopup> self(this);
    manager::NetManager::get().missionStart(_chapterNodeId, host::Function([self](bool ok) {
                                              if (ok) {
                                                manager::SceneMgr::get()->changeScene(
                                                    manager::SceneMgr::SC_GAME, true);
                                              } else {
                                                host::make<TiliTipPopup>();
                                              }
                                              if (auto popup = self.lock())
                                                popup->removeFromParent(true);
                                            }),
                                            false);
  }
}

}  // namespace com::quillmoth::ui::chapter
