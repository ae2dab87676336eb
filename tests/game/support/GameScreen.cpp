/*
 * Runs the whole game without a window and lets a test find, tap and wait for what is on screen.
 * SetUp prepares the driver and the store, startGame puts the game on the native stage, and from
 * then on time passes only when a method runs driver frames. A tap by path finds one visible
 * engine object, checks that a touch would reach it, converts its centre to native coordinates and
 * waits until the object tree stops changing. TearDown takes the game apart before the
 * process-wide state is reset for the next case.
 */
#include "GameScreen.h"

#include <filesystem>

#include "Assets.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/utils/GameClock.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/core/Engine.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/core/Math.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/BitmapData.h"
#include "host/display/DisplayObjectContainer.h"
#include "host/display/Stage.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/gpu/GpuDriver.h"
#include "host/net/SharedObject.h"
#include "host/runtime/RunLoop.h"
#include "host/system/Capabilities.h"
#include "host/text/TextField.h"
#include "host/utils/ByteArray.h"
#include "host/utils/TimerFunctions.h"
#include "tovan/ResetForTests.h"
#include "tovan/util/LSOManager.h"
#include "zipkit/zip/ZipReader.h"

namespace testsupport {

namespace {

using EngineObject = engine::display::DisplayObject;

// Frames the screen must stay the same to count as settled: half a second at 30 fps.
constexpr int kQuietFrames = 15;

// Splits at each slash: "shop/_btnClose" gives "shop" and "_btnClose". Even an empty path gives
// one part, so findShown can take the last one without a check.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
    parts.push_back(path.substr(start, slash - start));
  parts.push_back(path.substr(start));
  return parts;
}

// An object's own flag is not enough, because one hidden container hides all that is in it. Only
// the visible flags count; transparency is not looked at.
bool shownOnStage(const EngineObject& object) {
  if (!object.stage()) return false;
  for (const EngineObject* o = &object; o; o = o->parent()) {
    if (!o->visible()) return false;
  }
  return true;
}

// Whether the containers of `object`, from the outside in, hold the names of `outer` in order.
bool insideNamed(const EngineObject& object, const std::vector<std::string>& outer) {
  std::vector<const EngineObject*> chain;
  // Parents are met from the inside out, so each goes to the front to leave the outermost first.
  for (const EngineObject* o = object.parent(); o; o = o->parent()) chain.insert(chain.begin(), o);
  size_t next = 0;
  for (const EngineObject* o : chain) {
    // Containers that do not match are skipped, so a path may leave levels out: "shop" and "row"
    // match root, shop, panel, row. With no outer names the result is true at once.
    if (next < outer.size() && o->name() == outer[next]) ++next;
  }
  return next == outer.size();
}

// Walks depth first and includes the root itself. Hidden objects are gathered too, because
// findShown lists them when its search fails.
void collect(const host::Ref<EngineObject>& object, const std::string& name,
             std::vector<host::Ref<EngineObject>>& found) {
  if (object->name() == name) found.push_back(object);
  if (const auto* container =
          dynamic_cast<const engine::display::DisplayObjectContainer*>(object.get())) {
    for (int i = 0; i < container->numChildren(); ++i)
      collect(container->getChildAt(i), name, found);
  }
}

// What a settled screen keeps the same: every object's identity, name, visibility,
// touchability and number of children, in display-list order.
void fingerprint(const EngineObject& object, std::vector<uintptr_t>& out) {
  std::hash<std::string> hashName;
  out.push_back(reinterpret_cast<uintptr_t>(&object));
  // Multiplying by four frees the two lowest bits for the flags: visible and touchable adds 3,
  // visible alone adds 2. Position, scale and alpha are left out, so an object that keeps moving
  // does not stop the screen from settling.
  out.push_back(hashName(object.name()) * 4 + (object.visible() ? 2 : 0) +
                (object.touchable() ? 1 : 0));
  if (const auto* container =
          dynamic_cast<const engine::display::DisplayObjectContainer*>(&object)) {
    // The count records the nesting. Without it, a childless object moving from just after a
    // container to the end of that container would leave the list the same.
    out.push_back(static_cast<uintptr_t>(container->numChildren()));
    for (int i = 0; i < container->numChildren(); ++i) fingerprint(*container->getChildAt(i), out);
  }
}

}  // namespace

