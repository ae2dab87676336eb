// A dictionary keyed by any value: numbers and strings by value, objects by
// identity (strict equality), kept in insertion order. A whole number in the
// int range and its decimal text name the same entry, whose key is the int (so
// a map written to the store with text keys reads back with its int keys). It
// holds its keys strongly; the game keys its maps by numbers and strings only.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Value.h"

namespace com::quillmoth::components::utils {

class Dictionary : public host::Object {
 public:
  Dictionary() = default;

  // undefined when absent.
  host::Value get(const host::Value& key) const;
  // A key that is present keeps its place.
  void set(const host::Value& key, const host::Value& value);
  bool has(const host::Value& key) const;
  bool remove(const host::Value& key);
  std::vector<host::Value> keys() const;
  size_t size() const noexcept { return mEntries.size(); }
  const std::vector<std::pair<host::Value, host::Value>>& entries() const { return mEntries; }

 private:
  static host::Value normalKey(const host::Value& key);
  std::optional<size_t> find(const host::Value& key) const;

  std::vector<std::pair<host::Value, host::Value>> mEntries;
};

}  // namespace com::quillmoth::components::utils
