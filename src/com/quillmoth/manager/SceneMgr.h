// Shows one scene at a time: creates a scene by name, lets it load what it needs, and only when
// the scene calls back swaps it for the previous one (the ready step). Keeps the history of
// requested scene names for the pause panel's way back, keeps the chapter map alive across
// battles (hidden, not destroyed), starts each scene's music at the request and releases the
// battle's package whenever a scene other than the battle is requested.
//
// Ownership: the manager holds the scene on screen and every scene still loading; a scene's
// callback holds it only weakly.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Object.h"

namespace com::quillmoth::ui {
class IUserInterface;
namespace chapter {
class ChapterView;
}
}  // namespace com::quillmoth::ui

namespace com::quillmoth::manager {

class SceneMgr {
 public:
  static constexpr const char* SC_SPLASH = "screenSplash";
  static constexpr const char* SC_GAME = "screenGame";
  static constexpr const char* SC_CHAPTER = "screenChapter";
  static constexpr const char* SC_TUTORIAL = "screenTutorial";

  // The single instance, made on first use.
  static SceneMgr* get();
  virtual ~SceneMgr();

  // The name of the scene on screen.
  virtual const std::string& currentScene() const { return _curSceneName; }
  virtual void changeScene(const std::string& sceneName, bool isSaveHistory = true);
  virtual void setcurscene(const host::Ref<host::Object>& scene, const std::string& sceneName);
  virtual void changeSceneRun(const std::string& sceneName, bool isSaveHistory);
  virtual void addPageHistory(const std::string& name);
  // The entry before the last of the history; "" while it holds fewer than two.
  virtual std::string prevScene() const;
  virtual void destroyPrevScene();

  // internal:
  // The scene on screen (an IUserInterface), null before the first and between a destroy and
  // the next ready step.
  host::Object* curScene() const { return _curScene.get(); }
  const std::vector<std::string>& pageHistory() const;
  const host::Ref<ui::chapter::ChapterView>& chapterView() const { return _chapterView; }
  // Makes the scene of that name with `factory` instead of its class (tests control when it
  // is ready); an empty factory restores the class.
  using SceneFactory = std::function<host::Ref<host::Object>()>;
  static void setSceneFactoryForTests(const std::string& name, SceneFactory factory);
  static void resetForTests();

 private:
  host::Ref<host::Object> createScene(const std::string& name);
  void startScene(const host::Ref<host::Object>& scene, const std::string& name);
  void readyStep(const host::Ref<host::Object>& scene, const std::string& name);

  host::Ref<host::Object> _curScene;
  std::string _curSceneName;
  std::optional<std::vector<std::string>> _pageHistory;
  host::Ref<ui::chapter::ChapterView> _chapterView;
  // Scenes requested and not yet ready.
  std::vector<host::Ref<host::Object>> mLoading;
};

}  // namespace com::quillmoth::manager
