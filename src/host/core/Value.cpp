/*
 * Builds, converts and compares the untyped values. The kind comes from type(), the index of the
 * stored variant alternative, so ValueType and Storage must list their kinds in the same order.
 * Conversions of text and doubles are left to free functions, called with the host:: prefix
 * because members of the same name hide them. The comparisons build on those conversions, and
 * looseEquals reduces mixed kinds until strictEquals or a number comparison can decide.
 */
#include "host/core/Value.h"

#include <cmath>
#include <ostream>

#include "host/core/ClassInfo.h"
#include "host/core/Function.h"

namespace host {

Value::Value(const Function& f) : v_(f.impl() ? Storage(f.impl()) : Storage(Null{})) {}

// Null becomes the Null kind rather than an empty Ref, because toString, toNumber and className
// call through the Ref without a check.
Value::Value(Object* o) : v_(o ? Storage(Ref<Object>(o)) : Storage(Null{})) {}

bool Value::isNumber() const noexcept {
  ValueType t = type();
  return t == ValueType::Int || t == ValueType::Uint || t == ValueType::Number;
}

bool Value::toBoolean() const {
  switch (type()) {
    case ValueType::Undefined:
    case ValueType::Null:
      return false;
    case ValueType::Boolean:
      return std::get<bool>(v_);
    case ValueType::Int:
      return std::get<int32_t>(v_) != 0;
    case ValueType::Uint:
      return std::get<uint32_t>(v_) != 0;
    case ValueType::Number: {
      double d = std::get<double>(v_);
      return !(std::isnan(d) || d == 0);
    }
    case ValueType::String:
      // Only the length counts, so the text "0" is true although its number is 0.
      return !std::get<std::string>(v_).empty();
    case ValueType::Function:
    case ValueType::Object:
      return true;
  }
  return false;
}

double Value::toNumber() const {
  switch (type()) {
    case ValueType::Undefined:
      return std::nan("");
    case ValueType::Null:
      return 0;
    case ValueType::Boolean:
      return std::get<bool>(v_) ? 1 : 0;
    case ValueType::Int:
      return std::get<int32_t>(v_);
    case ValueType::Uint:
      return std::get<uint32_t>(v_);
    case ValueType::Number:
      return std::get<double>(v_);
    case ValueType::String:
      return host::toNumber(std::get<std::string>(v_));
    case ValueType::Function:
      return std::nan("");
    case ValueType::Object:
      // The object's primitive is its text.
      return host::toNumber(std::get<Ref<Object>>(v_)->toString());
  }
  return std::nan("");
}

int32_t Value::toInt32() const {
  if (type() == ValueType::Int) return std::get<int32_t>(v_);
  // Wraps modulo 2^32 with no trip through double: 4294967295 becomes -1.
  if (type() == ValueType::Uint) return static_cast<int32_t>(std::get<uint32_t>(v_));
  return host::toInt32(toNumber());
}

uint32_t Value::toUint32() const {
  if (type() == ValueType::Uint) return std::get<uint32_t>(v_);
  if (type() == ValueType::Int) return static_cast<uint32_t>(std::get<int32_t>(v_));
  return host::toUint32(toNumber());
}

std::string Value::toString() const {
  switch (type()) {
    case ValueType::Undefined:
      return "undefined";
    case ValueType::Null:
      return "null";
    case ValueType::Boolean:
      return std::get<bool>(v_) ? "true" : "false";
    case ValueType::Int:
      return std::to_string(std::get<int32_t>(v_));
    case ValueType::Uint:
      return std::to_string(std::get<uint32_t>(v_));
    case ValueType::Number:
      return numberToString(std::get<double>(v_));
    case ValueType::String:
      return std::get<std::string>(v_);
    case ValueType::Function:
      return "function Function() {}";
    case ValueType::Object:
      return std::get<Ref<Object>>(v_)->toString();
  }
  return {};
}

Function Value::toFunction() const {
  if (const FunctionPtr* f = std::get_if<FunctionPtr>(&v_)) return Function(*f);
  return Function();
}

Ref<Object> Value::toObject() const {
  if (const Ref<Object>* o = std::get_if<Ref<Object>>(&v_)) return *o;
  return nullptr;
}

Object* Value::objectPointer() const noexcept {
  if (const Ref<Object>* o = std::get_if<Ref<Object>>(&v_)) return o->get();
  return nullptr;
}

std::string Value::className() const {
  switch (type()) {
    case ValueType::Undefined:
      return "void";
    case ValueType::Null:
      return "null";
    case ValueType::Boolean:
      return "Boolean";
    case ValueType::Int:
      return "int";
    case ValueType::Uint:
      // Named by value, not by storage: 5 held as uint is "int", 3000000000 is "Number".
      return std::get<uint32_t>(v_) <= INT32_MAX ? "int" : "Number";
    case ValueType::Number: {
      double d = std::get<double>(v_);
      // NaN fails the range tests and is a Number; 3.0 counts as int, while 3.5 does not. The sign
      // test is needed because -0 equals 0 and would pass the others.
      bool isInt = d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d) && !std::signbit(d);
      return isInt ? "int" : "Number";
    }
    case ValueType::String:
      return "String";
    case ValueType::Function:
      return "Function";
    case ValueType::Object:
      return std::get<Ref<Object>>(v_)->classInfo().qualifiedName();
  }
  return {};
}

bool strictEquals(const Value& a, const Value& b) {
  // Int, uint and Number count as one kind here. Both 32-bit kinds fit a double exactly, so no
  // difference is lost; NaN equals nothing, itself included, and -0 equals 0.
  if (a.isNumber() && b.isNumber()) return a.toNumber() == b.toNumber();
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case ValueType::Undefined:
    case ValueType::Null:
      return true;
    case ValueType::Boolean:
      return a.toBoolean() == b.toBoolean();
    case ValueType::String:
      return *a.stringPointer() == *b.stringPointer();
    case ValueType::Function:
      return a.toFunction() == b.toFunction();
    case ValueType::Object:
      // Objects are equal only by identity; two with the same text differ.
      return a.objectPointer() == b.objectPointer();
    default:
      return false;
  }
}

// Each recursive call swaps a Boolean for its number or an object for its text, so the depth is
// bounded. With true and "1", true becomes 1, then the text becomes 1 and they match.
bool looseEquals(const Value& a, const Value& b) {
  if ((a.isNumber() && b.isNumber()) || a.type() == b.type()) return strictEquals(a, b);
  // Null and undefined equal each other and nothing else, so null does not equal 0 although its
  // toNumber gives 0.
  if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
  if (a.isBoolean()) return looseEquals(Value(a.toNumber()), b);
  if (b.isBoolean()) return looseEquals(a, Value(b.toNumber()));
  if (a.isNumber() && b.isString()) return a.toNumber() == b.toNumber();
  if (a.isString() && b.isNumber()) return a.toNumber() == b.toNumber();
  if (a.isObject() && (b.isNumber() || b.isString())) return looseEquals(Value(a.toString()), b);
  if (b.isObject() && (a.isNumber() || a.isString())) return looseEquals(a, Value(b.toString()));
  return false;
}

bool operator==(const Value& a, const Value& b) { return strictEquals(a, b); }

// The class name goes first so that test output can tell int(1) from String("1").
void PrintTo(const Value& v, std::ostream* os) {
  *os << v.className() << '(';
  if (v.isString()) {
    *os << '"' << *v.stringPointer() << '"';
  } else {
    *os << v.toString();
  }
  *os << ')';
}

}  // namespace host
