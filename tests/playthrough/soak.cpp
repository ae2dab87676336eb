// `soak` plays the game in one process for a long stretch of virtual time, as a player would,
// loop after loop, and watches what the process holds. The game runs as the app runs it (the
// document class on the headless 640 x 1136 stage, the virtual clock, the generated art, a fresh
// store), every touch goes through the native input, and the battle's chains are dragged by the
// test player, which reads the grid as a player sees it.
//
// A new player starts: the splash, the tutorial (skipped), the chapter map with the day's reward
// panel (closed). Then each loop, from the map back to the map:
//   1. level 1 played and won by chains (its talk, new-monster card, card-flip reward and result
//      popup as they come), home;
//   2. level 2 started and lost by not playing, home from the result popup;
//   3. the shop: its stamina tab, one point bought, closed;
//   4. the task list and the monster handbook opened and closed;
//   5. the settings panel, the tutorial replayed from it and skipped back to the map.
// At each return to the map the player waits eight seconds, and one line gives the largest live
// counts seen meanwhile: engine display objects, textures on the GPU device, objects on the
// engine's juggler, callbacks due on the run loop (timers, timeouts, intervals) and the game
// scheduler's queue, symbol packages held by the package cache; with the resident memory, the
// frame and the player's stamina and currency.
//
// The first loop fills what is kept for the whole run. From the second loop on, the counts at
// each return must stay within a small allowance of those of the same return one loop earlier
// (the map strews random decorations), and at each loop's end, on the map built anew after the
// tutorial, within a tighter one of the first loop's end; else the program names the count that
// moved and ends with status 1. Resident memory is sampled every 300 frames and reported (first
// loop's end, last loop's end, highest), not checked: the allocator's own caching moves it.
//
//   soak [--loops N] [--frames N] [--gpu null|software] [--data-dir DIR] [--shots DIR]
//
// --loops N: play N loops (default 2). --frames N: play loops until N frames have run (an hour
// of play is 108000 at 30 frames a second); the loop under way finishes. --gpu: the null device
// (default: draws nothing, fast) or the software rasterizer. --shots DIR: a screenshot at each
// step, for looking at (the null device gives black ones). The store goes to DIR of --data-dir,
// else a temporary folder removed at the end.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "GameStart.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/game/FlipCardPopup.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/NpcTalkPanel.h"
#include "com/quillmoth/ui/game/ResultPopup.h"
#include "com/quillmoth/ui/newMonster/NewMonsterPanel.h"
#include "com/quillmoth/userData/UserData.h"
#include "com/quillmoth/utils/FrameTickManager.h"
#include "com/quillmoth/utils/GameClock.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/DisplayObjectCount.h"
#include "engine/display/Stage.h"
#include "host/core/Math.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/NullDevice.h"
#include "host/net/SharedObject.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "support/TestPlayer.h"
#include "tovan/ResetForTests.h"

namespace {

using com::quillmoth::manager::PopupMgr;
using com::quillmoth::manager::SceneMgr;
using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;

// 2026-12-17 12:00 UTC: the hour stays within the day, so no new-day reset comes in between.
constexpr double kNowSeconds = 1797508800;
constexpr uint64_t kSeed = 1;
constexpr int kRssEvery = 300;

// The null device, keeping the set of textures it holds.
class SoakDevice final : public host::gpu::NullDevice {
 public:
  explicit SoakDevice(std::shared_ptr<std::set<host::gpu::DeviceId>> textures)
      : mTextures(std::move(textures)) {}
  host::gpu::DeviceId createTexture(int width, int height, int levels, bool target) override {
    const host::gpu::DeviceId id = NullDevice::createTexture(width, height, levels, target);
    mTextures->insert(id);
    return id;
  }
  void disposeResource(host::gpu::DeviceId id) override { mTextures->erase(id); }

