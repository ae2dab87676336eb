// The untyped list: an Object holding Values (aliases like any Object).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Value.h"

namespace host {

class Array : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  Array() = default;
  explicit Array(std::vector<Value> items) : items_(std::move(items)) {}
  Array(std::initializer_list<Value> items) : items_(items) {}
  // make<Array> of the given items.
  static Ref<Array> of(std::initializer_list<Value> items);

  uint32_t length() const noexcept { return static_cast<uint32_t>(items_.size()); }
  // Shortens, or grows with undefined.
  void setLength(uint32_t n);

  // undefined past the end.
  Value at(uint32_t index) const;
  // Grows with undefined up to index.
  void setAt(uint32_t index, Value v);

  // Returns the new length.
  uint32_t push(Value v);
  uint32_t push(std::span<const Value> values);
  // undefined when empty.
  Value pop();
  Value shift();
  uint32_t unshift(Value v);

  // Removes deleteCount items from start (a negative start counts from the
  // end; both are clamped), inserts items there, returns the removed ones.
  Ref<Array> splice(double start, double deleteCount, std::span<const Value> items = {});
  // Removes everything from start.
  Ref<Array> splice(double start);
  // Items from start up to end (exclusive), negative indices from the end.
  Ref<Array> slice(double start = 0, double end = 4294967295.0) const;
  // First index of an item strictly equal to v, from fromIndex on; -1 if none.
  int32_t indexOf(const Value& v, double fromIndex = 0) const;
  // Items' texts (null and undefined as "") joined by sep.
  std::string join(std::string_view sep = ",") const;
  std::string toString() const override { return join(","); }

  const std::vector<Value>& items() const noexcept { return items_; }
  std::vector<Value>& items() noexcept { return items_; }

 private:
  std::vector<Value> items_;
};

}  // namespace host
