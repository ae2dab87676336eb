// The base of every signal: a list of connection cells in ascending order of
// priority (equal priorities in the order they were added) and the walk that
// notifies them.
//
// While a notification runs, every change to the list (connect, close,
// disconnect, a priority change) is queued and applied in call order when
// the walk ends, so a walk sees the list as it was when it began; a cell
// closed during the walk is skipped. A listener that throws an error object
// (host::Error) does not stop the walk: the last such error reaches the
// emitter once every listener ran and the queued changes were applied. Any
// other thrown value stops the walk at once, after the list is restored.
// Emitting a signal from one of its own listeners throws "Initiated notify
// while notifying".
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/core/Value.h"
#include "signals/Connection.h"
#include "signals/RListener.h"

namespace signals {

class Reactor;

// One connection: a cell of its reactor's list. The cell holds its reactor
// weakly, so a signal and its connections make no cycle.
class Cons final : public Connection {
 public:
  Cons(Reactor* owner, host::Ref<RListener> listener);

  void close() override;
  host::Ref<Connection> once() override;
  host::Ref<Connection> atPriority(int32_t priority) override;

  // internal:
  // Null once the connection is closed.
  const host::Ref<RListener>& listener() const { return mListener; }
  bool oneShot() const { return mOneShot; }
  int32_t priority() const { return mPriority; }
  void setPriority(int32_t value) { mPriority = value; }
  // Closed without telling the owner (which is going away).
  void detach();
  host::Ref<Cons> next;

 private:
  host::Weak<Reactor> mOwner;
  host::Ref<RListener> mListener;
  bool mOneShot = false;
  int32_t mPriority = 0;
};

class Reactor : public virtual host::Object {
 public:
  ~Reactor() override;

  // True when the list is not empty, and always while a notification runs.
  bool hasConnections() const { return mDispatching || mHead != nullptr; }

  // internal:
  host::Ref<Cons> addCons(const host::Ref<Cons>& cons);
  void removeCons(const host::Ref<Cons>& cons);
  // Moves a cell to its place for a new priority, queued whole while notifying.
  void changePriority(const host::Ref<Cons>& cons, int32_t priority);

 protected:
  Reactor() = default;

  using Notifier = void (*)(RListener& listener, const host::Value& a1, const host::Value& a2,
                            const host::Value& a3);

  // Throws ArgumentError "Null listener" for an empty function.
  host::Ref<Cons> addConnection(const host::Function& listener);
  void removeConnection(const host::Function& listener);
  void notify(Notifier notifier, const host::Value& a1, const host::Value& a2,
              const host::Value& a3);

  virtual void connectionAdded() {}
  virtual void connectionRemoved() {}

 private:
  // Runs now, or at the end of the running notification.
  void change(std::function<void()> action);
  void insertNow(const host::Ref<Cons>& cons);
  void removeNow(const host::Ref<Cons>& cons);
  void runPending();

  host::Ref<Cons> mHead;
  bool mDispatching = false;
  std::deque<std::function<void()>> mPendingRuns;
};

}  // namespace signals
