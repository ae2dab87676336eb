/*
 * Reads shop records into ShopVo objects stored by item id, then serves them singly by id or as a
 * list filtered by shop type. The lists point to the stored objects, so a change made through one
 * shows in later lookups too.
 */
#include "com/quillmoth/data/ShopCollection.h"

#include "com/quillmoth/data/TableReading.h"

namespace com::quillmoth::data {

void ShopCollection::iniData(const host::Ref<host::XML>& table) {
  Dict& dict = ensureDict();
  for (const auto& r : records(table)) {
    auto v = host::make<vo::ShopVo>();
    v->itemId = intAttribute(*r, "itemid");
    v->itemType = intAttribute(*r, "itemtype");
    v->itemName = stringAttribute(*r, "itemname");
    v->propId = stringAttribute(*r, "porpid");
    v->pricetype = stringAttribute(*r, "pricetype");
    // Read as a double so a price such as 0.99 keeps its fraction.
    v->price = numberAttribute(*r, "price");
    v->itemDesc = stringAttribute(*r, "itemdesc");
    v->itemIcon = intAttribute(*r, "itemicon");
    v->shopType = uintAttribute(*r, "shoptype");
    v->num = uintAttribute(*r, "num");
    dict[v->itemId] = v;
  }
}

host::Ref<vo::ShopVo> ShopCollection::getItemById(int32_t id) const {
  return host::Ref<vo::ShopVo>(static_cast<vo::ShopVo*>(BaseCollection::getItemById(id).get()));
}

std::vector<host::Ref<vo::ShopVo>> ShopCollection::getShopItemListByType(int32_t shopType) const {
  std::vector<host::Ref<vo::ShopVo>> out;
  if (!_dict) return out;
  for (const auto& [key, item] : *_dict) {
    auto* v = static_cast<vo::ShopVo*>(item.get());
    // Both sides are compared as 64-bit values, so a negative shopType matches nothing instead of
    // wrapping to a large unsigned number.
    if (static_cast<int64_t>(v->shopType) == shopType) out.emplace_back(v);
  }
  return out;
}

}  // namespace com::quillmoth::data
