// Percent-decoding of URI texts. decodeURI keeps the escapes of characters that separate the
// parts of a URI (";/?:@&=+$,#"); decodeURIComponent decodes every escape. An escape that is
// malformed or no UTF-8 throws URIError.
#pragma once

#include <string>
#include <string_view>

#include "host/core/Error.h"

namespace host {

class URIError : public Error {
 public:
  using Error::Error;
  std::string_view name() const noexcept override;
};

std::string decodeURI(std::string_view text);
std::string decodeURIComponent(std::string_view text);

}  // namespace host
