/*
 * Joins the public signal calls to the Reactor's connection list and dispatch. An emit goes
 * through notifyEmit to notify, which hands each listener to EMIT.
 */
#include "signals/AbstractSignal.h"

#include "signals/MappedSignal.h"

namespace signals {

host::Ref<SignalView> AbstractSignal::map(const host::Function& func) {
  return MappedSignal::create(host::Ref<SignalView>(this), func);
}

host::Ref<Connection> AbstractSignal::connect(const host::Function& slot) {
  return addConnection(slot);
}

void AbstractSignal::disconnect(const host::Function& slot) { removeConnection(slot); }

void AbstractSignal::notifyEmit(const host::Value& event) {
  // The Reactor passes three values to every notifier; an emit uses only the first, so the rest
  // are null.
  notify(&AbstractSignal::EMIT, event, host::Value::null(), host::Value::null());
}

void AbstractSignal::EMIT(RListener& slot, const host::Value& event, const host::Value&,
                          const host::Value&) {
  slot.onEmit(event);
}

void Signal::emit(const host::Value& event) { notifyEmit(event); }

void UnitSignal::emit() { notifyEmit(host::Value::null()); }

}  // namespace signals
