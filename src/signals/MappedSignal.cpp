#include "signals/MappedSignal.h"

#include "host/errors/IllegalOperationError.h"

namespace signals {

namespace {

class MappedSignalImpl final : public MappedSignal {
 public:
  MappedSignalImpl(const host::Ref<SignalView>& source, host::Function f)
      : mSource(source.get()), mF(std::move(f)) {}

 protected:
  // The source's connection holds this signal (while it has listeners) and this signal holds
  // its source only weakly, so the two make no cycle; a source that is gone emits nothing.
  host::Ref<Connection> connectToSource() override {
    host::Ref<SignalView> source = mSource.lock();
    if (!source) return nullptr;
    return source->connect(host::Function::strong(this, &MappedSignalImpl::onSourceEmit));
  }

 private:
  void onSourceEmit(const host::Value& value) {
    // A mapping that returns nothing emits null.
    host::Value mapped = mF.call({value});
    notifyEmit(mapped.isUndefined() ? host::Value::null() : mapped);
  }

  host::Weak<SignalView> mSource;
  host::Function mF;
};

}  // namespace

host::Ref<MappedSignal> MappedSignal::create(const host::Ref<SignalView>& source,
                                             const host::Function& f) {
  return host::make<MappedSignalImpl>(source, f);
}

void MappedSignal::connectionAdded() {
  AbstractSignal::connectionAdded();
  if (!mConn) mConn = connectToSource();
}

void MappedSignal::connectionRemoved() {
  AbstractSignal::connectionRemoved();
  if (!hasConnections() && mConn) {
    mConn->close();
    mConn = nullptr;
  }
}

host::Ref<Connection> MappedSignal::connectToSource() {
  throw host::errors::IllegalOperationError("abstract");
}

}  // namespace signals
