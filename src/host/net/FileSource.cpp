/*
 * Turns a location into either the file's bytes or a ready-made error event. Nothing is dispatched
 * here: the caller checks the outcome and dispatches the event itself. The location is resolved
 * first, so a refused one never reaches the file read.
 */
#include "host/net/FileSource.h"

#include <cstdint>
#include <filesystem>

#include "host/events/ErrorEvent.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/WholeFile.h"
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
  // The optional is tested, not the size, so an empty vector still counts as Read.
  if (std::optional<std::vector<uint8_t>> bytes = filesystem::readWholeFile(*path)) {
    source.bytes = std::move(*bytes);
    source.outcome = Outcome::Read;
    return source;
  }
  source.outcome = Outcome::Unreadable;
  source.bytes.clear();
  source.errorEvent =
      make<events::IOErrorEvent>(std::string(events::IOErrorEvent::IO_ERROR), false, false,
                                 "Error #2032: Stream Error. URL: " + text, kStreamErrorId);
  return source;
}

}  // namespace host::net
