// Thrown when an operation that a subclass must override is called on the
// base class.
#pragma once

#include <string>
#include <string_view>

#include "host/core/Error.h"

namespace engine::errors {

class AbstractMethodError : public host::Error {
 public:
  explicit AbstractMethodError(std::string message = "Method needs to be implemented in subclass",
                               int id = 0);
  std::string_view name() const noexcept override;
};

}  // namespace engine::errors
