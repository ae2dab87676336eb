/*
 * Builds the map of one chapter and keeps its towns, marker and decorations in step with the
 * player's progress. Control starts in assetsLoaded, which creates the picture, draws the towns
 * for the frontier level, adds the decorations and only then listens for touches. A finished touch
 * is traced from the image up to its town, whose stored level number opens a ChapterPopup. The
 * birds and the swinging image keep themselves going by starting the next tween from the end of
 * the last, while the snow runs on a frame listener. Disposal has to stop all of these before the
 * base class takes the display tree down.
 */
#include "com/quillmoth/ui/chapter/Chapter.h"

#include <string>

#include "Assets.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/ui/chapter/ChapterClips.h"
#include "com/quillmoth/ui/chapter/ChapterPopup.h"
#include "com/quillmoth/ui/chapter/PackagePopup.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/utils/AssetManager.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace com::quillmoth::ui::chapter {

using engine::display::MovieClip;
using host::Value;
using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymMovieClip;

namespace {

// A row gives the texture prefix and placement of one looping clip. A negative scale mirrors the
// clip on that axis.
struct Decoration {
  int chapter;
  const char* prefix;
  double fps, x, y, scaleX, scaleY, rotation;
};

// Chapters 1, 2 and 5, in the order they are added.
constexpr Decoration kDecorations[] = {
    {1, "hudie01ani00", 24, 465, 285, 1, 1, 0},
    {1, "hudie02Ani00", 24, 450, 300, 1, 1, 0},
    {1, "hudie03Ani00", 24, 110, 150, 1, 1, 0},
    {1, "PuBuAni000", 12, 513, 45, 1, 1, 0},
    {1, "ShuiWen02Ani00", 12, 430, 740, 1, 1, 0},
    {1, "ShuiWen02Ani00", 12, 100, 650, 0.7, 0.7, -0.8},
    {2, "QiZi00", 24, 95, 360, 1, 1, 0},
    {2, "ShuiWen02Ani00", 12, 370, 914, 0.8, 0.8, -1.1},
    {2, "ShuiWen02Ani00", 12, 0, 769, -0.6, 0.6, 3},
    {2, "ShuiWen02Ani00", 12, 130, 550, -0.5, 0.5, 3.2},
    {5, "hudie02Ani00", 24, 525, 565, 1, 1, 0},
    {5, "hudie03Ani00", 24, 550, 520, 1, 1, 0},
    {5, "hudie01ani00", 24, -40, 370, 1, 1, 0},
    {5, "ShuiWen02Ani00", 12, 170, 814, 0.8, 0.8, -0.6},
    {5, "ShuiWen02Ani00", 12, 150, 974, 0.6, -0.6, 1},
};

// Placed with an offset of (-30, -10), so the first clip lands at (-7, 673).
constexpr double kLava[][2] = {{23, 683}, {90, 847}, {23, 904}, {588, 336}, {605, 518}};
// Origins of three groups in the picture; each one receives the four flames of kIslandFlames,
// twelve clips in all.
constexpr double kFlameGroups[][2] = {{337, 130}, {65, 356}, {102, 633}};
// Offsets inside a group, shifted by (-35, -85) when placed. The first flame of the first group
// ends up at (337 + 13 - 35, 130 + 64 - 85) = (315, 109).
constexpr double kIslandFlames[][2] = {{13, 64}, {61, 31}, {75, 98}, {134, 50}};

// A flake enters every 30 frames and falls 3 points a frame until it passes the screen.
constexpr uint32_t kFlakeEvery = 30;
constexpr double kFlakeFall = 3;
// A flake starts at 0 and must pass this value, so it retires on its 379th step, at 1137. With one
// entering every 30 frames, thirteen images are enough for the whole snowfall.
constexpr double kScreenHeight = 1136;

}  // namespace

Chapter::Chapter(int32_t chapterId) : _chapterId(chapterId) {
  const std::string name = "chapter" + std::to_string(chapterId);
  setAssetsScource(name, {name});
}

