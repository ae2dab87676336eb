// How a URLLoader hands out what it loaded.
#pragma once

#include <string_view>

namespace host::net {

struct URLLoaderDataFormat {
  static constexpr std::string_view BINARY = "binary";
  static constexpr std::string_view TEXT = "text";
  static constexpr std::string_view VARIABLES = "variables";
};

}  // namespace host::net
