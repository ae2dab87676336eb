#include "host/net/FileSource.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "host/events/ErrorEvent.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/runtime/StartTimes.h"

namespace host::net {

FileSource FileSource::read(std::string_view url) {
  FileSource source;
  const std::string text(url);
  const runtime::StartStep step("read", text);
  std::optional<std::filesystem::path> path = filesystem::ApplicationFolder::resolve(url);
  if (!path) {
    source.outcome = Outcome::Refused;
    source.errorEvent = make<events::SecurityErrorEvent>(
        std::string(events::SecurityErrorEvent::SECURITY_ERROR), false, false,
        "Error #2048: The location is outside the application folder. URL: " + text,
        kSecurityErrorId);
    return source;
  }
  std::error_code error;
  std::ifstream in;
  if (std::filesystem::is_regular_file(*path, error)) in.open(*path, std::ios::binary);
  if (in.is_open()) {
    // Read in blocks, not byte by byte: the art of a screen is megabytes.
    const std::uintmax_t size = std::filesystem::file_size(*path, error);
    if (!error && size < (std::uintmax_t{1} << 31)) source.bytes.reserve(size_t(size));
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
      source.bytes.insert(source.bytes.end(), reinterpret_cast<const uint8_t*>(block),
                          reinterpret_cast<const uint8_t*>(block) + in.gcount());
    if (!in.bad()) {
      source.outcome = Outcome::Read;
      return source;
    }
  }
  source.outcome = Outcome::Unreadable;
  source.bytes.clear();
  source.errorEvent =
      make<events::IOErrorEvent>(std::string(events::IOErrorEvent::IO_ERROR), false, false,
                                 "Error #2032: Stream Error. URL: " + text, kStreamErrorId);
  return source;
}

}  // namespace host::net
