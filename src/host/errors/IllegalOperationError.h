// Thrown where an operation is not allowed in the object's current state.
#pragma once

#include "host/core/Error.h"

namespace host::errors {

class IllegalOperationError : public host::Error {
 public:
  using host::Error::Error;
  std::string_view name() const noexcept override;
};

}  // namespace host::errors
