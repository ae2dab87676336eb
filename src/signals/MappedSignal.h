// A signal derived from another through a function: it connects to its
// source when it gains its first listener and lets go when the last leaves,
// so an unobserved mapped signal costs its source nothing.
#pragma once

#include "signals/AbstractSignal.h"

namespace signals {

class MappedSignal : public AbstractSignal {
 public:
  static host::Ref<MappedSignal> create(const host::Ref<SignalView>& source,
                                        const host::Function& f);

 protected:
  MappedSignal() = default;
  void connectionAdded() override;
  void connectionRemoved() override;
  // Throws IllegalOperationError "abstract" in the base.
  virtual host::Ref<Connection> connectToSource();

 private:
  host::Ref<Connection> mConn;
};

}  // namespace signals
