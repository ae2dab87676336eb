// The game's executable: it makes the game's document class (GameStart) and puts it on the
// native stage, which starts the game: the splash, then the scenes. A fatal error of the engine
// is shown on its overlay, written to stderr and ends the run with status 1.
#include <iostream>
#include <string>

#include "Assets.h"
#include "GameStart.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/common/Vars.h"
#include "com/quillmoth/data/ChapterNodeCollection.h"
#include "com/quillmoth/data/ConfigArchive.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/utils/GameClock.h"
#include "com/quillmoth/utils/RunTrace.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/core/Engine.h"
#include "engine/events/Event.h"
#include "host/core/Value.h"
#include "host/display/Stage.h"
#include "host/runtime/AppOptions.h"
#include "host/runtime/AppRunner.h"

namespace {

host::Ref<GameStart> sDocument;
host::Ref<engine::core::Engine> sEngine;
bool sFatalError = false;

// Why `--level` names no level of the compiled-in level table, or empty when it names one.
std::string levelProblem(const host::runtime::AppOptions& options) {
  if (!options.level) return {};
  using namespace com::quillmoth::data;
  XmlTables tables;
  try {
    ConfigArchive::registerArchive(*Assets::XmlZip(), tables);
  } catch (const ConfigArchiveError&) {
    return {};  // the splash says what is wrong with the archive
  }
  auto levels = host::make<ChapterNodeCollection>();
  levels->initData(tables.getXml("levelconfig"));
  const auto* byId = levels->dict();
  if (!byId || byId->empty()) return "--level: the game has no levels";
  if (byId->count(*options.level)) return {};
  return "--level needs a level from " + std::to_string(byId->begin()->first) + " to " +
         std::to_string(byId->rbegin()->first) + ", not " + std::to_string(*options.level);
}

void showEngine(host::display::Stage& stage, const host::runtime::AppOptions& options) {
  using engine::events::Event;
  if (options.level) com::quillmoth::common::Vars::get()->startLevel = *options.level;
  if (options.now) {
    using com::quillmoth::utils::GameClock;
    GameClock::set(GameClock::startingAt(static_cast<double>(*options.now) * 1000));
  }
  // The run's trace on standard output, each line flushed as it is written, numbered with the
  // frame as the input script counts it ("-" before the first picture).
  com::quillmoth::utils::RunTrace::setSink([](std::string_view line) {
    const auto frame = host::runtime::pictureFrame();
    std::cout << (frame ? std::to_string(*frame) : std::string("-")) << ' ' << line << std::endl;
  });
  host::runtime::setSceneReader(
      [] { return com::quillmoth::manager::SceneMgr::get()->currentScene(); });
  sDocument = host::make<GameStart>();
  stage.addChild(sDocument);
  sEngine = sDocument->mEngine();
  if (!sEngine) return;
  sEngine->addEventListener(Event::FATAL_ERROR,
                            host::Function([](Event*, const host::Value& message) {
                              std::cerr << "app: " << message.toString() << "\n";
                              sFatalError = true;
                            }));
}

}  // namespace

int main(int argc, char** argv) {
  int status = host::runtime::runApp(argc, argv, showEngine, std::cout, std::cerr, levelProblem);
  // The game's single instances let go of the scenes, layers and sounds they hold, and the
  // tweening library of the tweens still running (they hold their targets).
  com::quillmoth::utils::RunTrace::setSink(nullptr);
  host::runtime::setSceneReader(nullptr);
  com::quillmoth::resetForTests();
  com::tweenkit::resetForTests();
  if (sEngine) {
    if (sFatalError && status == host::runtime::kExitSuccess) status = host::runtime::kExitFatal;
    sEngine->dispose();
    sEngine = nullptr;
  }
  // The document holds the engine, which holds the native stage the document is on: take the
  // document off the stage so that all of them go.
  if (sDocument) {
    if (auto* parent = sDocument->parent()) parent->removeChild(sDocument);
    sDocument = nullptr;
  }
  host::runtime::releaseDevices();
  return status;
}
