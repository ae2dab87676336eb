// A file read whole in one call (the loaders, the embedded font, sounds and pictures read by
// path). Reading through a stream byte by byte costs tens of milliseconds for a font of a few
// megabytes; this sizes the buffer once and reads it at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace host::filesystem {

// The bytes of the regular file at `path`, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path);

}  // namespace host::filesystem
