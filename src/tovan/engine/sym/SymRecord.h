// Reading the records of package data: lists read by position, where an entry past the end
// (or a record that is not a list) reads as undefined and absent numbers take the value an
// unplaced object has.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "host/core/Array.h"
#include "host/core/Value.h"

namespace tovan::engine::sym::record {

inline host::Value at(const host::Array* r, uint32_t index) {
  return r && index < r->length() ? r->at(index) : host::Value();
}

// The number at `index`, or `fallback` when the entry is absent, null or not a number.
inline double number(const host::Array* r, uint32_t index, double fallback) {
  host::Value v = at(r, index);
  if (v.isNullish()) return fallback;
  double d = v.toNumber();
  return std::isnan(d) ? fallback : d;
}

// The entry as text; absent and null give "".
inline std::string text(const host::Array* r, uint32_t index) {
  host::Value v = at(r, index);
  return v.isNullish() ? std::string() : v.toString();
}

// "name" with its quotes, for messages.
inline std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace tovan::engine::sym::record
