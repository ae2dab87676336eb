/*
 * Copies property values between a plain object and a control, using the control's class info to
 * find each property by name. Writing checks that the property is writable and of plain type,
 * converts the value and then sets it; a key that fails at one of these steps is traced and
 * skipped while the rest go on. Reading gathers the requested keys into a new object.
 */
#include "tovan/engine/sym/components/EditableProperties.h"

#include <cmath>
#include <optional>
#include <string>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Trace.h"

namespace tovan::engine::sym::components {

namespace {

// Limits package data to simple values; properties holding objects or other types cannot be set
// from it.
bool isPlain(host::PropertyType type) {
  switch (type) {
    case host::PropertyType::Boolean:
    case host::PropertyType::Number:
    case host::PropertyType::Int:
    case host::PropertyType::Uint:
    case host::PropertyType::String:
      return true;
    default:
      return false;
  }
}

// The value as the property's type, or nothing when it does not convert.
std::optional<host::Value> convert(const host::Value& v, host::PropertyType type) {
  // Undefined, objects and functions are refused for every type, so none of them ends up as text
  // in a String property.
  if (v.isUndefined() || v.isObject() || v.isFunction()) return std::nullopt;
  switch (type) {
    case host::PropertyType::Boolean:
      // Text is refused here, so "false" cannot turn into true just by being non-empty.
      if (v.isBoolean() || v.isNumber()) return host::Value(v.toBoolean());
      return std::nullopt;
    case host::PropertyType::String:
      // Null reaches the property, which says what no text means for it.
      return v.isNull() ? v : host::Value(v.toString());
    default: {
      // Numbers and numeric text pass, so "12" becomes 12; booleans and null do not.
      if (!v.isNumber() && !v.isString()) return std::nullopt;
      const double d = v.toNumber();
      // Text that is no number, such as "abc", is refused, while a value that already is the
      // number NaN goes on.
      if (v.isString() && std::isnan(d)) return std::nullopt;
      if (type == host::PropertyType::Int) return host::Value(host::toInt32(d));
      if (type == host::PropertyType::Uint) return host::Value(host::toUint32(d));
      return host::Value(d);
    }
  }
}

void skipped(std::string_view symbol, std::string_view key, const std::string& why) {
  host::traceLine("SymComponent: \"" + std::string(symbol) + "\" property \"" + std::string(key) +
                  "\" " + why + "; skipped");
}

}  // namespace

void writeEditableProperties(host::Object& control, std::string_view symbol,
                             const host::Value& properties) {
  auto map = properties.as<host::PlainObject>();
  if (!map) {
    // A missing or null value means there is nothing to set and is passed over silently; another
    // non-object, such as a number, is traced.
    if (!properties.isNullish()) {
      host::traceLine("SymComponent: \"" + std::string(symbol) +
                      "\" editable properties are not an object; skipped");
    }
    return;
  }
  for (const std::string& key : map->keys()) {
    const host::Property* property = control.classInfo().findProperty(key);
    if (!property || property->readOnly() || !isPlain(property->type)) {
      skipped(symbol, key, "is not a writable property of plain type");
      continue;
    }
    const host::Value raw = map->get(key);
    std::optional<host::Value> value = convert(raw, property->type);
    if (!value) {
      skipped(symbol, key, "cannot take the value " + raw.toString());
      continue;
    }
    // A setter may reject a value of the right type. Catching the error per key keeps the values
    // already set and lets the later keys be tried.
    try {
      property->set(control, *value);
    } catch (const host::Error& e) {
      skipped(symbol, key, "refused the value (" + e.message() + ")");
    }
  }
}

host::Ref<host::PlainObject> readEditableProperties(const host::Object& control,
                                                    std::span<const std::string_view> keys) {
  auto map = host::make<host::PlainObject>();
  for (std::string_view key : keys) {
    const host::Property* property = control.classInfo().findProperty(key);
    // An unknown key is stored as undefined, so the result has an entry for each key asked for.
    // Unlike writing, reading takes read-only properties and those of other types too.
    map->set(key, property ? property->get(control) : host::Value());
  }
  return map;
}

}  // namespace tovan::engine::sym::components
