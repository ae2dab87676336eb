// internal: the reading step shared by the loaders. A location resolves inside the application
// folder and is read whole, or the load ends with the event that says why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"
#include "host/events/Event.h"

namespace host::net {

struct FileSource {
  enum class Outcome { Read, Refused, Unreadable };
  Outcome outcome = Outcome::Unreadable;
  std::vector<uint8_t> bytes;
  // The error event to dispatch when the outcome is not Read.
  Ref<events::Event> errorEvent;

  static FileSource read(std::string_view url);
};

// The error numbers of the two failures.
inline constexpr int32_t kStreamErrorId = 2032;
inline constexpr int32_t kSecurityErrorId = 2048;

}  // namespace host::net
