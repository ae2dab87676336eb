// Reading the parsed library document: `require` for required keys, and the
// conversions every mold reader applies when it stores a value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Value.h"

namespace reel::mold {

// The value of `o`'s key `field` (JSON null is a value). Throws the host's
// null-reference error for no object at all, and an Error "Required field
// '<field>' not present in <o as compact JSON>" when the key is absent.
host::Value require(const host::Value& o, std::string_view field);

// internal:
// The value of key `field`, undefined when absent or when `o` is no object
// with keys. Throws the null-reference error for null or undefined `o`.
host::Value keyOf(const host::Value& o, std::string_view field);
// A string field: the value's text, none for null.
std::optional<std::string> textOf(const host::Value& v);
// Elements of a list value in index order; null fails with the null-reference
// error, a value that is no array with the type-conversion error.
const std::vector<host::Value>& elementsOf(const host::Value& v);
// Element i of a pair or quadruple: undefined when missing (NaN as a number).
// Null fails with the null-reference error; a value that is no array has no
// elements.
host::Value elementOf(const host::Value& v, uint32_t i);

}  // namespace reel::mold
