// What connecting a listener to a signal gives back: `close` disconnects
// (a second call does nothing); `once` makes the connection close itself
// after its first notification; `atPriority` moves it in the signal's order
// (lower priorities are notified first).
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace signals {

class Registration : public virtual host::Object {
 public:
  virtual void close() = 0;
};

class Connection : public Registration {
 public:
  virtual host::Ref<Connection> once() = 0;
  // Throws "Cannot change priority of disconnected connection." once closed.
  virtual host::Ref<Connection> atPriority(int32_t priority) = 0;
};

}  // namespace signals
