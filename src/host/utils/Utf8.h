#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host::utils {

// Decodes bytes as UTF-8 text the way the runtime reads text from bytes: a
// leading byte-order mark is dropped and every byte that does not start a
// well-formed sequence becomes U+FFFD, so the result is always valid UTF-8.
std::string decodeUtf8(std::span<const uint8_t> bytes);

}  // namespace host::utils
