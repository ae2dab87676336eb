// The "shop" table: the shop's goods, by item id.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/data/BaseCollection.h"
#include "com/quillmoth/data/vo/ShopVo.h"

namespace com::quillmoth::data {

class ShopCollection : public BaseCollection {
 public:
  // Adds every record of the table (null: none) under its key; a later record
  // with the same key replaces the earlier one.
  void iniData(const host::Ref<host::XML>& table);
  host::Ref<vo::ShopVo> getItemById(int32_t id) const;
  // The goods of one shop tab, in ascending id order.
  std::vector<host::Ref<vo::ShopVo>> getShopItemListByType(int32_t shopType) const;
  const char* collectionName() const override { return "ShopCollection"; }
};

}  // namespace com::quillmoth::data
