// The game's rules that the game and the art generator both count on: the levels of a chapter,
// the skill types the battle and its art know by number, and the stage's design size. Header
// only and standing on nothing, so the generator includes it without the game library.
#pragma once

#include <cstdint>

namespace rules {

// Levels are numbered from 1 across chapters: level n lies in chapter ceil(n / 15).
inline constexpr int32_t kLevelsPerChapter = 15;

// Skill types: 1-6 the consumable skills, 7 the fences, 8-11 the four grid elements.
inline constexpr int32_t kRechargeSkill = 6;  // the grid's refill delay in milliseconds
inline constexpr int32_t kFenceSkill = 7;
inline constexpr int32_t kPurpleElement = 8;
inline constexpr int32_t kRedElement = 9;
inline constexpr int32_t kGreenElement = 10;
inline constexpr int32_t kWhiteElement = 11;
inline constexpr int32_t kFirstElement = kPurpleElement;
inline constexpr int32_t kLastElement = kWhiteElement;

// The stage's design size in points.
inline constexpr int32_t kStageWidth = 640;
inline constexpr int32_t kStageHeight = 1136;

}  // namespace rules
