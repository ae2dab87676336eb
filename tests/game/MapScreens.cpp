/*
 * Builds a whole headless game around each test: a driver, an engine on its stage, three display
 * layers, the managers, the shared assets and the config tables. SetUp must run in that order,
 * because the managers need layers on a live root and the tables come out of the loaded package.
 * Tests then call login, open a screen, and move time on with frames, seconds or runUntil, while
 * taps and drags enter through the driver's input and take effect as frames run. TearDown undoes
 * the global state, since managers, store and run loop are shared statics that would leak into the
 * next test.
 */
#include "MapScreens.h"

#include <filesystem>
#include <optional>

#include "Assets.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/videoad/VideoAdMgr.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/display/Stage.h"
#include "host/core/ClassInfo.h"
#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/ext/FakeServices.h"
#include "host/ext/Services.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/File.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/RunLoop.h"
#include "support/GameScreen.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"

namespace maptest {

using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using engine::display::Sprite;
using host::Ref;

namespace {

// An empty root for the engine, which is given a class to instantiate rather than an object.
class MapRoot : public Sprite {
 public:
  static const host::ClassInfo& staticClassInfo() {
    // A function-local static gives the class one ClassInfo for the whole run, with makeInstance
    // as the way to build it by class.
    static const host::ClassInfo info("maptest::MapRoot", &Sprite::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr,
                                      &host::makeInstance<MapRoot>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

}  // namespace

void MapScreenTest::SetUp() {
  // Statics are reset before the driver and engine exist, so nothing from an earlier test reaches
  // the new ones. The store gets this test's own temporary folder.
  host::runtime::RunLoop::resetForTests();
  host::filesystem::ApplicationFolder::setPath(std::filesystem::path(HK_ASSETS_DIR).parent_path());
  host::net::SharedObject::resetForTests();
  host::net::SharedObject::setDataFolder(folder.path());
  tovan::resetForTests();
  com::quillmoth::utils::GameClock::set(clock);

  driver = std::make_unique<host::runtime::Headless>();
  engine = host::make<engine::core::Engine>(&MapRoot::staticClassInfo(), driver->stage().get());
  // The engine makes its root while frames run, so up to 10 frames are given before the assertion
  // fails the test.
  for (int i = 0; i < 10 && !engine->root(); ++i) driver->runFrame();
  ASSERT_TRUE(engine->root());
  engine->start();
  auto* root = dynamic_cast<Sprite*>(engine->root());
  scene = host::make<Sprite>();
  popups = host::make<Sprite>();
  alerts = host::make<Sprite>();
  // Child order is drawing order: scene at the bottom, then popups, then alerts. The loading
  // overlay shares the alerts layer and so covers popups too.
  for (const auto& layer : {scene, popups, alerts}) root->addChild(layer);
  tovan::engine::sym::Sym::init(Ref<Sprite>(root));
  com::quillmoth::manager::PopupMgr::init(popups);
  com::quillmoth::manager::LoadingMgr::init(alerts);
  com::quillmoth::manager::AlertMgr::init(alerts, 640, 1136);
  com::quillmoth::components::sound::SoundManager::get()->addSound(
      "button", com::quillmoth::components::sound::SoundManager::silentSound());

  // The shared package with the map's loose textures, as the splash loads them.
  Assets::symAssets = host::make<tovan::engine::sym::SymAssetManager>(1, false);
  const host::Value maps[] = {
      host::Value(host::filesystem::File::applicationDirectory()->resolvePath(Assets::MAP_PATH))};
  Assets::enqueueCompoents(maps);
  bool loaded = false;
  // The flag latches: once a ratio of exactly 1 has been reported, a later callback cannot clear
  // it. The lambda holds a reference to a local, which lives through the wait below.
  Assets::loadShared(host::Function([&loaded](double ratio) { loaded = loaded || ratio == 1; }));
  ASSERT_TRUE(runUntil([&] { return loaded; }));
  ASSERT_TRUE(Assets::hasCompoents());

  // The game's own tables.
  com::quillmoth::data::ConfigArchive::registerArchive(*Assets::XmlZip(), tables);
  com::quillmoth::data::BaseConfig::get().init(tables.lookup());
}

void MapScreenTest::TearDown() {
  // Popups still open are closed as the player would close them.
  const auto open = com::quillmoth::manager::PopupMgr::dialogs;
  for (const auto& dialog : open) dialog->removeFromParent(true);
  com::quillmoth::resetForTests();
  mServices = nullptr;
  scene = popups = alerts = nullptr;
  // The engine is null when SetUp failed before making it, as TearDown still runs then. It is
  // disposed before the driver whose stage it draws on is released.
  if (engine) engine->dispose();
  engine = nullptr;
  com::tweenkit::resetForTests();
  tovan::resetForTests();
  driver.reset();
  engine::core::Engine::resetForTests();
  engine::events::Event::resetForTests();
  host::desktop::NativeApplication::resetForTests();
  host::runtime::RunLoop::resetForTests();
  host::gpu::setGpuDriver(nullptr);
  host::net::SharedObject::resetForTests();
  host::net::SharedObject::setDataFolder("");
  host::filesystem::ApplicationFolder::setPath({});
}

host::Ref<host::ext::FakeServices> MapScreenTest::fakeServices() {
  if (!mServices) {
    // Installed on the first call and kept, so later calls return the same object. Clearing the
    // calls after the video glue has started leaves a test with just the calls it causes.
    mServices = host::ext::Services::installFake(host::Weak<host::display::Stage>(driver->stage()));
    com::quillmoth::videoad::VideoAdMgr::get().init();
    mServices->clearCalls();
  }
  return mServices;
}

void MapScreenTest::login(std::initializer_list<std::pair<const char*, host::Value>> keys) {
  // A first run writes the defaults; the case's keys then stand in the store of a later run.
  auto& service = com::quillmoth::manager::NetManager::get();
  bool answered = false;
  const host::Function answer([&answered](bool ok) { answered = ok; });
  // Order matters here. The first login writes defaults, the puts replace some of them, and the
  // second login reads the result: with {"soundOn", false} the player comes up with sound off.
  // Putting the keys first would let the defaults be written after them.
  service.login(true, answer);
  ASSERT_TRUE(answered);
  tovan::util::LSOManager::put("tarnholt", true);
  for (const auto& [key, value] : keys) tovan::util::LSOManager::put(key, value);
  answered = false;
  service.login(false, answer);
  ASSERT_TRUE(answered);
}

void MapScreenTest::seconds(int count) {
  for (int s = 0; s < count; ++s) {
    // The game clock steps a full second before the 30 frames that make up that second, so code
    // running in those frames already sees the new time. The wall clock stays where it was.
    clock->uptimeSeconds += 1;
    driver->runFrames(30);
  }
}

void MapScreenTest::frames(int count) { driver->runFrames(static_cast<uint64_t>(count)); }

bool MapScreenTest::runUntil(const std::function<bool()>& done, int maxFrames) {
  // The condition is tested before each frame, so one that already holds costs no frame. With
  // maxFrames 300 it is tested up to 301 times, the last after the final frame.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    driver->runFrame();
  }
  return done();
}

void MapScreenTest::tap(const DisplayObject& object) {
  // Bounds are taken in stage coordinates, so nesting and scale are accounted for: x 100 and width
  // 40 give a tap at 120. Visibility is not checked here, unlike in the overload that takes a
  // path.
  const host::geom::Rectangle r = object.getBounds(engine->stage());
  tapAt(r.x + r.width / 2, r.y + r.height / 2);
}

void MapScreenTest::tap(const std::string& path, int settle) {
  host::Ref<DisplayObject> object = testsupport::findShown(*engine->stage(), path);
  ASSERT_TRUE(object);
  const std::optional<host::geom::Point> centre = testsupport::touchPoint(*object);
  ASSERT_TRUE(centre);
  tapAt(centre->x, centre->y);
  frames(settle);
  checkLayout("the screen after a tap on " + path);
}

void MapScreenTest::tapAt(double x, double y) {
  driver->input().mouseButton(true, x, y);
  driver->input().mouseButton(false, x, y);
  driver->runFrame();
}

void MapScreenTest::drag(std::initializer_list<std::pair<double, double>> points) {
  // The list must hold at least one point, since the first is read without a check. Three points
  // take four frames: press, two moves, release.
  auto it = points.begin();
  driver->input().mouseButton(true, it->first, it->second);
  driver->runFrame();
  std::pair<double, double> last = *it;
  for (++it; it != points.end(); ++it) {
    driver->input().mouseMove(it->first, it->second);
    driver->runFrame();
    // Remembered because the iterator stands at the end of the list when the finger goes up.
    last = *it;
  }
  driver->input().mouseButton(false, last.first, last.second);
  driver->runFrame();
}

Ref<DisplayObject> MapScreenTest::find(const DisplayObjectContainer& root,
                                       const std::string& name) {
  for (int i = 0; i < root.numChildren(); ++i) {
    Ref<DisplayObject> child = root.getChildAt(i);
    // A child is compared before its own descendants, and those before its next sibling. The
    // root's own name is not compared.
    if (child->name() == name) return child;
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get())) {
      if (auto found = find(*container, name)) return found;
    }
  }
  return nullptr;
}

Ref<host::display::BitmapData> MapScreenTest::screenshot() {
  checkLayout("the screen shot");
  return driver->screenshot();
}

void MapScreenTest::checkLayout(const std::string& where) {
  // Does nothing without an engine or stage, so it can be called at any stage of the set-up.
  if (engine && engine->stage()) testsupport::expectCleanLayout(*engine->stage(), layout, where);
}

int32_t MapScreenTest::stored(const std::string& key) {
  return tovan::util::LSOManager::get(key).toInt32();
}

double MapScreenTest::storedNumber(const std::string& key) {
  return tovan::util::LSOManager::get(key).toNumber();
}

}  // namespace maptest
