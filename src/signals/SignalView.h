// The listening side of a signal: connect and disconnect listeners, and
// derive a mapped signal.
#pragma once

#include "host/core/Function.h"
#include "signals/Connection.h"

namespace signals {

class SignalView : public virtual host::Object {
 public:
  // A signal that emits func(value) for each value this one emits.
  virtual host::Ref<SignalView> map(const host::Function& func) = 0;
  // The listener takes 0, 1 or 2 values (see RListener); priority 0.
  virtual host::Ref<Connection> connect(const host::Function& slot) = 0;
  // Removes every connection of this very function.
  virtual void disconnect(const host::Function& slot) = 0;
};

}  // namespace signals
