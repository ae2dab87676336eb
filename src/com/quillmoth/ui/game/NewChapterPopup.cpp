/*
 * Builds the chapter celebration in two stages: assetsLoaded() puts up the symbol, title and
 * ribbons and shows the popup, while loadStars() starts a separate load whose stars join when it
 * ends. Moving clips go on the juggler and also into mOnJuggler, the list dispose() uses to take
 * them off again. A tap on the button disposes the popup first and changes the scene afterwards.
 */
#include "com/quillmoth/ui/game/NewChapterPopup.h"

#include <cmath>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/MovieClip.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/utils/AssetManager.h"
#include "host/core/ClassInfo.h"
#include "host/filesystem/File.h"
#include "reel/display/Library.h"
#include "reel/display/LibraryLoader.h"
#include "reel/display/Movie.h"
#include "reel/executor/Future.h"
#include "rules/GameRules.h"
#include "signals/SignalView.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::game {

using host::Value;

namespace {

// k picks the movie by name (3 gives "star03"); x and y are its place in the popup.
struct StarPlace {
  int k;
  double x, y;
};
// Seven places share five movies: number 2 stands at three of them, each time as a movie of its
// own.
constexpr StarPlace kStars[] = {{1, 191, 524}, {3, 74, 245},  {2, 224, 203}, {4, 270, 301},
                                {2, 430, 207}, {2, 460, 337}, {5, 454, 426}};

}  // namespace

NewChapterPopup::NewChapterPopup(bool next) : isNext(next) {
  components::sound::SoundManager::get()->stopAllSounds();
  setAssetsScource("newChapterPopup", {"newChapterPopup"},
                   Value(host::filesystem::File::applicationDirectory()->resolvePath(
                       "assets/ani/newChapterPopup")));
  holdWhileLoading();  // made and forgotten by its caller
}

NewChapterPopup::~NewChapterPopup() = default;

const host::ClassInfo& NewChapterPopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::NewChapterPopup",
                                    &BaseView::staticClassInfo());
  return info;
}
const host::ClassInfo& NewChapterPopup::classInfo() const { return staticClassInfo(); }

void NewChapterPopup::assetsLoaded() {
  auto* sound = components::sound::SoundManager::get();
  sound->stopAllSounds();
  sound->playSound("winwinwin", 1, 1, 0);
  assets = _symAssetManager;
  host::Ref<tovan::engine::sym::Sym> sym = assets->getSym("newChapterPopup");
  sprite = sym ? sym->createSprite("spr_newChapterPopup") : nullptr;
  // Also reached when the package has no such Sym, since sprite is then null; past this check sym
  // can be dereferenced.
  if (!sprite) {
    utils::Logger::error({Value("missing symbol,spr_newChapterPopup")});
    dispose();
    return;
  }
  addChild(sprite);
  showChapterNum(*sym);

  caidaiVec.clear();
  // Without frames the loop below makes no ribbon, and the popup is shown all the same.
  const auto frames = assets->otherAssets()->getTextures("caidai0000");
  auto* juggler = engine::core::Engine::currentJuggler();
  for (int i = 0; i < 2 && !frames.empty(); ++i) {
    auto ribbon = host::make<engine::display::MovieClip>(frames, 20);
    // Ribbon 0 stands at (0, 50), ribbon 1 at (300, 30).
    ribbon->setX(300 * i);
    ribbon->setY(50 - 20 * i);
    ribbon->setTouchable(false);
    sprite->addChild(ribbon);
    if (juggler) juggler->add(ribbon);
    mOnJuggler.push_back(ribbon);
    caidaiVec.push_back(ribbon);
  }
  loadStars();
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &NewChapterPopup::onTouch));
  show(true, host::Function());
}

