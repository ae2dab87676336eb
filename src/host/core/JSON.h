// JSON text to Values and back. Objects become PlainObjects that keep their
// keys in document order, arrays become Arrays; numbers are Numbers (ints
// when whole and within int's range), null stays apart from a missing key.
#pragma once

#include <string>
#include <string_view>

#include "host/core/Value.h"

namespace host {

class JSON {
 public:
  JSON() = delete;

  // Throws SyntaxError, with the line and column, for text that is not JSON
  // (including invalid UTF-8 and nesting deeper than 512 levels). A leading
  // byte-order mark is skipped.
  static Value parse(std::string_view text);
  // The JSON text of a value: compact, or with each level indented by
  // `indent` (at most 10 characters used). Object members come in their
  // order; an object with a "toJSON" function property is written as what it
  // returns (called with the member's key). Undefined and functions are left
  // out of objects and written as null in arrays; NaN and infinities as null.
  // A value with no JSON form gives "". Throws TypeError for a cyclic
  // structure, RangeError for one nested deeper than MAX_DEPTH.
  static std::string stringify(const Value& value, std::string_view indent = "");

  // Deepest nesting parse and stringify accept.
  static constexpr int MAX_DEPTH = 512;
};

}  // namespace host
