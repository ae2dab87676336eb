/*
 * Moves the game from one scene to the next in two stages. A request records the history, starts
 * the music and creates the scene, which is parked in mLoading while its init() runs; the scene's
 * callback then leads to readyStep(), which retires the old scene, adds the new one to the display
 * tree and makes it current. The chapter map is the exception: once created it stays in
 * _chapterView and is shown again without loading. Until the ready step the previous scene remains
 * current.
 */
#include "com/quillmoth/manager/SceneMgr.h"

#include <algorithm>
#include <memory>

#include "com/quillmoth/common/Vars.h"
#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/ContainerMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/IUserInterface.h"
#include "com/quillmoth/ui/SplashScreen2.h"
#include "com/quillmoth/ui/chapter/ChapterView.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/tutorial/TutorialViews.h"
#include "com/quillmoth/utils/RunTrace.h"
#include "engine/display/DisplayObject.h"
#include "host/display/DisplayObject.h"

namespace com::quillmoth::manager {

using components::sound::SoundManager;

namespace {

std::unique_ptr<SceneMgr>& theSceneMgr() {
  static std::unique_ptr<SceneMgr> sInstance;
  return sInstance;
}

std::map<std::string, SceneMgr::SceneFactory>& factories() {
  static std::map<std::string, SceneMgr::SceneFactory> sFactories;
  return sFactories;
}

// Null when the object does not implement the scene interface; startScene() relies on this to turn
// such an object away before anything is stored.
ui::IUserInterface* sceneOf(host::Object* object) {
  return dynamic_cast<ui::IUserInterface*>(object);
}

// Stops all sounds first, so the music of the scene being left does not play on under the new
// track.
void playMusic(const char* id) {
  SoundManager::get()->stopAllSounds();
  SoundManager::get()->playSound(id, 1, 999, 0);
}

}  // namespace

SceneMgr* SceneMgr::get() {
  if (!theSceneMgr()) theSceneMgr() = std::make_unique<SceneMgr>();
  return theSceneMgr().get();
}

SceneMgr::~SceneMgr() = default;

void SceneMgr::resetForTests() {
  theSceneMgr().reset();
  factories().clear();
}

void SceneMgr::setSceneFactoryForTests(const std::string& name, SceneFactory factory) {
  if (factory) {
    factories()[name] = std::move(factory);
  } else {
    factories().erase(name);
  }
}

// Before the first recorded request there is no list, so a shared empty one lets the method still
// return a reference.
const std::vector<std::string>& SceneMgr::pageHistory() const {
  static const std::vector<std::string> kNone;
  return _pageHistory ? *_pageHistory : kNone;
}

void SceneMgr::changeScene(const std::string& sceneName, bool isSaveHistory) {
  // Leaving a battle, or not entering one, releases the battle's package; a replay keeps it.
  if (sceneName != SC_GAME) ui::BaseLoaderCache::disposeSYMassetManager("battle");
  changeSceneRun(sceneName, isSaveHistory);
}

// A registered factory wins over the built-in class. The splash screen is the fallback, but
// changeSceneRun() calls this only for the four known names.
host::Ref<host::Object> SceneMgr::createScene(const std::string& name) {
  auto factory = factories().find(name);
  if (factory != factories().end()) return factory->second();
  if (name == SC_TUTORIAL) return host::make<ui::tutorial::TutorialViews>();
  if (name == SC_GAME) return host::make<ui::game::GameSingle_a>();
  if (name == SC_CHAPTER) return host::make<ui::chapter::ChapterView>();
  return host::make<ui::SplashScreen2>();
}

void SceneMgr::changeSceneRun(const std::string& sceneName, bool isSaveHistory) {
  // Recorded at the request, while _curSceneName still names the scene being left;
  // addPageHistory() compares against that name.
  if (isSaveHistory) addPageHistory(sceneName);
  if (sceneName == SC_TUTORIAL || sceneName == SC_SPLASH) {
    startScene(createScene(sceneName), sceneName);
  } else if (sceneName == SC_GAME) {
    playMusic("music03");
    startScene(createScene(sceneName), sceneName);
  } else if (sceneName == SC_CHAPTER) {
    playMusic("music02");
    // Coming back from a battle, the kept map is made visible and touchable and refreshed here. It
    // does not pass through init() or readyStep(), so it is made current directly after the battle
    // is destroyed.
    if (_chapterView) {
      _chapterView->setVisible(true);
      _chapterView->setTouchable(true);
      _chapterView->updateChapter();
      destroyPrevScene();
      setcurscene(_chapterView, SC_CHAPTER);
    } else {
      host::Ref<host::Object> scene = createScene(sceneName);
      // The cast gives null when a factory supplies another type of scene; the scene still starts,
      // but nothing is kept for reuse.
      _chapterView =
          host::Ref<ui::chapter::ChapterView>(dynamic_cast<ui::chapter::ChapterView*>(scene.get()));
      startScene(scene, sceneName);
    }
  }
}

void SceneMgr::startScene(const host::Ref<host::Object>& scene, const std::string& name) {
  ui::IUserInterface* ui = sceneOf(scene.get());
  if (!ui) return;
  // The callback below is weak, so this entry is what keeps the scene alive while it loads. Both
  // are in place before init(), so a scene that calls back from inside init() is handled too.
  mLoading.push_back(scene);
  host::Weak<host::Object> weak(scene);
  ui->callBack = host::Function([weak, name]() {
    if (host::Ref<host::Object> s = weak.lock()) SceneMgr::get()->readyStep(s, name);
  });
  ui->init();
}

void SceneMgr::readyStep(const host::Ref<host::Object>& scene, const std::string& name) {
  auto loading = std::find(mLoading.begin(), mLoading.end(), scene);
  if (loading == mLoading.end()) return;  // ready once
  // The caller's strong reference keeps the scene alive after its loading entry is gone. A second
  // callback from the same scene finds no entry and changes nothing.
  mLoading.erase(loading);
  destroyPrevScene();
  // Scenes come from two display trees: native ones go on the host stage, engine ones under
  // _uiRoot. ready() is called only after this, so the scene can count on the old one being
  // retired and on having been added wherever its container exists.
  if (auto* native = dynamic_cast<host::display::DisplayObject*>(scene.get())) {
    if (host::display::Stage* stage = common::Vars::get()->stage.get())
      stage->addChild(host::Ref<host::display::DisplayObject>(native));
  } else if (auto* gpu = dynamic_cast<engine::display::DisplayObject*>(scene.get())) {
    if (ContainerMgr::get()->_uiRoot)
      ContainerMgr::get()->_uiRoot->addChild(host::Ref<engine::display::DisplayObject>(gpu));
  }
  sceneOf(scene.get())->ready();
  setcurscene(scene, name);
}

void SceneMgr::setcurscene(const host::Ref<host::Object>& scene, const std::string& sceneName) {
  _curScene = scene;
  _curSceneName = sceneName;
  utils::RunTrace::scene(sceneName);
}

void SceneMgr::destroyPrevScene() {
  if (!_curScene) return;
  if (_chapterView && _curScene.get() == static_cast<host::Object*>(_chapterView.get())) {
    // The map survives a battle: hidden, still current until the next scene is set.
    _chapterView->setVisible(false);
    _chapterView->setTouchable(false);
    return;
  }
  // Moved into a local first, so _curScene is already null while destroy() runs and the object
  // lives until the call returns.
  host::Ref<host::Object> scene = std::move(_curScene);
  _curScene = nullptr;
  sceneOf(scene.get())->destroy();
}

// The first request is recorded whatever its name; later ones only if they differ from the scene
// on screen. Replaying a battle while "screenGame" is current therefore adds nothing.
void SceneMgr::addPageHistory(const std::string& name) {
  if (!_pageHistory) {
    _pageHistory.emplace();
    _pageHistory->push_back(name);
  } else if (name != _curSceneName) {
    _pageHistory->push_back(name);
  }
}

// The last entry is the latest recorded request, so the one before it is the way back: splash,
// chapter, game gives chapter. Going back appends another entry and removes none.
std::string SceneMgr::prevScene() const {
  if (!_pageHistory || _pageHistory->size() < 2) return "";
  return (*_pageHistory)[_pageHistory->size() - 2];
}

}  // namespace com::quillmoth::manager