Chapter::~Chapter() = default;

const host::ClassInfo& Chapter::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.chapter::Chapter",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& Chapter::classInfo() const { return staticClassInfo(); }

// Every early return here leaves the map without a touch listener, and without a picture
// updateInfo does nothing either.
void Chapter::assetsLoaded() {
  // A map closed while its package loaded stays empty.
  if (_disposed) return;
  const int32_t h = manager::DataMgr::get().chapterData->hotChapterNodeId;
  const std::string id = std::to_string(_chapterId);
  _sym = _symAssetManager ? _symAssetManager->getSym("chapter" + id) : nullptr;
  // The map's symbol, by chapter id.
  const char* const kMaps[] = {"spr_chapter1", "spr_chapter2", "spr_chapter3", "spr_chapter4",
                               "spr_chapter5", "spr_chapter6", "spr_chapter7"};
  // The range check keeps the index inside the seven-entry table.
  const char* symbol = _chapterId >= 1 && _chapterId <= 7 ? kMaps[_chapterId - 1] : "";
  if (!_sym || !_sym->hasSprite(symbol)) {
    utils::Logger::error({Value("Chapter: no map"), Value(_chapterId)});
    return;
  }
  _skin = _sym->createSprite(symbol);
  addChild(_skin);
  towns.clear();
  for (int e = 1; e <= TOWN_COUNT; ++e) {
    const std::string name = "_town" + std::to_string(e);
    auto town = host::refCast<SymMovieClip>(_skin->getChildByName(name));
    if (!town) utils::Logger::error({Value("Chapter: no town"), Value(e)});
    // A missing town is stored as null so that town e stays at index e - 1; the loops over the
    // towns skip it.
    towns.push_back(town);
    drawTown(e, h);
  }
  createElement();
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &Chapter::onTouch));
}

// Level numbers run on across chapters: town 3 of chapter 2 is level 3 + 1 * 15 = 18. Levels above
// the frontier h are disabled, and the one equal to h gets the marker.
void Chapter::drawTown(int e, int32_t h) {
  const host::Ref<SymMovieClip>& town = towns[static_cast<size_t>(e - 1)];
  if (!town) return;
  const int32_t n = e + (_chapterId - 1) * TOWN_COUNT;
  const int32_t s = manager::DataMgr::get().chapterData->starsOf(n);
  town->gotoAndStop(Value(n > h ? "disable" : "normal"), true);
  // onTouch reads the level number back from here.
  town->data = host::Array::of({Value(n)});
  if (auto stars = town->getMovie("_starMc")) {
    stars->stop();
    stars->setVisible(n <= h && s > 0);
    // Frames count from 0, so one star shows frame 0 and three or more show frame 2.
    if (n <= h && s > 0) stars->gotoAndStop(Value(std::min(s, 3) - 1), true);
  }
  if (n == h) {
    // One marker is made on first need and then moved from town to town.
    if (!warTip) {
      warTip = _sym->createMovieClip("mc_warTip");
      warTip->setTouchable(false);
    }
    _skin->addChild(warTip);
    warTip->setX(town->x());
    warTip->setY(town->y() - 10);
  }
}

// The marker comes off first because the frontier may have moved into another chapter. No town
// here would then match it, and the marker would stay on its old town.
void Chapter::updateInfo() {
  if (!_skin) return;
  if (warTip && warTip->parent() == _skin.get()) _skin->removeChild(warTip);
  const int32_t h = manager::DataMgr::get().chapterData->hotChapterNodeId;
  for (int e = 1; e <= static_cast<int>(towns.size()); ++e) drawTown(e, h);
}

