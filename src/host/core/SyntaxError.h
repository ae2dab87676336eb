// Thrown for text that does not parse: JSON, regular-expression patterns.
#pragma once

#include "host/core/Error.h"

namespace host {

class SyntaxError : public Error {
 public:
  using Error::Error;
  std::string_view name() const noexcept override { return "SyntaxError"; }
};

}  // namespace host
