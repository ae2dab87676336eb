#include "assetgen/Catalog.h"

#include <stdexcept>

namespace assetgen::catalog {

int skillIcon(int skillType) {
  if (skillType < 1 || skillType > 11)
    throw std::out_of_range("skill type " + std::to_string(skillType) + " has no icon");
  return 3001 + 10 * (skillType - 1);
}

std::vector<int> shopIcons() {
  std::vector<int> icons;
  for (int t = 1; t <= 11; ++t) icons.push_back(skillIcon(t));
  icons.push_back(kStaminaIcon);
  icons.push_back(kCurrencyIcon);
  return icons;
}

std::vector<int> blockAssets() { return {1, 2, 3}; }

const std::vector<Soldier>& soldiers() {
  static const std::vector<Soldier> list = {
      {"mon01", 0, "", false},               // green slime: the first and the tutorial's enemy
      {"mon02", 0, "", false},               // grey wolf
      {"mon03", 0, "", false},               // orc brute
      {"mon04", 4, "missile_arrow", false},  // goblin archer
      {"mon05", 7, "", false},               // powder imp that blows itself up
      {"mon06", 6, "missile_orb", false},    // shaman with a shield aura
      {"mon07", 8, "", false},               // war drummer with a speed aura
      {"mon08", 3, "missile_lock", true},    // chain thrower that locks elements
      {"mon09", 10, "", true},               // ghost that jumps between columns
      {"mon10", 0, "", false},               // skeleton knight
      {"mon11", 4, "missile_fire", false},   // fire mage
      {"mon12", 0, "", false},               // stone golem
  };
  return list;
}

}  // namespace assetgen::catalog
