#pragma once

#include <string>
#include <string_view>

namespace engine::utils {

// A copy of the text that shares no storage with the original (names read
// from XML are passed through it before they are kept).
std::string cleanMasterString(std::string_view str);

}  // namespace engine::utils
