// A signal: listeners connect through the SignalView side; the owner emits.
#pragma once

#include "signals/Reactor.h"
#include "signals/SignalView.h"

namespace signals {

class AbstractSignal : public Reactor, public SignalView {
 public:
  host::Ref<SignalView> map(const host::Function& func) override;
  host::Ref<Connection> connect(const host::Function& slot) override;
  void disconnect(const host::Function& slot) override;

 protected:
  void notifyEmit(const host::Value& event);
  static void EMIT(RListener& slot, const host::Value& event, const host::Value& _1,
                   const host::Value& _2);
};

// A signal carrying one value of any type.
class Signal : public AbstractSignal {
 public:
  Signal() = default;
  void emit(const host::Value& event);
};

// A signal without a value; listeners taking a value receive null.
class UnitSignal : public AbstractSignal {
 public:
  UnitSignal() = default;
  void emit();
};

}  // namespace signals
