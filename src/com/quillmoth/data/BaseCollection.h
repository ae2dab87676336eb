// A table's records by key. A collection is filled by its parse operation and
// read by every screen; nothing writes it afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "host/core/Object.h"
#include "host/core/XML.h"

namespace com::quillmoth::data {

class BaseCollection : public host::Object {
 public:
  using Dict = std::map<int32_t, host::Ref<host::Object>>;

  // The record under id. A missing record (or a collection never parsed) logs
  // "配置不存在：[object <collection>],id=<id>" and answers null.
  host::Ref<host::Object> getItemById(int32_t id) const;
  // Null until the first parse.
  const Dict* dict() const { return _dict ? &*_dict : nullptr; }
  // The class name used in the collection's text form.
  virtual const char* collectionName() const = 0;
  std::string toString() const override;

 protected:
  // Makes the dictionary when it does not exist yet.
  Dict& ensureDict();
  // Each child element of the table's root, in document order (none for a
  // missing table).
  static std::vector<host::Ref<host::XML>> records(const host::Ref<host::XML>& table);

  std::optional<Dict> _dict;
};

}  // namespace com::quillmoth::data
