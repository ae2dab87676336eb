/*
 * Keeps key and value pairs in one vector and searches it from the front, so insertion order is
 * kept and a lookup costs time in proportion to the size. Lookups and inserts share one key form:
 * find normalises the key it is given, and set stores the normalised key.
 */
#include "com/quillmoth/components/utils/Dictionary.h"

#include <charconv>
#include <cmath>
#include <string>

namespace com::quillmoth::components::utils {

host::Value Dictionary::normalKey(const host::Value& key) {
  if (key.isNumber()) {
    const double d = key.toNumber();
    // The finite and range tests must come before the cast, because converting an out-of-range
    // double to int32_t is undefined. 3.0 becomes the int 3, while 2.5 stays a double.
    if (std::isfinite(d) && d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX) {
      return host::Value(static_cast<int32_t>(d));
    }
    return key;
  }
  if (key.isString()) {
    const std::string& text = *key.stringPointer();
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Only the number's own text: "07", "+7" and "7.0" stay texts.
    if (ec == std::errc() && end == text.data() + text.size() && std::to_string(n) == text) {
      return host::Value(n);
    }
  }
  return key;
}

std::optional<size_t> Dictionary::find(const host::Value& key) const {
  const host::Value k = normalKey(key);
  for (size_t i = 0; i < mEntries.size(); ++i) {
    if (host::strictEquals(mEntries[i].first, k)) return i;
  }
  return std::nullopt;
}

host::Value Dictionary::get(const host::Value& key) const {
  auto i = find(key);
  return i ? mEntries[*i].second : host::Value::undefined();
}

void Dictionary::set(const host::Value& key, const host::Value& value) {
  if (auto i = find(key)) {
    mEntries[*i].second = value;
  } else {
    // Normalised again here, since find compares stored keys as they are.
    mEntries.emplace_back(normalKey(key), value);
  }
}

bool Dictionary::has(const host::Value& key) const { return find(key).has_value(); }

bool Dictionary::remove(const host::Value& key) {
  auto i = find(key);
  if (!i) return false;
  mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(*i));
  return true;
}

std::vector<host::Value> Dictionary::keys() const {
  std::vector<host::Value> out;
  out.reserve(mEntries.size());
  for (const auto& e : mEntries) out.push_back(e.first);
  return out;
}

}  // namespace com::quillmoth::components::utils
