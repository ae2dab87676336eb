/*
 * Reads a file in one sized read where its size is known and below 2 GiB, then in blocks for
 * whatever remains. An empty file gives an empty vector, not nothing.
 */
#include "host/filesystem/WholeFile.h"

#include <fstream>

namespace host::filesystem {

std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  // Turns away folders and devices, which may open as streams but have no plain content to size.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size < (std::uintmax_t{1} << 31)) {
    // The size known: one read; a file that grew meanwhile is read to its end below.
    bytes.resize(size_t(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // Keeps only the bytes that arrived, in case the file shrank after it was sized.
    bytes.resize(size_t(in.gcount()));
    if (in.bad()) return std::nullopt;
    // A short read has already met the end. A full read leaves the stream good, so the loop below
    // looks for more.
    if (!in) return bytes;
  }
  char block[1 << 16];
  // The last, partial block fails the read yet has a count: 70000 remaining bytes come as 65536,
  // then 4464.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(block),
                 reinterpret_cast<const uint8_t*>(block) + in.gcount());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace host::filesystem
