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
      {"mon01", 1, "", false, 100, 50, 95},           // green slime: the tutorial's enemy
      {"mon02", 1, "", false, 100, 50, 95},           // goblin soldier with a sword
      {"mon03", 4, "zd_arrow", false, 100, 50, 95},   // goblin archer
      {"mon04", 1, "", false, 100, 50, 95},           // grey wolf
      {"mon05", 7, "", false, 100, 50, 95},           // powder imp that blows itself up
      {"mon06", 6, "zd_magic", false, 100, 50, 95},   // shaman with a shield aura
      {"mon07", 8, "", false, 100, 50, 95},           // war drummer with a speed aura
      {"mon08", 3, "zd_fu", true, 100, 50, 95},       // hexer who throws locking talismans
      {"mon09", 10, "", true, 100, 50, 95},           // ghost that jumps between columns
      {"mon10", 1, "", false, 160, 80, 150},          // orc brute
      {"mon11", 4, "zd_stone", false, 160, 80, 150},  // ogre who throws rocks
      {"mon12", 1, "", false, 160, 80, 150},          // stone golem
      {"mon13", 1, "", false, 100, 50, 95},           // skeleton knight
      {"mon14", 1, "", false, 160, 80, 150},          // the dark knight
  };
  return list;
}

}  // namespace assetgen::catalog
