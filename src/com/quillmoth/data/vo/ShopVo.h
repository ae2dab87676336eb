// One shop good.
#pragma once

#include <string>

#include "host/core/Object.h"

namespace com::quillmoth::data::vo {

class ShopVo : public host::Object {
 public:
  int32_t itemId = 0;
  // The skill type it sells or upgrades.
  int32_t itemType = 0;
  std::string itemName;
  std::string propId;
  std::string pricetype;
  double price = 0;
  std::string itemDesc;
  // The icon texture is "shop" + itemIcon.
  int32_t itemIcon = 0;
  uint32_t shopType = 0;
  uint32_t num = 0;
};

}  // namespace com::quillmoth::data::vo