// Resets any pressed town before pressing the new one, so at most one looks "down". The pressed
// look stays until another open town is touched or updateInfo redraws the map.
void Chapter::onTouch(engine::events::TouchEvent* e) {
  SymImage* image = endedImage(*this, e);
  SymMovieClip* town = image ? clips::nearestClip(image, "_town", this) : nullptr;
  if (!town || town->currentLabel() == "disable") return;
  host::Ref<SymMovieClip> touched;
  for (const auto& t : towns) {
    if (!t) continue;
    if (t.get() == town) touched = t;
    if (t->currentLabel() == "down") t->gotoAndStop(Value("normal"), true);
  }
  if (!touched) return;  // a clip of that name that is not one of the map's towns
  touched->gotoAndStop(Value("down"), true);
  const int32_t level = touched->data ? touched->data->at(0).toInt32() : 0;
  host::make<ChapterPopup>(level);
}

// Returns null when the prefix has no textures, so callers check the result before changing the
// clip. Coordinates are relative to `into` when it is given, otherwise to the picture.
host::Ref<MovieClip> Chapter::addDecoration(const char* prefix, double fps, double x, double y,
                                            engine::display::Sprite* into) {
  host::Ref<MovieClip> clip = clips::loopingClip(prefix, fps, x, y);
  if (!clip) return nullptr;
  clip->setName("decoration");
  (into ? into : _skin.get())->addChild(clip);
  // Recording the clip in _jugglerClips is what lets dispose take it off the juggler again.
  clips::play(clip, _jugglerClips);
  return clip;
}

void Chapter::createElement() {
  for (const Decoration& d : kDecorations) {
    if (d.chapter != _chapterId) continue;
    if (auto clip = addDecoration(d.prefix, d.fps, d.x, d.y)) {
      clip->setScaleX(d.scaleX);
      clip->setScaleY(d.scaleY);
      clip->setRotation(d.rotation);
    }
  }
  if (_chapterId == 3) {
    bird1Mc = addDecoration("001000", 12, 668, 363);
    bird2Mc = addDecoration("niao2_001000", 12, 727, 941);
    // birdFly switches birds before it flies one, so naming the second bird here sends the first
    // one off first.
    curentBird = bird2Mc;
    birdFly();
  } else if (_chapterId == 4) {
    engine::utils::AssetManager* store = Assets::otherAssets();
    auto texture = store ? store->getTexture("KuLou") : nullptr;
    if (!texture) {
      utils::Logger::error({Value("no texture"), Value("KuLou")});
      return;
    }
    kulouImg = host::make<engine::display::Image>(texture);
    kulouImg->setTouchable(false);
    // The pivot moves to half the width, halved as an integer (a width of 101 gives 50), so the
    // image swings about its horizontal middle.
    kulouImg->setPivotX(static_cast<int32_t>(kulouImg->width()) >> 1);
    kulouImg->setX(580);
    kulouImg->setY(85);
    _skin->addChild(kulouImg);
    // Starts at one end of the swing, -0.1, so that the first tween covers the full arc to 0.1.
    kulouImg->setRotation(-swingRotation);
    shake(swingRotation);
  } else if (_chapterId == 6) {
    oldXueHua.clear();
    currentXueHua.clear();
    engine::utils::AssetManager* store = Assets::otherAssets();
    xueHuaTexture = store ? store->getTexture("XueHua") : nullptr;
    if (!xueHuaTexture) {
      utils::Logger::error({Value("no texture"), Value("XueHua")});
      return;
    }
    // Registered only once the texture is there; _listening tells dispose whether there is a
    // listener to remove.
    addEventListener(engine::events::Event::ENTER_FRAME, host::Function(this, &Chapter::onUpdate));
    _listening = true;
  } else if (_chapterId == 7) {
    for (const auto& p : kLava) addDecoration("yanjiangpao000", 12, p[0] - 30, p[1] - 10);
    for (const auto& g : kFlameGroups) {
      auto group = host::make<engine::display::Sprite>();
      group->setX(g[0]);
      group->setY(g[1]);
      _skin->addChild(group);
      for (const auto& f : kIslandFlames)
        addDecoration("huoyan00", 8, f[0] - 35, f[1] - 85, group.get());
    }
  }
}

