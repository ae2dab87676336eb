#include "com/quillmoth/components/utils/Dictionary.h"

namespace com::quillmoth::components::utils {

std::optional<size_t> Dictionary::find(const host::Value& key) const {
  for (size_t i = 0; i < mEntries.size(); ++i) {
    if (host::strictEquals(mEntries[i].first, key)) return i;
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
    mEntries.emplace_back(key, value);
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
