/*
 * Shows the name, star total and chests of whichever chapter is passed to updateData. The
 * constructor builds the skin once and collects the text fields and chest clips; later updates
 * only change what these show. If the skin cannot be built, _skin stays null and updates do
 * nothing. Name textures are cached across updates, and a single image object is reused for them.
 */
#include "com/quillmoth/ui/chapter/ChapterBottomBar.h"

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::chapter {

using host::Value;
using tovan::engine::sym::display::SymMovieClip;

namespace {
// Indexed by chest number minus one.
constexpr int32_t kChestStars[] = {15, 30, 45};
}

ChapterBottomBar::ChapterBottomBar() {
  auto loader = BaseLoaderCache::getLoader("chapterView", false);
  _sym = loader ? loader->getSym("chapterView") : nullptr;
  if (!_sym || !_sym->hasSprite("spr_chapter_bar")) {
    utils::Logger::error({Value("ChapterBottomBar: no bar in"), Value("chapterView")});
    return;
  }
  auto skin = _sym->createSprite("spr_chapter_bar");
  _skin = skin;
  addQuickChild(_skin);
  _chapterName = skin->getTextField("_chapterName");
  if (_chapterName) _chapterName->setText("");
  _starNumTxt = skin->getTextField("_starNumTxt");
  for (int32_t k = 1; k <= 3; ++k) {
    auto box = skin->getMovie("_boxMc" + std::to_string(k));
    // A chest missing from the skin gets no entry in _boxs, so chest() returns null for it and
    // updateData passes over it.
    if (!box) continue;
    box->gotoAndStop(Value(0), true);
    _boxs[k] = box;
  }
}

ChapterBottomBar::~ChapterBottomBar() = default;

const host::ClassInfo& ChapterBottomBar::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.chapter::ChapterBottomBar",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& ChapterBottomBar::classInfo() const { return staticClassInfo(); }

// Compares the clip itself, so an image inside a chest gives 0; the caller has to find the
// enclosing chest clip first.
int32_t ChapterBottomBar::chestIndex(const engine::display::DisplayObject* clip) const {
  for (const auto& [k, box] : _boxs) {
    if (box.get() == clip) return k;
  }
  return 0;
}

host::Ref<SymMovieClip> ChapterBottomBar::chest(int32_t index) const {
  auto it = _boxs.find(index);
  return it == _boxs.end() ? nullptr : it->second;
}

void ChapterBottomBar::updateData(int32_t chapterId) {
  if (!_skin) return;
  const auto& progress = *manager::DataMgr::get().chapterData;
  const int32_t sum = progress.chapterStars(chapterId);
  if (_starNumTxt) _starNumTxt->setText(std::to_string(sum));

  const auto& chapters = data::BaseConfig::get().chapterCollection;
  if (auto r = chapters ? chapters->getItemById(chapterId) : nullptr) {
    // A reference into the cache: the lookup adds an empty slot for a new name, and assigning to
    // `texture` below fills it. A slot left empty is tried again on the next update.
    host::Ref<engine::textures::Texture>& texture = chapterNameTextureDic[r->chapterName];
    const char* const kNames[] = {"img_chapter1Name", "img_chapter2Name", "img_chapter3Name",
                                  "img_chapter4Name", "img_chapter5Name", "img_chapter6Name",
                                  "img_chapter7Name"};
    const std::string symbol =
        r->chapterId >= 1 && r->chapterId <= 7 ? kNames[r->chapterId - 1] : "";
    if (!texture && _sym->hasImage(symbol)) {
      // The image made here is temporary; the reference kept in the cache holds its texture.
      texture = host::Ref<engine::textures::Texture>(_sym->createImage(symbol)->texture());
    }
    if (texture) {
      if (currentChapterNameImg) {
        currentChapterNameImg->setTexture(texture);
      } else {
        currentChapterNameImg = host::make<engine::display::Image>(texture);
        currentChapterNameImg->setX(50);
        currentChapterNameImg->setY(-82);
        _skin->addChild(currentChapterNameImg);
      }
      // The image keeps the size of its earlier texture until it is readjusted, and the names may
      // differ in width.
      currentChapterNameImg->readjustSize();
    }
  }  // a chapter without a record is logged by the collection and keeps the last name

  for (int32_t k = 1; k <= 3; ++k) {
    auto it = _boxs.find(k);
    if (it == _boxs.end()) continue;
    SymMovieClip& box = *it->second;
    // With 32 stars, chests 1 and 2 turn "normal" and chest 3 "disable". If chest 1 has been
    // claimed, the next line turns it "down", which also makes it untouchable.
    box.gotoAndStop(Value(sum < kChestStars[k - 1] ? "disable" : "normal"), true);
    if (progress.isRewarded(chapterId, k)) box.gotoAndStop(Value("down"), true);
    box.setTouchable(box.currentLabel() == "normal");
  }
}

}  // namespace com::quillmoth::ui::chapter
