// The runtime's memory services. Memory is freed with the last reference, so
// collection requests have nothing to do.
#pragma once

#include <cstdint>

namespace host {
class XML;
}

namespace host::system {

class System {
 public:
  System() = delete;

  // Bytes of memory the process holds (its resident set), at most 2^32 − 1.
  static uint32_t totalMemory();
  static void gc() {}
  static void pauseForGCIfCollectionImminent(double /*imminence*/ = 0.75) {}
  // The document goes with its last reference; nothing to release early.
  static void disposeXML(XML* /*node*/) {}
};

}  // namespace host::system
