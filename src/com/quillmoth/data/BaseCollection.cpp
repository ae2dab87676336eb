/*
 * Looks records up by id and reports the missing ones, with the dictionary made only on the first
 * parse.
 */
#include "com/quillmoth/data/BaseCollection.h"

#include "com/quillmoth/utils/Logger.h"

namespace com::quillmoth::data {

host::Ref<host::Object> BaseCollection::getItemById(int32_t id) const {
  if (_dict) {
    auto it = _dict->find(id);
    // A null stored under the id counts as missing too, so it is logged like an absent key.
    if (it != _dict->end() && it->second) return it->second;
  }
  utils::Logger::error({host::Value("配置不存在：" + toString() + ",id=" + std::to_string(id))});
  return nullptr;
}

std::string BaseCollection::toString() const {
  return std::string("[object ") + collectionName() + "]";
}

BaseCollection::Dict& BaseCollection::ensureDict() {
  // A later parse adds to the existing dictionary.
  if (!_dict) _dict.emplace();
  return *_dict;
}

std::vector<host::Ref<host::XML>> BaseCollection::records(const host::Ref<host::XML>& table) {
  if (!table) return {};
  return table->elements()->items();
}

}  // namespace com::quillmoth::data
