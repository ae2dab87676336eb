#pragma once

#include <string>
#include <vector>

#include "rules/GameRules.h"

namespace assetgen {

// The names the generated art offers to the game's tables and layouts. The tables refer to
// pictures by icon number, soldier animation prefix, missile name and block number; these
// lists are what exists, so tables and the art can be checked against each other.
//
// Icon numbers are four digits (so "wall" + icon never prefixes another look): skill type
// t (1-11) has icon 3001 + 10 (t - 1), which makes the consumables 3001-3051 the same
// numbers as the flip cards; 3801 is stamina and 3901 the premium currency.
namespace catalog {

int skillIcon(int skillType);  // 1-11
inline constexpr int kStaminaIcon = 3801;
inline constexpr int kCurrencyIcon = 3901;
inline constexpr int kFenceIcon = 3061;  // rules::kFenceSkill
// Skill types 8-11: the purple, red, green and white elements.
inline constexpr int kFirstElementType = rules::kFirstElement,
                     kLastElementType = rules::kLastElement;

// Every icon that has a "shop" + icon picture.
std::vector<int> shopIcons();

// Block pictures "block" + number for the block layouts.
std::vector<int> blockAssets();

// One enemy kind. Its frames are sourceId + "1" (walk), "2" (attack; the last frame is the
// strike) and, for the kinds that have one, "3" (special), each followed by a two-digit
// frame number from 01. Frames are `frameSize` square with the feet at (footX, footY):
// small kinds 100 x 100 with the feet at (50, 95), large ones 160 x 160 at (80, 150).
struct Soldier {
  std::string sourceId;
  int kind;             // the table's kind: 1 plain melee, 3, 4, 6, 7, 8, 10 as the rules say
  std::string missile;  // missile picture for kinds 3, 4 and 6, else empty
  bool special;         // has special frames (kinds 3 and 10)
  int frameSize, footX, footY;
};
inline constexpr int kWalkFrames = 6, kAttackFrames = 6, kSpecialFrames = 6;
const std::vector<Soldier>& soldiers();

}  // namespace catalog
}  // namespace assetgen
