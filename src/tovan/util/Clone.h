// Deep copies through the runtime's object format (host::utils::ObjectEncoding): lists, maps,
// texts, numbers and byte buffers are copied, with shared and cyclic references kept; other
// objects come back as maps of their read-write properties and functions as undefined.
#pragma once

#include "host/core/Value.h"

namespace tovan::util {

class Clone {
 public:
  Clone() = delete;

  // A byte buffer comes back as a new buffer with all its bytes, read position 0; the source
  // is left as it was.
  static host::Value clone(const host::Value& obj);
};

}  // namespace tovan::util
