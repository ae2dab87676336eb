/*
 * Takes the game from stored progress to the open chapter map and taps engine objects there; the
 * methods after openMap reach the map view through SceneMgr without a null check, so openMap has
 * to succeed first.
 */
#include "support/ChapterScreen.h"

#include <map>

#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/chapter/Chapter.h"
#include "engine/display/Stage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/util/LSOManager.h"

namespace testsupport {

using com::quillmoth::manager::SceneMgr;

void ChapterScreenTest::openMap(Keys keys) {
  std::map<std::string, host::Value> all = {
      {"tarnholt", host::Value(true)},
      {"tutorial1", host::Value(true)},
      {"date", host::Value(com::quillmoth::manager::NetManager::get().getTimeStr())},
      {"dailyRewardGet", host::Value(1)},
      {"token", host::Value(5)},
  };
  // Assigning by key lets a case's value replace the default of the same name. The merged set is
  // in the store before startGame runs, which is therefore called without keys.
  for (const auto& [key, value] : keys) all[key] = value;
  for (const auto& [key, value] : all) tovan::util::LSOManager::put(host::Value(key), value);
  startGame();
  ASSERT_TRUE(runUntil([this] { return tipShown(); }));
  tapNative("splash");
  ASSERT_TRUE(runUntil([] {
    const auto& map = SceneMgr::get()->chapterView();
    return map && map->skin() && map->stage();
  }));
  settle();
}

com::quillmoth::ui::chapter::ChapterView& ChapterScreenTest::view() const {
  return *SceneMgr::get()->chapterView();
}

void ChapterScreenTest::tap(const engine::display::DisplayObject* object) {
  ASSERT_TRUE(object && object->stage()) << "not on the stage";
  const host::geom::Rectangle r = object->getBounds(object->stage());
  // The centre goes to the native stage as it is, which needs a view port at the origin and at
  // scale one.
  tapAt(r.x + r.width / 2, r.y + r.height / 2);
  frames(1);
}

void ChapterScreenTest::tapChapter(int n) {
  // Chapters count from one: chapter 1 is clip 0 and its image is "c1".
  const auto& clip = view().chapterMcVec()[static_cast<size_t>(n - 1)];
  ASSERT_TRUE(clip);
  tap(clip->getChildByName("c" + std::to_string(n)).get());
}

bool ChapterScreenTest::chapterBuilt() {
  return runUntil([this] { return view().chapter() && view().chapter()->skin(); });
}

}  // namespace testsupport
