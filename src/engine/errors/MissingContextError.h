// Thrown when a GPU resource is created or used while no valid GPU context
// exists.
#pragma once

#include <string>
#include <string_view>

#include "host/core/Error.h"

namespace engine::errors {

class MissingContextError : public host::Error {
 public:
  explicit MissingContextError(std::string message = "Engine context is missing", int id = 0);
  std::string_view name() const noexcept override;
};

}  // namespace engine::errors
