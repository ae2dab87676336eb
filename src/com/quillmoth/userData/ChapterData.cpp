/*
 * Keeps star counts and opened chests in memory and converts both to and from comma-separated
 * text. The readers cut the text with split, check the numbers with number and skip an entry that
 * fails, so one bad entry doesn't cost the rest. Valid ids and star counts start at 1, which lets
 * 0 mean both "no stars" and "not a number".
 */
#include "com/quillmoth/userData/ChapterData.h"

#include <algorithm>
#include <charconv>

namespace com::quillmoth::userData {

namespace {

constexpr int32_t kLastLevel = 105;
constexpr int32_t kChapters = 7;

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(at, start);
    // The pieces are views into text, so text must outlive them. An empty text gives one empty
    // piece, not none.
    out.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// A whole decimal number between lo and hi, nothing else; 0 otherwise.
int32_t number(std::string_view text, int32_t lo, int32_t hi) {
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Parsing stops at the first character that is no digit, so "12a" fails the end test; an
  // overflowing number fails through ec.
  if (ec != std::errc() || end != text.data() + text.size() || n < lo || n > hi) return 0;
  return n;
}

}  // namespace

void ChapterData::updateStarsToNode(int32_t nodeId, int32_t starNum) {
  if (starsOf(nodeId) < starNum) nodeStars[nodeId] = starNum;
}

int32_t ChapterData::starsOf(int32_t nodeId) const {
  auto it = nodeStars.find(nodeId);
  return it == nodeStars.end() ? 0 : it->second;
}

int32_t ChapterData::chapterStars(int32_t chapterId) const {
  int32_t sum = 0;
  // Chapter 2 starts at (2 - 1) × 15 + 1 = 16 and the loop ends after 30.
  const int32_t first = (chapterId - 1) * LEVELS_PER_CHAPTER + 1;
  for (int32_t id = first; id < first + LEVELS_PER_CHAPTER; ++id) sum += starsOf(id);
  return sum;
}

bool ChapterData::isRewarded(int32_t chapterId, int32_t boxIndex) const {
  const std::string entry = std::to_string(chapterId) + "_" + std::to_string(boxIndex);
  return std::find(rewarded.begin(), rewarded.end(), entry) != rewarded.end();
}

std::string ChapterData::nodeStarsText() const {
  // Level 1 is written even without stars, as "1-0"; readNodeStars drops that pair again, which
  // leaves its count at 0.
  std::string text = "1-" + std::to_string(starsOf(1));
  for (const auto& [id, stars] : nodeStars) {
    if (id == 1 || stars == 0) continue;
    text += "," + std::to_string(id) + "-" + std::to_string(stars);
  }
  return text;
}

void ChapterData::readNodeStars(std::string_view text) {
  nodeStars.clear();
  for (std::string_view pair : split(text, ',')) {
    const auto parts = split(pair, '-');
    if (parts.size() != 2) continue;
    const int32_t id = number(parts[0], 1, kLastLevel);
    const int32_t stars = number(parts[1], 1, 3);
    // If a level occurs twice, the later pair wins, even with fewer stars.
    if (id && stars) nodeStars[id] = stars;
  }
}

void ChapterData::readRewarded(std::string_view text) {
  rewarded.clear();
  for (std::string_view entry : split(text, ',')) {
    const auto parts = split(entry, '_');
    const bool chest =
        parts.size() == 2 && number(parts[0], 1, kChapters) && number(parts[1], 1, 3);
    // An empty entry is kept but can never match in isRewarded, whose key always contains "_".
    if (entry.empty() || chest) rewarded.emplace_back(entry);
  }
}

}  // namespace com::quillmoth::userData