 private:
  std::shared_ptr<std::set<host::gpu::DeviceId>> mTextures;
};

class SoakDriver final : public host::gpu::GpuDriver {
 public:
  std::unique_ptr<host::gpu::GpuDevice> createDevice(const std::string&) override {
    mTextures->clear();  // a new device starts empty; the old one's ids are gone with it
    return std::make_unique<SoakDevice>(mTextures);
  }
  size_t textures() const { return mTextures->size(); }

 private:
  std::shared_ptr<std::set<host::gpu::DeviceId>> mTextures =
      std::make_shared<std::set<host::gpu::DeviceId>>();
};

struct Counts {
  int64_t displayObjects = 0;
  int64_t textures = -1;  // -1: not counted (the software device)
  size_t juggler = 0;
  size_t timers = 0;
  size_t scheduled = 0;
  size_t packages = 0;

  // Each count the larger of the two.
  void takeMax(const Counts& o) {
    displayObjects = std::max(displayObjects, o.displayObjects);
    textures = std::max(textures, o.textures);
    juggler = std::max(juggler, o.juggler);
    timers = std::max(timers, o.timers);
    scheduled = std::max(scheduled, o.scheduled);
    packages = std::max(packages, o.packages);
  }
};

// Frames the counts are watched at each return to the map: the map's idle animations (the
// bars' glints, a timeout and a tween in turn) run through whole cycles in it, so the largest
// count seen does not depend on where in its cycle the map was reached.
constexpr int kWatchFrames = 240;

// How far a count may differ between two visits of one screen without anything kept or lost:
// the chapter view strews a random number of decorations (display objects, ten loops of the
// hour spread over 36 at one return), the bars' idle animations hold a timeout or a tween, a
// clip, in turn. Textures, packages and the game's scheduled calls have no such play.
constexpr Counts kReturnNoise = {40, 0, 1, 2, 0, 0};
// The same at the end of each loop, on the map built anew after the tutorial: only the
// strip's own decorations vary there. Every loop's end is held against the first loop's, so
// what a loop keeps adds up until it shows.
constexpr Counts kLoopEndNoise = {4, 0, 0, 1, 0, 0};

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Options {
  int loops = 2;
  uint64_t frames = 0;
  bool nullGpu = true;
  std::string dataDir;
  std::string shots;
};

class Soak {
 public:
  explicit Soak(const Options& options) : mOptions(options) {}

  int run();

 private:
  // --- frames and input
  void frames(int count);
  bool waitFor(const std::function<bool()>& done, int maxFrames, const std::string& what);
  void tapAt(double x, double y, int thenFrames);
  // Taps the centre of the one visible object of that name below `root` (the stage when null),
  // or of the index-th of several in the display list's order; false when there is none.
  bool tapNamed(const std::string& name, int thenFrames, DisplayObject* root = nullptr,
                int index = -1);
  void expectScene(const char* scene, const std::string& step);
  void shot(const std::string& name);
  [[noreturn]] void fail(const std::string& why);

  // --- the player
  void start();
  // From a chapter's towns back to the strip of chapters (nothing when the strip shows).
  void toStrip();
  void openLevel(double nodeX, double nodeY, const std::string& step);
  // Closes the talk and new-monster panels until the battle takes touches.
  void throughIntro(const std::string& step);
  // From the end of a battle back to the map through the card flip and the result popup.
  void home(const std::string& step);
  void winLevel1();
  void loseLevel2();
  void shop();
  void tasks();
  void replayTutorial();

  // --- what the process holds
  Counts counts() const;
  void atMap(const std::string& step);
  // Counts `is` against `was`, each within its allowance of `noise`; a line for each that is
  // not.
  void compare(const Counts& was, const Counts& is, const Counts& noise, const std::string& since);

  com::quillmoth::ui::game::GameSingle_a* battle() const;
  DisplayObject* stage() const;
  // The first visible object of that class on the stage.
  template <class T>
  T* shown() const;

