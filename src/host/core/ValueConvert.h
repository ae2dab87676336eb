// Conversion between Value and the C++ types of typed parameters, getters and
// setters. Numbers, booleans and strings convert as ECMAScript does; an object
// parameter takes null/undefined (as null) or an object of its class, anything
// else throws TypeError. Other types (geometry boxes, ...) add a
// specialisation of ValueConvert<T> with toValue and fromValue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"

namespace host {

template <class T>
struct ValueConvert;  // no conversion for this type

template <>
struct ValueConvert<Value> {
  static const Value& toValue(const Value& v) noexcept { return v; }
  static const Value& fromValue(const Value& v) noexcept { return v; }
};

template <>
struct ValueConvert<bool> {
  static Value toValue(bool b) noexcept { return Value(b); }
  static bool fromValue(const Value& v) { return v.toBoolean(); }
};

template <>
struct ValueConvert<double> {
  static Value toValue(double d) noexcept { return Value(d); }
  static double fromValue(const Value& v) { return v.toNumber(); }
};

template <>
struct ValueConvert<float> {
  static Value toValue(float d) noexcept { return Value(d); }
  static float fromValue(const Value& v) { return static_cast<float>(v.toNumber()); }
};

template <>
struct ValueConvert<int32_t> {
  static Value toValue(int32_t i) noexcept { return Value(i); }
  static int32_t fromValue(const Value& v) { return v.toInt32(); }
};

template <>
struct ValueConvert<uint32_t> {
  static Value toValue(uint32_t i) noexcept { return Value(i); }
  static uint32_t fromValue(const Value& v) { return v.toUint32(); }
};

template <>
struct ValueConvert<std::string> {
  static Value toValue(std::string s) noexcept { return Value(std::move(s)); }
  static std::string fromValue(const Value& v) { return v.toString(); }
};

template <>
struct ValueConvert<std::string_view> {
  static Value toValue(std::string_view s) { return Value(s); }
  static std::string fromValue(const Value& v) { return v.toString(); }
};

template <>
struct ValueConvert<Function> {
  static Value toValue(const Function& f);
  // A Function, or an empty one for null/undefined; TypeError otherwise.
  static Function fromValue(const Value& v);
};

namespace detail {
std::string_view classQualifiedName(const ClassInfo& info) noexcept;
[[noreturn]] void throwObjectConversion(const Value& v, std::string_view type);
std::string demangledName(const char* mangled);

template <class T>
std::string classNameOf() {
  if constexpr (requires { T::staticClassInfo(); }) {
    return std::string(classQualifiedName(T::staticClassInfo()));
  } else {
    return demangledName(typeid(T).name());
  }
}
}  // namespace detail

template <class T>
requires std::is_base_of_v<Object, T>
struct ValueConvert<T*> {
  static Value toValue(T* p) { return Value(static_cast<Object*>(p)); }
  static T* fromValue(const Value& v) {
    if (v.isNullish()) return nullptr;
    if (T* p = dynamic_cast<T*>(v.objectPointer())) return p;
    detail::throwObjectConversion(v, detail::classNameOf<T>());
  }
};

template <class T>
struct ValueConvert<Ref<T>> {
  static Value toValue(const Ref<T>& r) { return Value(r); }
  static Ref<T> fromValue(const Value& v) { return Ref<T>(ValueConvert<T*>::fromValue(v)); }
};

}  // namespace host
