// Thrown by reads past the end of the available data.
#pragma once

#include "host/core/Error.h"

namespace host::errors {

class EOFError : public host::Error {
 public:
  using host::Error::Error;
  std::string_view name() const noexcept override;
};

}  // namespace host::errors