  Options mOptions;
  std::shared_ptr<SoakDriver> mGpu;
  std::unique_ptr<host::runtime::Headless> mDriver;
  host::Ref<GameStart> mGame;
  int mLoop = 0;
  int mReturn = 0;
  std::vector<std::vector<Counts>> mSeen;  // by loop (0: the start), by return
  long mMaxRss = 0;
  std::vector<long> mLoopEndRss;
  std::string mStep = "start";
  int mProblems = 0;
};

void Soak::frames(int count) {
  for (int i = 0; i < count; ++i) {
    mDriver->runFrame();
    if (mDriver->frames() % kRssEvery == 0) mMaxRss = std::max(mMaxRss, residentKb());
  }
}

bool Soak::waitFor(const std::function<bool()>& done, int maxFrames, const std::string& what) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    frames(1);
  }
  if (done()) return true;
  fail(what + " did not happen in " + std::to_string(maxFrames) + " frames");
}

void Soak::tapAt(double x, double y, int thenFrames) {
  mDriver->input().mouseButton(true, x, y);
  mDriver->input().mouseButton(false, x, y);
  frames(thenFrames);
}

DisplayObject* Soak::stage() const {
  auto& engine = mGame->mEngine();
  return engine ? engine->stage() : nullptr;
}

namespace {

// Every visible object below `object` (itself included) for which `take` holds.
void soakFind(DisplayObject& object, const std::function<bool(DisplayObject&)>& take,
              std::vector<DisplayObject*>& found) {
  if (!object.visible()) return;
  if (take(object)) found.push_back(&object);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    for (int i = 0; i < container->numChildren(); ++i)
      soakFind(*container->getChildAt(i), take, found);
  }
}

}  // namespace

