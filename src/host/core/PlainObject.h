// The plain object: dynamic, members kept in insertion order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Value.h"

namespace host {

class PlainObject : public Object {
 public:
  // Its class is "Object" (dynamic; getDefinitionByName("Object") makes one).
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  PlainObject() = default;

  // undefined for a missing key.
  Value get(std::string_view key) const;
  void set(std::string_view key, const Value& v);
  bool has(std::string_view key) const;
  bool remove(std::string_view key);
  // In insertion order.
  std::vector<std::string> keys() const;
  size_t size() const noexcept;
};

}  // namespace host
