// The player's way through the chapters: the frontier, the best stars of every
// level and the opened chapter chests. Owned by DataMgr; filled at login and
// changed by the local game service, which also writes the store.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"
#include "rules/GameRules.h"

namespace com::quillmoth::userData {

class ChapterData : public host::Object {
 public:
  // Levels 1-15 make chapter 1, 16-30 chapter 2, and so on.
  static constexpr int32_t LEVELS_PER_CHAPTER = rules::kLevelsPerChapter;

  // The newest level the player may play (106 once level 105 is won).
  int32_t hotChapterNodeId = 0;
  // Level id → best star count 1-3; absent: no stars.
  std::map<int32_t, int32_t> nodeStars;
  // "<chapterId>_<boxIndex>" per opened chest; empty entries open nothing.
  std::vector<std::string> rewarded;

  // Raises the level's stars to starNum when that is more; no store write.
  void updateStarsToNode(int32_t nodeId, int32_t starNum);

  // The stars of a level (0 without any) and the sum over a chapter's levels.
  int32_t starsOf(int32_t nodeId) const;
  int32_t chapterStars(int32_t chapterId) const;
  // Whether the chest "<chapterId>_<boxIndex>" was opened.
  bool isRewarded(int32_t chapterId, int32_t boxIndex) const;

  // The stored forms: "1-3,2-1,3-2" (level 1 first, then every other level with
  // stars) and the chests joined by ",".
  std::string nodeStarsText() const;
  // Reads the stored texts; an entry that names no level 1-105 with 1-3 stars,
  // or no chest "<1-7>_<1-3>" (other than an empty one), is left out.
  void readNodeStars(std::string_view text);
  void readRewarded(std::string_view text);
};

}  // namespace com::quillmoth::userData
