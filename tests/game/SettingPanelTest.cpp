// The settings and credits panels in the running game, headless: the sound switch, the credits
// over the settings, the tutorial replay, all by taps on the panels' images.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/setting/SettingPanel.h"
#include "com/quillmoth/ui/setting/StaffPanel.h"
#include "engine/core/Engine.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Stage.h"
#include "support/GameScreen.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/util/LSOManager.h"

namespace {

using com::quillmoth::components::sound::SoundManager;
using com::quillmoth::manager::PopupMgr;
using com::quillmoth::manager::SceneMgr;
using com::quillmoth::ui::setting::SettingPanel;
using com::quillmoth::ui::setting::StaffPanel;
using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using tovan::engine::sym::display::SymImage;

class SettingPanelTest : public testsupport::GameScreenTest {
 protected:
  // The game on the chapter map, past the splash, with the store's "soundOn" as given.
  void openChapterMap(const host::Value& soundOn) {
    if (soundOn.isUndefined()) {
      startGame({{"tutorial1", true}});
    } else {
      startGame({{"tutorial1", true}, {"soundOn", soundOn}});
    }
    ASSERT_TRUE(runUntil([&] { return tipShown(); }));
    tapNative("splash");
    ASSERT_TRUE(runUntil([&] { return SceneMgr::get()->currentScene() == SceneMgr::SC_CHAPTER; }));
    frames(10);
    // The map opens the daily reward panel on a first day: closed here.
    while (!PopupMgr::dialogs.empty()) PopupMgr::dialogs.back()->removeFromParent(true);
  }

  host::Ref<SettingPanel> openSettings() {
    auto panel = host::make<SettingPanel>();
    EXPECT_TRUE(runUntil([&] { return panel->sprite && panel->stage() && panel->touchable(); }));
    frames(10);  // grown in
    return panel;
  }

  // The first image under `root` that `match` accepts.
  static DisplayObject* find(DisplayObject* root, const std::function<bool(SymImage&)>& match) {
    if (auto* image = dynamic_cast<SymImage*>(root); image && match(*image)) return image;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(root)) {
      for (int i = 0; i < c->numChildren(); ++i) {
        if (DisplayObject* hit = find(c->getChildAt(i).get(), match)) return hit;
      }
    }
    return nullptr;
  }

  // A tap in the middle of the object, through the native input as a player's finger.
  void tapOn(DisplayObject* object) {
    ASSERT_TRUE(object);
    const host::geom::Rectangle r = object->getBounds(object->stage());
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
    frames(1);
  }
  void tapImage(DisplayObject* root, const std::string& name) {
    DisplayObject* image = find(root, [&](SymImage& i) { return i.name() == name; });
    ASSERT_TRUE(image) << name;
    tapOn(image);
  }
};

TEST_F(SettingPanelTest, TheSwitchOpensOnTheStoredSoundAndTurnsItOnAndOff) {
  struct Case {
    const char* what;
    host::Value stored;
    int frame;
  };
  // One game per case: the switch's state comes from the store at opening.
  const Case cases[] = {{"absent", host::Value(), 0}, {"false", false, 1}, {"true", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    openChapterMap(c.stored);
    auto panel = openSettings();
    ASSERT_TRUE(panel->_soundBtn);
    EXPECT_EQ(panel->_soundBtn->currentFrame(), c.frame);
    if (c.stored.isUndefined()) {
      EXPECT_EQ(stored("soundOn"), host::Value(true));
    }
    if (c.frame != 1) continue;
    // Two switches: on (saved, unmuted), then off again (saved, muted).
    const auto inSwitch = [&](SymImage& i) {
      return panel->_soundBtn->contains(host::Ref<DisplayObject>(&i));
    };
    tapOn(find(panel->_soundBtn.get(), inSwitch));
    EXPECT_EQ(panel->_soundBtn->currentFrame(), 0);
    EXPECT_EQ(stored("soundOn"), host::Value(true));
    EXPECT_FALSE(SoundManager::get()->isMuted());
    tapOn(find(panel->_soundBtn.get(), inSwitch));
    EXPECT_EQ(panel->_soundBtn->currentFrame(), 1);
    EXPECT_EQ(stored("soundOn"), host::Value(false));
    EXPECT_TRUE(SoundManager::get()->isMuted());
  }
}

TEST_F(SettingPanelTest, TheCreditsShowOverTheSettingsAndATapClosesThem) {
  openChapterMap(true);
  auto panel = openSettings();
  checkLayout("the settings");
  tapImage(panel.get(), "_staffImg");
  ASSERT_EQ(PopupMgr::dialogs.size(), 2u);
  host::Ref<DisplayObject> staff = PopupMgr::dialogs.back();
  ASSERT_TRUE(dynamic_cast<StaffPanel*>(staff.get()));
  frames(10);
  checkLayout("the credits");
  tapOn(dynamic_cast<StaffPanel*>(staff.get())->_skin.get());
  EXPECT_FALSE(staff->parent());
  EXPECT_TRUE(panel->parent());
  tapImage(panel.get(), "_btnClose");
  EXPECT_FALSE(panel->parent());
  EXPECT_TRUE(PopupMgr::dialogs.empty());
}

TEST_F(SettingPanelTest, TheTutorialReplayClosesThePanelThenAsksForTheTutorial) {
  openChapterMap(true);
  auto panel = openSettings();
  tapImage(panel.get(), "_tutorialImg");
  EXPECT_FALSE(panel->parent());
  EXPECT_TRUE(runUntil([&] { return SceneMgr::get()->currentScene() == SceneMgr::SC_TUTORIAL; }));
  // The lesson replayed stands as a new player's does (settling checks its layout).
  EXPECT_TRUE(settle());
}

}  // namespace