template <class T>
T* Soak::shown() const {
  std::vector<DisplayObject*> found;
  if (auto* root = stage())
    soakFind(
        *root, [](DisplayObject& o) { return dynamic_cast<T*>(&o) != nullptr; }, found);
  return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

bool Soak::tapNamed(const std::string& name, int thenFrames, DisplayObject* root, int index) {
  std::vector<DisplayObject*> found;
  if (!root) root = stage();
  if (root)
    soakFind(
        *root, [&name](DisplayObject& o) { return o.name() == name; }, found);
  if (index < 0 ? found.size() != 1 : found.size() <= static_cast<size_t>(index)) return false;
  DisplayObject* target = found[index < 0 ? 0 : static_cast<size_t>(index)];
  const host::geom::Rectangle bounds = target->getBounds(stage());
  const host::geom::Rectangle& port = mGame->mEngine()->viewPort();
  const auto& engineStage = *mGame->mEngine()->stage();
  const double x = bounds.x + bounds.width / 2, y = bounds.y + bounds.height / 2;
  tapAt(port.x + x * port.width / engineStage.stageWidth(),
        port.y + y * port.height / engineStage.stageHeight(), thenFrames);
  return true;
}

void Soak::expectScene(const char* scene, const std::string& step) {
  mStep = step;
  if (SceneMgr::get()->currentScene() != scene)
    fail("expected the scene " + std::string(scene) + ", found " + SceneMgr::get()->currentScene());
}

void Soak::shot(const std::string& name) {
  if (mOptions.shots.empty()) return;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%02d_%02d_", mLoop, mReturn);
  mDriver->screenshot()->savePng(mOptions.shots + "/" + prefix + name + ".png");
}

void Soak::fail(const std::string& why) {
  std::fprintf(stderr, "soak: loop %d, %s, frame %llu: %s\n", mLoop, mStep.c_str(),
               static_cast<unsigned long long>(mDriver->frames()), why.c_str());
  std::fflush(stdout);
  std::_Exit(1);
}

com::quillmoth::ui::game::GameSingle_a* Soak::battle() const {
  if (SceneMgr::get()->currentScene() != SceneMgr::SC_GAME) return nullptr;
  return dynamic_cast<com::quillmoth::ui::game::GameSingle_a*>(SceneMgr::get()->curScene());
}

// --- the player

void Soak::start() {
  mStep = "start";
  waitFor([this] { return mDriver->pictureFrame().has_value(); }, 600, "the first picture");
  // As the first day's playthrough: the splash's tap, the tutorial's skip, the reward panel's
  // cross.
  frames(39);
  expectScene(SceneMgr::SC_SPLASH, "splash");
  shot("splash");
  tapAt(320, 600, 20);
  expectScene(SceneMgr::SC_TUTORIAL, "tutorial");
  tapAt(90, 50, 49);
  expectScene(SceneMgr::SC_CHAPTER, "daily panel");
  shot("daily_panel");
  tapAt(545, 210, 30);
  atMap("start");
}

void Soak::toStrip() {
  // The top bar's back button lies over the chapter view's own.
  if (tapNamed("_backBtn", 40, nullptr, 0)) shot("strip");
}

void Soak::openLevel(double nodeX, double nodeY, const std::string& step) {
  mStep = step;
  expectScene(SceneMgr::SC_CHAPTER, step);
  toStrip();
  tapAt(500, 945, 40);  // chapter one's island
  shot(step + "_chapter");
  tapAt(nodeX, nodeY, 30);  // the level's node: its popup
  shot(step + "_popup");
  tapAt(316, 725, 1);  // start
  waitFor([this] { return battle() != nullptr; }, 300, "the battle");
}

void Soak::throughIntro(const std::string& step) {
  mStep = step + " intro";
  for (int i = 0; i < 60; ++i) {
    auto* scene = battle();
    if (!scene) fail("the battle is gone");
    if (scene->isPlaying() && scene->listensToTouches()) return;
    bool talk = false;
    for (int c = 0; c < scene->numChildren(); ++c)
      talk =
          talk || dynamic_cast<com::quillmoth::ui::game::NpcTalkPanel*>(scene->getChildAt(c).get());
    if (talk) {
      tapAt(320, 960, 30);
    } else if (shown<com::quillmoth::ui::newMonster::NewMonsterPanel>()) {
      if (!tapNamed("_btnOk", 30)) frames(10);
    } else {
      frames(10);
    }
  }
  fail("the battle never took touches");
}

void Soak::home(const std::string& step) {
  mStep = step + " result";
  using com::quillmoth::ui::game::FlipCardPopup;
  using com::quillmoth::ui::game::ResultPopup;
  waitFor([this] { return shown<ResultPopup>() != nullptr; }, 600, "the result");
  // The first win of a level deals the card-flip reward over the result: the cards come in
  // and turn, the first card is taken (free), then the reward is left.
  frames(100);
  if (auto* cards = shown<FlipCardPopup>()) {
    frames(30);
    shot(step + "_cards");
    if (!tapNamed("_backImg", 80, cards, 0)) fail("the card-flip reward shows no card");
    shot(step + "_card_taken");
    if (!tapNamed("_btnHome", 1, cards)) fail("the card-flip reward shows no way out");
    waitFor([this] { return !shown<FlipCardPopup>(); }, 300, "the card-flip reward's end");
    frames(40);
  }
  shot(step + "_result");
  if (!tapNamed("_btnHome", 1)) fail("the result popup shows no home button");
  waitFor([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }, 600,
          "the way home");
  frames(60);
}

void Soak::winLevel1() {
  openLevel(130, 845, "level 1");
  throughIntro("level 1");
  mStep = "level 1 play";
  testsupport::TestPlayer player(*mDriver, *battle());
  if (!player.playToTheEnd(9000)) fail("level 1 still plays");
  home("level 1");
  atMap("level 1 won");
}

void Soak::loseLevel2() {
  openLevel(210, 850, "level 2");
  throughIntro("level 2");
  mStep = "level 2 waiting";
  waitFor([this] { return !battle() || !battle()->isPlaying(); }, 20000, "the loss");
  home("level 2");
  atMap("level 2 lost");
}

void Soak::shop() {
  mStep = "shop";
  tapAt(520, 1072, 40);  // the bottom bar's shop
  tapAt(358, 140, 30);   // the stamina tab
  shot("shop");
  tapAt(522, 453, 40);  // the first row's buy
  tapAt(590, 112, 30);  // close
  atMap("shop");
}

void Soak::tasks() {
  mStep = "tasks";
  tapAt(598, 222, 40);
  shot("tasks");
  if (!tapNamed("_btnHome", 30)) fail("the task list shows no close button");
  atMap("tasks");
  mStep = "handbook";
  if (!tapNamed("_tujianImg", 40)) fail("the map shows no handbook button");
  shot("handbook");
  if (!tapNamed("_btnClose", 30)) fail("the handbook shows no close button");
  atMap("handbook");
}

void Soak::replayTutorial() {
  mStep = "tutorial replay";
  toStrip();
  if (!tapNamed("_settingBtn", 40, nullptr, 0)) fail("the map shows no settings button");
  shot("settings");
  if (!tapNamed("_tutorialImg", 1)) fail("the settings panel shows no tutorial button");
  waitFor([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_TUTORIAL; }, 300,
          "the tutorial");
  frames(20);
  tapAt(90, 50, 1);  // skip
  waitFor([] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }, 300,
          "the map after the tutorial");
  frames(40);
  atMap("tutorial replayed");
}

