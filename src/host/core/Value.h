// The untyped value: undefined, null, Boolean, int, uint, Number, String
// (UTF-8), Function or an Object (arrays and plain objects are Objects and
// alias). Conversions follow ECMAScript: toNumber, toInt32/toUint32 (defined
// for every double), toBoolean, toString (shortest round-trip number text).
#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "host/core/Object.h"

namespace host {

class Function;
namespace detail {
class FunctionImpl;
}

enum class ValueType : uint8_t {
  Undefined,
  Null,
  Boolean,
  Int,
  Uint,
  Number,
  String,
  Function,
  Object
};

class Value {
 public:
  Value() noexcept = default;  // undefined
  Value(std::nullptr_t) noexcept : v_(Null{}) {}
  // bool, int, uint and the other integers (those out of the int/uint range
  // become Numbers).
  template <std::integral T>
  Value(T v) noexcept : v_(fromIntegral(v)) {}
  template <std::floating_point T>
  Value(T v) noexcept : v_(static_cast<double>(v)) {}
  Value(const char* s) : v_(s ? Storage(std::string(s)) : Storage(Null{})) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(std::string s) noexcept : v_(std::move(s)) {}
  Value(const Function& f);  // an empty Function gives null
  Value(Object* o);          // null gives null
  template <class T>
  Value(const Ref<T>& r) : Value(static_cast<Object*>(r.get())) {}

  static Value undefined() noexcept { return Value(); }
  static Value null() noexcept { return Value(nullptr); }

  ValueType type() const noexcept { return static_cast<ValueType>(v_.index()); }
  bool isUndefined() const noexcept { return type() == ValueType::Undefined; }
  bool isNull() const noexcept { return type() == ValueType::Null; }
  bool isNullish() const noexcept { return isUndefined() || isNull(); }
  bool isBoolean() const noexcept { return type() == ValueType::Boolean; }
  // int, uint or Number.
  bool isNumber() const noexcept;
  bool isString() const noexcept { return type() == ValueType::String; }
  bool isFunction() const noexcept { return type() == ValueType::Function; }
  bool isObject() const noexcept { return type() == ValueType::Object; }

  bool toBoolean() const;
  double toNumber() const;
  int32_t toInt32() const;
  uint32_t toUint32() const;
  std::string toString() const;
  // The Function, or an empty one for any other value.
  Function toFunction() const;
  // The object, or null for any other value.
  Ref<Object> toObject() const;
  Object* objectPointer() const noexcept;
  // The object when it is a T, else null.
  template <class T>
  Ref<T> as() const {
    return Ref<T>(dynamic_cast<T*>(objectPointer()));
  }
  // The string, or null for any other value.
  const std::string* stringPointer() const noexcept { return std::get_if<std::string>(&v_); }

  // The class name used in messages: "null", "void", "Boolean", "int",
  // "Number", "String", "Function" or the object's qualified class name.
  std::string className() const;

  // Strict equality (===).
  friend bool operator==(const Value& a, const Value& b);

 private:
  struct Undefined {};
  struct Null {};
  using FunctionPtr = std::shared_ptr<const detail::FunctionImpl>;
  using Storage = std::variant<Undefined, Null, bool, int32_t, uint32_t, double, std::string,
                               FunctionPtr, Ref<Object>>;

  template <class T>
  static Storage fromIntegral(T v) noexcept {
    if constexpr (std::same_as<T, bool>) {
      return Storage(v);
    } else if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) <= sizeof(int32_t)) {
        return Storage(static_cast<int32_t>(v));
      } else {
        if (v >= INT32_MIN && v <= INT32_MAX) return Storage(static_cast<int32_t>(v));
        return Storage(static_cast<double>(v));
      }
    } else {
      if constexpr (sizeof(T) <= sizeof(uint32_t)) {
        return Storage(static_cast<uint32_t>(v));
      } else {
        if (v <= UINT32_MAX) return Storage(static_cast<uint32_t>(v));
        return Storage(static_cast<double>(v));
      }
    }
  }

  friend class Function;
  Storage v_;
};

// ECMAScript conversions on plain numbers and text.
double toNumber(std::string_view text);
int32_t toInt32(double d) noexcept;
uint32_t toUint32(double d) noexcept;
// Number to text: "10", "0.1", "1e+21", "1e-7", "0" for -0, "NaN", "Infinity".
std::string numberToString(double d);
// Fixed-point text with 0..100 digits after the point (RangeError otherwise).
std::string toFixed(double d, int digits);
// Leading white space skipped, longest valid prefix, NaN when there is none.
// radix 0 means 10, or 16 after a "0x" prefix.
double parseInt(std::string_view text, int radix = 0);
double parseFloat(std::string_view text);

bool strictEquals(const Value& a, const Value& b);
bool looseEquals(const Value& a, const Value& b);

// For test output.
void PrintTo(const Value& v, std::ostream* os);

}  // namespace host
