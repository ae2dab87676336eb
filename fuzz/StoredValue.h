// Helpers for the targets of values as the local store keeps them (the object encoding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Array.h"
#include "host/core/PlainObject.h"
#include "host/core/Value.h"
#include "host/utils/ByteArray.h"

// The value's bytes in the store.
inline std::vector<uint8_t> encode(const host::Value& value) {
  host::utils::ByteArray bytes;
  bytes.writeObject(value);
  return {bytes.data(), bytes.data() + bytes.length()};
}

// A read-back value may hold itself (a stored reference back to a list or map that contains it),
// which reference counting cannot free: a target empties every list and map of such a value once
// done with it.

inline void release(const host::Value& value) {
  if (auto list = value.as<host::Array>()) {
    std::vector<host::Value> items;
    items.swap(list->items());
    for (const host::Value& item : items) release(item);
  } else if (auto map = value.as<host::PlainObject>()) {
    for (const std::string& key : map->keys()) {
      const host::Value item = map->get(key);
      map->remove(key);
      release(item);
    }
  }
}
