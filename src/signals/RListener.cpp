#include "signals/RListener.h"

#include "host/core/RuntimeErrors.h"
#include "host/errors/IllegalOperationError.h"

namespace signals {

using host::Value;

namespace {

// Passes no value; a function declaring three or more parameters gets null for each (a C++
// listener cannot leave its parameters optional).
class RListener0 final : public RListener {
 public:
  explicit RListener0(host::Function f) : RListener(std::move(f)) {}
  void onEmit(const Value&) override { mF.callPadded({}); }
  void onChange(const Value&, const Value&) override { mF.callPadded({}); }
};

class RListener1 final : public RListener {
 public:
  explicit RListener1(host::Function f) : RListener(std::move(f)) {}
  void onEmit(const Value& val) override { mF.call({val}); }
  void onChange(const Value& val1, const Value&) override { mF.call({val1}); }
};

class RListener2 final : public RListener {
 public:
  explicit RListener2(host::Function f) : RListener(std::move(f)) {}
  void onEmit(const Value& val) override { mF.call({val, Value()}); }
  void onChange(const Value& val1, const Value& val2) override { mF.call({val1, val2}); }
};

}  // namespace

host::Ref<RListener> RListener::create(const host::Function& f) {
  if (!f) throw host::runtime_errors::nullReference();
  // A rest parameter declares no count of its own and is called with none.
  const int count = f.acceptsAnyCount() ? 0 : f.length();
  if (count == 1) return host::make<RListener1>(f);
  if (count == 2) return host::make<RListener2>(f);
  return host::make<RListener0>(f);
}

void RListener::onEmit(const Value&) { throw host::errors::IllegalOperationError("abstract"); }
void RListener::onChange(const Value&, const Value&) {
  throw host::errors::IllegalOperationError("abstract");
}

}  // namespace signals