host::Ref<host::utils::ByteArray> archiveOf(
    const std::vector<std::pair<std::string, std::string>>& files) {
  auto zip = host::make<zipkit::zip::ZipReader>();
  for (const auto& [name, content] : files) zip->addFileFromString(name, content);
  auto out = host::make<host::utils::ByteArray>();
  zip->serialize(out.get());
  return out;
}

void GameScreenTest::SetUp() {
  host::runtime::RunLoop::resetForTests();
  driver = std::make_unique<host::runtime::Headless>();
  // The application folder is the parent of the assets directory, so the assets lie one level
  // below it.
  host::filesystem::ApplicationFolder::setPath(std::filesystem::path(HK_ASSETS_DIR).parent_path());
  host::net::SharedObject::setDataFolder(data.path());
  tovan::resetForTests();
}

void GameScreenTest::TearDown() {
  com::quillmoth::resetForTests();
  if (game) {
    // A case can end before the game or its engine exists, so both are checked. The engine is
    // disposed while the driver and its stage are still there.
    if (game->mEngine()) game->mEngine()->dispose();
    if (auto* parent = game->parent()) parent->removeChild(game);
    game = nullptr;
  }
  if (driver) driver->stage()->removeChildren();
  com::tweenkit::resetForTests();
  tovan::resetForTests();
  engine::core::Engine::resetForTests();
  engine::events::Event::resetForTests();
  host::desktop::NativeApplication::resetForTests();
  host::system::Capabilities::resetForTests();
  // The driver is destroyed before the run loop is reset, the reverse of the order in SetUp.
  driver.reset();
  host::runtime::RunLoop::resetForTests();
  host::gpu::setGpuDriver(nullptr);
  host::net::SharedObject::setDataFolder("");
  host::filesystem::ApplicationFolder::setPath({});
}

void GameScreenTest::startGame(Keys keys) {
  // The keys are stored before the game object is made, so its startup code already finds them.
  for (const auto& [key, value] : keys) tovan::util::LSOManager::put(key, value);
  game = host::make<GameStart>();
  driver->stage()->addChild(game);
}

bool GameScreenTest::runUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // A frame runs before the first check, so a condition that already holds still costs one
    // frame.
    driver->runFrame();
    if (done()) return true;
  }
  return false;
}

void GameScreenTest::frames(int count) { driver->runFrames(static_cast<uint64_t>(count)); }

void GameScreenTest::tapAt(double x, double y) {
  // No frame runs here; callers follow with frames, runUntil or settle to let the game go on.
  driver->input().mouseButton(true, x, y);
  driver->input().mouseButton(false, x, y);
}

host::Ref<host::display::DisplayObject> GameScreenTest::nativeChild(const std::string& name) const {
  host::display::Stage& stage = *driver->stage();
  // A direct child of the stage wins over one of the same name in the splash. When there is no
  // splash the cast gives null, and so does the lookup.
  if (auto child = stage.getChildByName(name)) return child;
  auto* splash =
      dynamic_cast<host::display::DisplayObjectContainer*>(stage.getChildByName("splash").get());
  return splash ? splash->getChildByName(name) : nullptr;
}

void GameScreenTest::tapNative(const std::string& name) {
  host::Ref<host::display::DisplayObject> object = nativeChild(name);
  ASSERT_TRUE(object) << "no native object " << name;
  const host::geom::Rectangle r = object->getBounds(driver->stage().get());
  tapAt(r.x + r.width / 2, r.y + r.height / 2);
}

host::Ref<EngineObject> findShown(EngineObject& root, const std::string& path) {
  std::vector<std::string> parts = splitPath(path);
  const std::string name = parts.back();
  parts.pop_back();
  std::vector<host::Ref<EngineObject>> named;
  collect(host::Ref<EngineObject>(&root), name, named);
  std::vector<host::Ref<EngineObject>> found;
  for (const auto& object : named) {
    if (shownOnStage(*object) && insideNamed(*object, parts)) found.push_back(object);
  }
  if (found.size() == 1) return found.front();
  std::string seen;
  // The message lists each object of that name, hidden or not, which tells a missing object from a
  // hidden one, a wrong container or an ambiguous path.
  for (const auto& object : named)
    seen += "\n  " + describe(*object) + (shownOnStage(*object) ? "" : " (hidden)");
  ADD_FAILURE() << found.size() << " visible objects answer " << path
                << "; of that name:" << (seen.empty() ? " none" : seen);
  return nullptr;
}

