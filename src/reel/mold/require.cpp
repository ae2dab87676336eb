/*
 * Looks up keys and elements in parsed JSON values and turns wrong shapes into host errors. The
 * mold readers fetch a value with require or keyOf, then pass it to textOf or elementsOf.
 */
#include "reel/mold/require.h"

#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/JSON.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"

namespace reel::mold {

host::Value keyOf(const host::Value& o, std::string_view field) {
  if (o.isNullish()) throw host::runtime_errors::nullReference();
  if (auto* plain = dynamic_cast<host::PlainObject*>(o.objectPointer())) return plain->get(field);
  return host::Value();
}

host::Value require(const host::Value& o, std::string_view field) {
  host::Value v = keyOf(o, field);
  // JSON null passes this test, so textOf can still turn a required name into none.
  if (v.isUndefined())
    throw host::Error("Required field '" + std::string(field) + "' not present in " +
                      host::JSON::stringify(o));
  return v;
}

std::optional<std::string> textOf(const host::Value& v) {
  if (v.isNullish()) return std::nullopt;
  return v.toString();
}

// Returns a reference into the array's own storage, so the caller keeps the value alive and the
// array unchanged while looping.
const std::vector<host::Value>& elementsOf(const host::Value& v) {
  if (v.isNullish()) throw host::runtime_errors::nullReference();
  auto* array = dynamic_cast<host::Array*>(v.objectPointer());
  if (!array) throw host::runtime_errors::typeConversion(v.className(), "Array");
  return array->items();
}

host::Value elementOf(const host::Value& v, uint32_t i) {
  if (v.isNullish()) throw host::runtime_errors::nullReference();
  auto* array = dynamic_cast<host::Array*>(v.objectPointer());
  // For a pair, i = 2 gives undefined instead of an error.
  if (!array || i >= array->length()) return host::Value();
  return array->at(i);
}

}  // namespace reel::mold
