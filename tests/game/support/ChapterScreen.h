// The chapter map on the screen-test fixture: the game started on a store holding the case's
// progress (a returning player who finished the tutorial, today's daily reward taken unless the
// case says otherwise), a tap on the splash, and taps on engine objects through the real hit
// test at the centre of their bounds.
#pragma once

#include <string>

#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/chapter/ChapterView.h"
#include "engine/display/DisplayObject.h"
#include "support/GameScreen.h"

namespace testsupport {

class ChapterScreenTest : public GameScreenTest {
 protected:
  // Starts the game on the keys (over the defaults below) and waits for the map's strip.
  void openMap(Keys keys = {});
  com::quillmoth::ui::chapter::ChapterView& view() const;
  // Taps the centre of the object's bounds on the engine's stage.
  void tap(const engine::display::DisplayObject* object);
  // Taps the chapter clip's image "c" + n.
  void tapChapter(int n);
  // Waits for the open node map to be built.
  bool chapterBuilt();
  // Waits until the popups have grown in and take touches, then checks the layout.
  void settle() {
    frames(12);
    checkLayout("the chapter map");
  }

  // The open popup of that class, newest first; null when none.
  template <class T>
  static host::Ref<T> popup() {
    const auto& dialogs = com::quillmoth::manager::PopupMgr::dialogs;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
      if (auto p = host::refCast<T>(*it)) return p;
    }
    return nullptr;
  }
};

}  // namespace testsupport