// --- what the process holds

Counts Soak::counts() const {
  Counts c;
  c.displayObjects = engine::display::liveDisplayObjects();
  if (mOptions.nullGpu) c.textures = static_cast<int64_t>(mGpu->textures());
  if (auto* juggler = mGame->mEngine()->juggler()) c.juggler = juggler->numObjects();
  c.timers = host::runtime::RunLoop::scheduledCount();
  c.scheduled = com::quillmoth::utils::FrameTickManager::instance().queueLength();
  c.packages = com::quillmoth::ui::BaseLoaderCache::packageCount();
  return c;
}

void Soak::atMap(const std::string& step) {
  mStep = step;
  expectScene(SceneMgr::SC_CHAPTER, step);
  if (!PopupMgr::dialogs.empty()) fail("a popup is still open on the map");
  shot("map");
  Counts c = counts();
  for (int i = 0; i < kWatchFrames; ++i) {
    frames(1);
    c.takeMax(counts());
  }
  const long rss = residentKb();
  mMaxRss = std::max(mMaxRss, rss);
  const auto& user = *com::quillmoth::manager::DataMgr::get().userData();
  std::printf(
      "frame %llu loop %d map %d (%s): display objects %lld, textures %lld, juggler %zu, "
      "timers %zu, scheduled %zu, packages %zu, resident %ld KB; stamina %d, currency %d\n",
      static_cast<unsigned long long>(mDriver->frames()), mLoop, mReturn, step.c_str(),
      static_cast<long long>(c.displayObjects), static_cast<long long>(c.textures), c.juggler,
      c.timers, c.scheduled, c.packages, rss, user.token(), user.diamond());
  std::fflush(stdout);
  if (mSeen.size() <= static_cast<size_t>(mLoop)) mSeen.resize(mLoop + 1);
  mSeen[mLoop].push_back(c);
  if (mLoop >= 2)
    compare(mSeen[mLoop - 1][mReturn], c, kReturnNoise,
            "the same return of loop " + std::to_string(mLoop - 1));
  ++mReturn;
}

void Soak::compare(const Counts& was, const Counts& is, const Counts& noise,
                   const std::string& since) {
  auto check = [&](const char* what, long long before, long long now, long long allowed) {
    if (now - before <= allowed && before - now <= allowed) return;
    std::printf("soak: %s moved from %lld to %lld since %s\n", what, before, now, since.c_str());
    ++mProblems;
  };
  check("display objects", was.displayObjects, is.displayObjects, noise.displayObjects);
  check("textures", was.textures, is.textures, noise.textures);
  check("juggler objects", was.juggler, is.juggler, static_cast<long long>(noise.juggler));
  check("timers", was.timers, is.timers, static_cast<long long>(noise.timers));
  check("scheduled calls", was.scheduled, is.scheduled, static_cast<long long>(noise.scheduled));
  check("packages", was.packages, is.packages, static_cast<long long>(noise.packages));
}

