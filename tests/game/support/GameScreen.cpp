#include "GameScreen.h"

#include <filesystem>

#include "Assets.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/utils/GameClock.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/core/Engine.h"
#include "engine/events/Event.h"
#include "host/core/Math.h"
#include "host/desktop/NativeApplication.h"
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

// A wall clock started at a chosen instant that moves on with the run loop's clock.
class VirtualWallClock : public com::quillmoth::utils::GameClock {
 public:
  explicit VirtualWallClock(double startMs)
      : mStartMs(startMs), mTimerAtStart(host::utils::getTimer()) {}
  double wallMs() const override { return mStartMs + (host::utils::getTimer() - mTimerAtStart); }

 private:
  double mStartMs;
  double mTimerAtStart;
};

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
  host::filesystem::ApplicationFolder::setPath(std::filesystem::path(HK_ASSETS_DIR).parent_path());
  host::net::SharedObject::setDataFolder(data.path());
  tovan::resetForTests();
}

void GameScreenTest::TearDown() {
  com::quillmoth::resetForTests();
  if (game) {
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
  driver.reset();
  host::runtime::RunLoop::resetForTests();
  host::gpu::setGpuDriver(nullptr);
  host::net::SharedObject::setDataFolder("");
  host::filesystem::ApplicationFolder::setPath({});
}

void GameScreenTest::startGame(Keys keys) {
  for (const auto& [key, value] : keys) tovan::util::LSOManager::put(key, value);
  game = host::make<GameStart>();
  driver->stage()->addChild(game);
}

bool GameScreenTest::runUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    driver->runFrame();
    if (done()) return true;
  }
  return false;
}

void GameScreenTest::frames(int count) { driver->runFrames(static_cast<uint64_t>(count)); }

void GameScreenTest::tapAt(double x, double y) {
  driver->input().mouseButton(true, x, y);
  driver->input().mouseButton(false, x, y);
}

host::Ref<host::display::DisplayObject> GameScreenTest::nativeChild(const std::string& name) const {
  host::display::Stage& stage = *driver->stage();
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

bool GameScreenTest::tipShown() const {
  host::Ref<host::display::DisplayObject> splash = nativeChild("splash");
  host::Ref<host::display::DisplayObject> tip = nativeChild("_startTip");
  return splash && splash->visible() && tip && tip->visible() && tip->stage();
}

std::string GameScreenTest::loadingMessage() const {
  auto* text = dynamic_cast<host::text::TextField*>(nativeChild("loadingTxt").get());
  return text && text->visible() ? text->text() : "";
}

host::Value GameScreenTest::stored(const char* key) { return tovan::util::LSOManager::get(key); }

void GameScreenTest::seedRandom(uint64_t seed) { host::Math::seed(seed); }

void GameScreenTest::setWallClock(double seconds) {
  com::quillmoth::utils::GameClock::set(std::make_shared<VirtualWallClock>(seconds * 1000));
}

}  // namespace testsupport