std::optional<host::geom::Point> touchPoint(const EngineObject& object) {
  engine::display::Stage* stage = object.stage();
  if (!stage) {
    ADD_FAILURE() << describe(object) << " is not on a stage";
    return std::nullopt;
  }
  const host::geom::Rectangle r = object.getBounds(stage);
  const host::geom::Point centre(r.x + r.width / 2, r.y + r.height / 2);
  host::Ref<EngineObject> hit = stage->hitTest(centre, true);
  // The hit is often a child, such as a label in a button, so the climb through its parents
  // accepts it. Running out of parents means that something else takes the touch.
  const EngineObject* o = hit.get();
  while (o && o != &object) o = o->parent();
  if (o) return centre;
  ADD_FAILURE() << "a tap on " << describe(object) << " at (" << centre.x << ", " << centre.y
                << ") would reach " << (hit ? describe(*hit) : std::string("nothing"));
  return std::nullopt;
}

host::Ref<EngineObject> GameScreenTest::find(const std::string& path) {
  engine::core::Engine* engine = game ? game->mEngine().get() : nullptr;
  if (!engine || !engine->stage()) {
    ADD_FAILURE() << "no engine stage to find " << path << " on";
    return nullptr;
  }
  return findShown(*engine->stage(), path);
}

bool GameScreenTest::tap(const std::string& path) {
  host::Ref<EngineObject> object = find(path);
  if (!object) return false;
  const std::optional<host::geom::Point> centre = touchPoint(*object);
  if (!centre) return false;
  // From the engine's stage to the native stage, through the view port.
  engine::core::Engine& engine = *game->mEngine();
  const engine::display::Stage& stage = *engine.stage();
  const host::geom::Rectangle& port = engine.viewPort();
  // Scales by view port size over stage size, then adds the port's offset: with a port at x 10 and
  // 640 wide over a stage 320 wide, 100 becomes 10 + 100 * 640 / 320 = 210.
  tapAt(port.x + centre->x * port.width / stage.stageWidth(),
        port.y + centre->y * port.height / stage.stageHeight());
  return settle();
}

bool GameScreenTest::settle(int maxFrames) {
  std::vector<uintptr_t> last, now;
  int quiet = 0;
  for (int i = 0; i < maxFrames; ++i) {
    driver->runFrame();
    now.clear();
    if (game && game->mEngine() && game->mEngine()->stage())
      fingerprint(*game->mEngine()->stage(), now);
    // A loading overlay restarts the count even while the tree stays the same, so a wait for a
    // load does not pass as a settled screen.
    const bool same = now == last && com::quillmoth::manager::LoadingMgr::showCount() == 0;
    quiet = same ? quiet + 1 : 0;
    if (quiet >= kQuietFrames) {
      checkLayout("the settled screen");
      return true;
    }
    // This frame's list becomes the one to compare with; the swap keeps both buffers for reuse.
    std::swap(last, now);
  }
  ADD_FAILURE() << "the screen did not settle in " << maxFrames << " frames";
  return false;
}

void GameScreenTest::checkLayout(const std::string& where) {
  engine::core::Engine* engine = game ? game->mEngine().get() : nullptr;
  // Before the engine has a stage there is nothing to check, and the call does nothing.
  if (engine && engine->stage()) expectCleanLayout(*engine->stage(), layout, where);
}

host::Ref<host::display::BitmapData> GameScreenTest::screenshot() {
  checkLayout("the screen shot");
  return driver->screenshot();
}

bool GameScreenTest::tipShown() const {
  host::Ref<host::display::DisplayObject> splash = nativeChild("splash");
  host::Ref<host::display::DisplayObject> tip = nativeChild("_startTip");
  // The tip can exist before it is shown, so its presence alone does not mean that the splash is
  // ready for a tap.
  return splash && splash->visible() && tip && tip->visible() && tip->stage();
}

std::string GameScreenTest::loadingMessage() const {
  // The cast gives null when the field is absent, which reads as no message, just like a hidden
  // one.
  auto* text = dynamic_cast<host::text::TextField*>(nativeChild("loadingTxt").get());
  return text && text->visible() ? text->text() : "";
}

host::Value GameScreenTest::stored(const char* key) { return tovan::util::LSOManager::get(key); }

void GameScreenTest::seedRandom(uint64_t seed) { host::Math::seed(seed); }

void GameScreenTest::setWallClock(double seconds) {
  // The clock counts in milliseconds: 1.5 seconds is passed as 1500.
  com::quillmoth::utils::GameClock::set(
      com::quillmoth::utils::GameClock::startingAt(seconds * 1000));
}

}  // namespace testsupport
