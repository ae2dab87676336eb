#include "signals/Reactor.h"

#include <exception>

#include "host/core/Error.h"

namespace signals {

using host::Ref;

Cons::Cons(Reactor* owner, Ref<RListener> listener)
    : mOwner(owner), mListener(std::move(listener)) {}

void Cons::close() {
  Ref<Reactor> owner = mOwner.lock();
  if (!owner) return;
  owner->removeCons(Ref<Cons>(this));
  mOwner = nullptr;
  mListener = nullptr;
}

void Cons::detach() {
  mOwner = nullptr;
  mListener = nullptr;
}

Ref<Connection> Cons::once() {
  mOneShot = true;
  return Ref<Connection>(this);
}

Ref<Connection> Cons::atPriority(int32_t priority) {
  Ref<Reactor> owner = mOwner.lock();
  if (!owner) throw host::Error("Cannot change priority of disconnected connection.");
  Ref<Cons> self(this);
  owner->changePriority(self, priority);
  return self;
}

Reactor::~Reactor() {
  // The connections of a signal that is gone are closed: whoever still holds one (a mapped
  // signal holds its source connection) holds no listener through it any more. Unlinked
  // iteratively: a long list must not free itself by recursion.
  Ref<Cons> cell = std::move(mHead);
  while (cell) {
    cell->detach();
    cell = std::move(cell->next);
  }
}

Ref<Cons> Reactor::addConnection(const host::Function& listener) {
  if (!listener) throw host::ArgumentError("Null listener");
  return addCons(host::make<Cons>(this, RListener::create(listener)));
}

void Reactor::change(std::function<void()> action) {
  if (mDispatching) {
    mPendingRuns.push_back(std::move(action));
  } else {
    action();
  }
}

Ref<Cons> Reactor::addCons(const Ref<Cons>& cons) {
  change([this, cons] {
    insertNow(cons);
    connectionAdded();
  });
  return cons;
}

void Reactor::removeCons(const Ref<Cons>& cons) {
  change([this, cons] {
    removeNow(cons);
    connectionRemoved();
  });
}

void Reactor::changePriority(const Ref<Cons>& cons, int32_t priority) {
  // Done whole at the end of a running notification: cutting the cell's link
  // during the walk would drop every cell behind it.
  change([this, cons, priority] {
    removeNow(cons);
    connectionRemoved();
    cons->next = nullptr;
    cons->setPriority(priority);
    insertNow(cons);
    connectionAdded();
  });
}

void Reactor::insertNow(const Ref<Cons>& cons) {
  // Behind every cell of equal or lower priority.
  if (!mHead || mHead->priority() > cons->priority()) {
    cons->next = mHead;
    mHead = cons;
    return;
  }
  Cons* cell = mHead.get();
  while (cell->next && cell->next->priority() <= cons->priority()) cell = cell->next.get();
  cons->next = cell->next;
  cell->next = cons;
}

void Reactor::removeNow(const Ref<Cons>& cons) {
  if (!mHead) return;
  if (mHead == cons) {
    mHead = cons->next;
    return;
  }
  for (Cons* cell = mHead.get(); cell->next; cell = cell->next.get()) {
    if (cell->next == cons) {
      cell->next = cons->next;
      return;
    }
  }
}

void Reactor::removeConnection(const host::Function& listener) {
  change([this, listener] {
    Ref<Cons>* link = &mHead;
    while (*link) {
      Cons& cell = **link;
      if (cell.listener() && cell.listener()->f() == listener) {
        *link = cell.next;
      } else {
        link = &cell.next;
      }
    }
    connectionRemoved();
  });
}

void Reactor::runPending() {
  // A change that throws stays queued with those behind it, for the end of
  // the next notification.
  while (!mPendingRuns.empty()) {
    mPendingRuns.front()();
    mPendingRuns.pop_front();
  }
}

void Reactor::notify(Notifier notifier, const host::Value& a1, const host::Value& a2,
                     const host::Value& a3) {
  if (mDispatching) throw host::Error("Initiated notify while notifying");
  if (!mHead) return;
  Ref<Reactor> self(this);  // a listener may drop the last other reference
  mDispatching = true;
  std::exception_ptr error;
  try {
    for (Ref<Cons> cell = mHead; cell; cell = cell->next) {
      Ref<RListener> listener = cell->listener();
      if (!listener) continue;
      try {
        notifier(*listener, a1, a2, a3);
      } catch (const host::Error&) {
        error = std::current_exception();
      }
      if (cell->oneShot()) cell->close();
    }
  } catch (...) {
    mDispatching = false;
    runPending();
    throw;
  }
  mDispatching = false;
  runPending();
  if (error) std::rethrow_exception(error);
}

}  // namespace signals