void NewChapterPopup::loadStars() {
  host::Ref<host::utils::ByteArray> bytes = assets->otherAssets()->getByteArray("star");
  if (!bytes) {
    utils::Logger::error({Value("timeline library missing"), Value("star")});
    return;
  }
  host::Ref<reel::executor::Future> loading =
      reel::display::LibraryLoader::currentLoadBytes(bytes, nullptr, -1);
  // Held weakly, so that a pending load does not keep a closed popup alive.
  host::Weak<NewChapterPopup> weak(this);
  loading->succeeded()->connect(host::Function([weak](const Value& result) {
    host::Ref<reel::display::Library> library = result.as<reel::display::Library>();
    if (!library) return;
    host::Ref<NewChapterPopup> popup = weak.lock();
    // Two ways to be too late: the popup is gone, or something still holds it after dispose(). In
    // both cases no later dispose() would release this library, so it is done here.
    if (!popup || popup->mDisposed) {
      library->dispose();  // the popup has closed: nothing shows it
      return;
    }
    popup->onLibraryLoaded(library);
  }));
  loading->failed()->connect(host::Function([](const Value& error) {
    // The popup works on without its stars.
    utils::Logger::error({Value("timeline library failed"), Value("star"), error});
  }));
}

void NewChapterPopup::onLibraryLoaded(const host::Ref<reel::display::Library>& library) {
  // Kept for as long as its movies are shown.
  mLibrary = library;
  auto* juggler = engine::core::Engine::currentJuggler();
  for (const StarPlace& place : kStars) {
    host::Ref<reel::display::Movie> star = library->createMovie("star0" + std::to_string(place.k));
    if (!star) continue;
    if (juggler) juggler->add(star);
    mOnJuggler.push_back(star);
    star->setX(place.x);
    star->setY(place.y);
    star->setTouchable(false);
    addQuickChild(star);
  }
}

void NewChapterPopup::showChapterNum(tovan::engine::sym::Sym& sym) {
  const auto& chapter = manager::DataMgr::get().chapterData;
  // Whole chapters up to the frontier level: with 15 levels each, 46 / 15 = 3.07 gives 3, and 14
  // gives 0. No chapter data counts as 0 too.
  const int32_t n =
      chapter ? static_cast<int32_t>(std::floor(chapter->hotChapterNodeId /
                                                static_cast<double>(rules::kLevelsPerChapter)))
              : 0;
  // The ten names below cover the glyph indices 0 to 9, which is all numberGlyphs() gives up to
  // 99; from 100 on it also uses 10 and 11.
  if (n <= 0 || n > 99) return;
  static const std::vector<const char*> kNames = {"img_one",  "img_two", "img_three", "img_four",
                                                  "img_five", "img_six", "img_seven", "img_eight",
                                                  "img_nine", "img_ten"};
  host::Ref<engine::display::Sprite> title =
      glyphTitle(sym, numberGlyphs(n), kNames, "img_di", "img_zhang");
  addChild(title);
  title->setX((width() - title->width()) * 0.5);
  title->setY(20);
}

void NewChapterPopup::onTouch(engine::events::TouchEvent* e) {
  auto* image = endedImage(*this, e);
  if (!image || image->name() != "_btnGo") return;
  components::sound::SoundManager::get()->playSound("button", 1, 1, 0);
  // Copied because removeFromParent(true) disposes the popup and may drop the last reference to
  // it; no member is read after that call.
  const bool next = isNext;
  removeFromParent(true);
  manager::SceneMgr::get()->changeScene(
      next ? manager::SceneMgr::SC_GAME : manager::SceneMgr::SC_CHAPTER, true);
}

void NewChapterPopup::dispose() {
  // Set first, so that a library arriving later is dropped by the callback in loadStars().
  mDisposed = true;
  offJuggler(mOnJuggler);
  caidaiVec.clear();
  // The star movies are off the juggler by now, so it advances none of them after their library is
  // gone. The null afterwards makes a second dispose() skip this.
  if (mLibrary) mLibrary->dispose();
  mLibrary = nullptr;
  BaseView::dispose();
}

}  // namespace com::quillmoth::ui::game