int Soak::run() {
  if (mOptions.nullGpu) {
    mGpu = std::make_shared<SoakDriver>();
    host::gpu::setGpuDriver(mGpu);
  }
  host::runtime::RunLoop::resetForTests();
  mDriver = std::make_unique<host::runtime::Headless>();
  host::filesystem::ApplicationFolder::setPath(std::filesystem::path(HK_ASSETS_DIR).parent_path());
  host::net::SharedObject::setDataFolder(mOptions.dataDir);
  tovan::resetForTests();
  host::Math::seed(kSeed);
  using com::quillmoth::utils::GameClock;
  GameClock::set(GameClock::startingAt(kNowSeconds * 1000));
  mGame = host::make<GameStart>();
  mDriver->stage()->addChild(mGame);

  start();
  for (mLoop = 1;; ++mLoop) {
    mReturn = 0;
    winLevel1();
    loseLevel2();
    shop();
    tasks();
    replayTutorial();
    if (mLoop >= 2) compare(mSeen[1].back(), mSeen[mLoop].back(), kLoopEndNoise, "loop 1's end");
    mLoopEndRss.push_back(residentKb());
    if (mOptions.frames ? mDriver->frames() >= mOptions.frames : mLoop >= mOptions.loops) break;
  }
  std::printf(
      "soak: %d loops, %llu frames (%.1f minutes of play); resident memory %ld KB after the "
      "first loop, %ld KB after the last, %ld KB at most; %d counts moved\n",
      mLoop, static_cast<unsigned long long>(mDriver->frames()),
      static_cast<double>(mDriver->frames()) / 30 / 60, mLoopEndRss.front(), mLoopEndRss.back(),
      mMaxRss, mProblems);

  com::quillmoth::resetForTests();
  if (mGame->mEngine()) mGame->mEngine()->dispose();
  mDriver->stage()->removeChildren();
  mGame = nullptr;
  com::tweenkit::resetForTests();
  tovan::resetForTests();
  engine::core::Engine::resetForTests();
  mDriver.reset();
  host::gpu::setGpuDriver(nullptr);
  return mProblems == 0 ? 0 : 1;
}

std::optional<uint64_t> soakNumber(std::string_view text) {
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > 100'000'000)
    return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  auto usage = [](const std::string& why) {
    std::fprintf(stderr,
                 "soak: %s\nusage: soak [--loops N] [--frames N] [--gpu null|software] "
                 "[--data-dir DIR] [--shots DIR]\n",
                 why.c_str());
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (i + 1 >= argc) return usage("option " + std::string(word) + " needs a value");
    const std::string_view value = argv[++i];
    if (word == "--loops" || word == "--frames") {
      const auto n = soakNumber(value);
      if (!n) return usage(std::string(word) + " needs a whole number from 1 on");
      if (word == "--loops")
        options.loops = static_cast<int>(std::min<uint64_t>(*n, 1'000'000));
      else
        options.frames = *n;
    } else if (word == "--gpu") {
      if (value != "null" && value != "software") return usage("--gpu takes null or software");
      options.nullGpu = value == "null";
    } else if (word == "--data-dir") {
      options.dataDir = value;
    } else if (word == "--shots") {
      options.shots = value;
    } else {
      return usage("unknown option " + std::string(word));
    }
  }
  std::filesystem::path temporary;
  if (options.dataDir.empty()) {
    temporary = std::filesystem::temp_directory_path() / ("soak-" + std::to_string(getpid()));
    options.dataDir = temporary.string();
  }
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (!options.shots.empty()) std::filesystem::create_directories(options.shots, ec);
  const int status = Soak(options).run();
  if (!temporary.empty()) std::filesystem::remove_all(temporary, ec);
  return status;
}
