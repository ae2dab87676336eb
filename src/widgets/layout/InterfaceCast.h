// The interface casts of a layout pass, resolved once per class instead of once per read:
// within every complete object of one class the interface sits at the same distance from the
// display object, so the first cast of a class gives that distance and later ones add it. No
// cast and no type-name comparison runs for a class already seen.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace widgets::layout {

template <class To, class From>
To* interfaceCast(From* from) {
  using Source = std::remove_const_t<From>;
  struct Distance {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool present = false;
  };
  static std::unordered_map<std::type_index, Distance> known;
  static Distance last;
  if (!from) return nullptr;
  Source* source = const_cast<Source*>(from);
  const std::type_info& type = typeid(*source);
  if (&type != last.type) {
    auto [it, added] = known.try_emplace(std::type_index(type));
    if (added) {
      const void* to = dynamic_cast<To*>(source);
      it->second.type = &type;
      it->second.present = to != nullptr;
      it->second.offset = to ? static_cast<const char*>(to) - reinterpret_cast<const char*>(source)
                             : std::ptrdiff_t{0};
    }
    last = it->second;
    last.type = &type;
  }
  if (!last.present) return nullptr;
  return reinterpret_cast<To*>(reinterpret_cast<char*>(source) + last.offset);
}

}  // namespace widgets::layout
