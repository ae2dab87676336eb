// Thrown when a class that exists only as a base or as a holder of static
// members is constructed.
#pragma once

#include <string>
#include <string_view>

#include "host/core/Error.h"

namespace engine::errors {

class AbstractClassError : public host::Error {
 public:
  explicit AbstractClassError(std::string message = "Cannot instantiate abstract class",
                              int id = 0);
  std::string_view name() const noexcept override;
};

}  // namespace engine::errors