// Flies the two birds in turn. Each call makes the other bird current, puts the one that has just
// landed back at its start and tweens the current one to x = -150 over five seconds; the end of
// that tween calls this again. If either clip is missing, neither flies.
void Chapter::birdFly() {
  if (!bird1Mc || !bird2Mc) return;
  if (curentBird == bird1Mc) {
    curentBird = bird2Mc;
    targetPos.setTo(-150, 635);
    bird1Mc->setX(668);
    bird1Mc->setY(363);
  } else if (curentBird == bird2Mc) {
    curentBird = bird1Mc;
    targetPos.setTo(-150, 530);
    bird2Mc->setX(727);
    bird2Mc->setY(941);
  }
  // The callback holds the map weakly, so a running tween does not keep a closed map alive.
  host::Weak<Chapter> self(this);
  clips::tweenTo(Value(curentBird), 5, {{"x", targetPos.x}, {"y", targetPos.y}}, true,
                 host::Function([self]() {
                   if (auto map = self.lock()) map->birdFly();
                 }));
}

// Tweens to r and flips the stored amplitude for the next call. The first call gets 0.1 and leaves
// -0.1 in the field, the next swings to -0.1 and leaves 0.1, and so on.
void Chapter::shake(double r) {
  if (!kulouImg) return;
  swingRotation = -swingRotation;
  host::Weak<Chapter> self(this);
  clips::tweenTo(Value(kulouImg), 0.9, {{"rotation", r}}, true, host::Function([self]() {
                   if (auto map = self.lock()) map->shake(map->swingRotation);
                 }));
}

void Chapter::onUpdate(engine::events::Event*) {
  if (!xueHuaTexture || !_skin) return;
  // Flakes enter on updates 30, 60, 90 and so on; the first 29 updates add none.
  if (++count % kFlakeEvery == 0) {
    host::Ref<engine::display::Image> flake;
    // A retired flake is reused before a new image is made; only its height has to be reset, as x
    // is drawn afresh for both.
    if (!oldXueHua.empty()) {
      flake = oldXueHua.back();
      oldXueHua.pop_back();
      flake->setY(0);
    } else {
      flake = host::make<engine::display::Image>(xueHuaTexture);
      flake->setTouchable(false);
    }
    flake->setX(host::Math::random() * 640);
    _skin->addChild(flake);
    currentXueHua.push_back(flake);
  }
  // Walking backwards keeps the indexes still to be visited valid when a flake is erased.
  for (size_t i = currentXueHua.size(); i-- > 0;) {
    host::Ref<engine::display::Image> flake = currentXueHua[i];
    flake->setY(flake->y() + kFlakeFall);
    if (flake->y() > kScreenHeight) {
      currentXueHua.erase(currentXueHua.begin() + static_cast<long>(i));
      // The flake stays a child of the picture, below the screen, until it is reused.
      oldXueHua.push_back(flake);
    }
  }
}

// May be called more than once; the flag also stops assetsLoaded from building a map that was
// closed while loading.
void Chapter::dispose() {
  if (_disposed) return;
  _disposed = true;
  // Only the current bird has a tween, since birdFly starts the next flight when the last one
  // ends. The tween is looked up by its target, so this must come before the references are
  // cleared.
  if (curentBird) com::tweenkit::BasicTween::killTweensOf(Value(curentBird));
  curentBird = bird1Mc = bird2Mc = nullptr;
  if (kulouImg) com::tweenkit::BasicTween::killTweensOf(Value(kulouImg));
  kulouImg = nullptr;
  if (_listening) {
    removeEventListener(engine::events::Event::ENTER_FRAME,
                        host::Function(this, &Chapter::onUpdate));
    _listening = false;
  }
  xueHuaTexture = nullptr;
  oldXueHua.clear();
  currentXueHua.clear();
  // Disposing a clip leaves it on the juggler: take the decorations off first.
  clips::stopAll(_jugglerClips);
  BaseView::dispose();
}

}  // namespace com::quillmoth::ui::chapter
