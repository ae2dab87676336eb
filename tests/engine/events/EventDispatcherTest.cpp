/*
 * Pins down how listeners are stored, called and removed per event type, how an event bubbles
 * along bubbleParent(), and how dispatchEventWith() borrows events from the pool kept by Event.
 * The usual path is to register Function listeners that append to the fixture's log, dispatch, and
 * compare the log with the exact expected order. Many cases change listeners, parents or handles
 * from inside a listener, because a running dispatch must keep to what was fixed when it began.
 * The pool is static state shared by the tests, so the fixture resets it before and after each
 * one; otherwise pool sizes and reused pointers would depend on which tests ran earlier.
 */
#include "engine/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "host/core/Error.h"
#include "host/core/Function.h"

namespace engine::events {
namespace {

using host::Function;
using host::make;
using host::Ref;
using host::Value;

// A dispatcher with a parent chain, as display objects have.
class Node : public EventDispatcher {
 public:
  // A plain pointer that keeps nothing alive: the test must hold a handle to the parent at least
  // until a dispatch starts.
  Node* parent = nullptr;
  EventDispatcher* bubbleParent() const override { return parent; }

  // A member function instead of a lambda, so that Function(node, &Node::onEvent) can be built
  // several times from the same object and method.
  void onEvent(Event*) { ++calls; }
  int calls = 0;
};

class EventDispatcherTest : public testing::Test {
 protected:
  void SetUp() override { Event::resetForTests(); }
  void TearDown() override { Event::resetForTests(); }

  // A listener that appends `name` to the log.
  Function logger(const std::string& name) {
    // Captures the fixture, so the listener may only run while the test does. Tests that add or
    // remove the same listener again keep the returned Function in a variable and pass that.
    return Function([this, name](Event*) { log.push_back(name); });
  }

  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EventDispatcherTest, CallsInRegistrationOrderWithoutDuplicates) {
  auto d = make<EventDispatcher>();
  Function a = logger("a");
  Function b = logger("b");
  d->addEventListener("x", a);
  d->addEventListener("x", b);
  d->addEventListener("x", a);  // already there: keeps its place
  d->addEventListener("y", logger("y"));
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(log, (Log{"a", "b"}));
}

TEST_F(EventDispatcherTest, BoundMembersAreTheSameListener) {
  auto node = make<Node>();
  node->addEventListener("x", Function(node, &Node::onEvent));
  // A separately built Function with the same object and method equals the first one, so this
  // second add is dropped and `calls` stops at 1. The removal below relies on the same equality.
  node->addEventListener("x", Function(node, &Node::onEvent));
  node->dispatchEventWith("x");
  EXPECT_EQ(node->calls, 1);
  node->removeEventListener("x", Function(node, &Node::onEvent));
  EXPECT_FALSE(node->hasEventListener("x"));
}

TEST_F(EventDispatcherTest, RemovalDuringDispatchTakesEffectNextTime) {
  auto d = make<EventDispatcher>();
  Function second = logger("second");
  d->addEventListener("x", Function([&](Event*) {
                        log.push_back("first");
                        d->removeEventListener("x", second);
                      }));
  d->addEventListener("x", second);
  d->dispatchEventWith("x");
  // The removed listener still runs once, because the running dispatch goes through the list as it
  // was when it started.
  EXPECT_EQ(log, (Log{"first", "second"}));
  log.clear();
  d->dispatchEventWith("x");
  EXPECT_EQ(log, (Log{"first"}));
}

TEST_F(EventDispatcherTest, ALastListenerRemovedDuringDispatchLeavesAnEmptyEntry) {
  // Two dispatchers whose only listener removes itself while it runs.
  auto a = make<EventDispatcher>(), b = make<EventDispatcher>();
  Function once[2];
  for (int i = 0; i < 2; ++i) {
    EventDispatcher* d = i == 0 ? a.get() : b.get();
    // The lambda cannot capture the Function it is about to become, so it reaches it through its
    // array slot. The slot is filled before the dispatch, and the array outlives the loop, which
    // keeps the pointer valid.
    Function* self = &once[i];
    *self = Function([this, d, self](Event*) {
      log.push_back("once");
      d->removeEventListener("x", *self);
    });
    d->addEventListener("x", *self);
    d->dispatchEventWith("x");
  }
  EXPECT_EQ(log, (Log{"once", "once"}));
  EXPECT_FALSE(a->hasEventListener("x"));
  // The emptied entry still counts: a fresh event keeps the dispatcher as its target.
  auto event = make<Event>("x");
  a->dispatchEvent(event);
  EXPECT_EQ(event->target(), a.get());
  // A listener added afterwards runs on its own dispatcher only.
  log.clear();
  a->addEventListener("x", logger("a"));
  a->dispatchEventWith("x");
  // If the two emptied entries shared one list, the listener added to `a` would run here too and
  // the log would hold "a" twice.
  b->dispatchEventWith("x");
  EXPECT_EQ(log, (Log{"a"}));
  EXPECT_FALSE(b->hasEventListener("x"));
}

TEST_F(EventDispatcherTest, AdditionDuringDispatchTakesEffectNextTime) {
  auto d = make<EventDispatcher>();
  Function late = logger("late");
  d->addEventListener("x", Function([&](Event*) {
                        log.push_back("first");
                        d->addEventListener("x", late);
                      }));
  d->dispatchEventWith("x");
  EXPECT_EQ(log, (Log{"first"}));
  log.clear();
  // The first listener adds `late` again here. It is already registered, so the log shows it once,
  // and a third dispatch would not call it twice either.
  d->dispatchEventWith("x");
  EXPECT_EQ(log, (Log{"first", "late"}));
}

TEST_F(EventDispatcherTest, RemovingAllListenersDuringDispatchIsSafe) {
  auto d = make<EventDispatcher>();
  d->addEventListener("x", Function([&](Event*) {
                        log.push_back("first");
                        d->removeEventListeners();
                      }));
  d->addEventListener("x", logger("second"));
  d->dispatchEventWith("x");
  // The call without a type clears the whole dispatcher, yet "second" still gets the event that
  // was already under way.
  EXPECT_EQ(log, (Log{"first", "second"}));
  EXPECT_FALSE(d->hasEventListener("x"));
}

TEST_F(EventDispatcherTest, StopFlags) {
  struct Case {
    const char* name;
    void (Event::*stop)();
    Log expected;
  };
  // stopPropagation() lets the remaining listeners of the same dispatcher finish and only keeps
  // the event from the parent. stopImmediatePropagation() also cuts off "child2". The null pointer
  // marks the case that stops nothing.
  const Case cases[] = {
      {"none", nullptr, {"child1", "child2", "parent"}},
      {"stopPropagation", &Event::stopPropagation, {"child1", "child2"}},
      {"stopImmediatePropagation", &Event::stopImmediatePropagation, {"child1"}},
  };
  for (const Case& c : cases) {
    log.clear();
    auto parent = make<Node>();
    auto child = make<Node>();
    child->parent = parent.get();
    auto stop = c.stop;
    child->addEventListener("x", Function([&, stop](Event* e) {
                              log.push_back("child1");
                              if (stop) (e->*stop)();
                            }));
    child->addEventListener("x", logger("child2"));
    parent->addEventListener("x", logger("parent"));
    // The event has to bubble, or "parent" would be missing from the first case and the stop flags
    // would have nothing to hold back.
    child->dispatchEvent(make<Event>("x", true));
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST_F(EventDispatcherTest, BubblingFollowsTheChainFixedBeforeTheFirstListener) {
  auto grandparent = make<Node>();
  auto parent = make<Node>();
  auto other = make<Node>();
  auto child = make<Node>();
  parent->parent = grandparent.get();
  child->parent = parent.get();
  // Taken now because the first listener empties `grandparent`. From then on only the walk itself
  // keeps that node alive, and this address is what its listener is compared with.
  Node* grandparentPtr = grandparent.get();

  // Logs the name when the listener runs with the expected current target.
  auto record = [&](const char* name, EventDispatcher* expected) {
    // Takes `name` and `expected` by value, since both parameters are gone by the time the
    // listener runs.
    return Function([&, name, expected](Event* e) {
      log.push_back(e->currentTarget() == expected ? name : "wrong current target");
    });
  };
  child->addEventListener("x", Function([&](Event*) {
                            log.push_back("child");
                            // Re-parent and drop the only handle to the top
                            // of the chain: this walk is not affected.
                            child->parent = other.get();
                            // Cuts the second link as well, so a walk that looked up each parent
                            // only on arrival would end at "parent", or go to `other`.
                            parent->parent = nullptr;
                            grandparent = nullptr;
                          }));
  parent->addEventListener("x", record("parent", parent.get()));
  other->addEventListener("x", record("other", other.get()));
  grandparentPtr->addEventListener("x", record("grandparent", grandparentPtr));

  auto event = make<Event>("x", true);
  child->dispatchEvent(event);
  EXPECT_EQ(log, (Log{"child", "parent", "grandparent"}));
  // The target stays the dispatcher where the event started, while the current target moved up
  // with each listener.
  EXPECT_EQ(event->target(), child.get());
}

TEST_F(EventDispatcherTest, BubblingWithoutListenersStillSetsTheTarget) {
  auto parent = make<Node>();
  auto child = make<Node>();
  child->parent = parent.get();
  auto event = make<Event>("x", true);
  child->dispatchEvent(event);
  EXPECT_EQ(event->target(), child.get());
  // The current target is set only at a dispatcher that has listeners, so with none in the chain
  // it stays null although the target is set.
  EXPECT_EQ(event->currentTarget(), nullptr);

  // A bubbling event on a dispatcher without a parent reaches only it.
  auto lone = make<EventDispatcher>();
  lone->addEventListener("x", logger("lone"));
  lone->dispatchEvent(make<Event>("x", true));
  EXPECT_EQ(log, (Log{"lone"}));
}

TEST_F(EventDispatcherTest, NonBubblingEventWithoutListenersLeavesTheTarget) {
  auto d = make<EventDispatcher>();
  auto event = make<Event>("x");
  // Without an entry for the type and without bubbling, the dispatch ends before it touches the
  // event.
  d->dispatchEvent(event);
  EXPECT_EQ(event->target(), nullptr);
  // An entry whose list became empty still counts: the target is set.
  Function f = logger("f");
  d->addEventListener("x", f);
  d->removeEventListener("x", f);
  d->dispatchEvent(event);
  EXPECT_EQ(event->target(), d.get());
}

TEST_F(EventDispatcherTest, RedispatchFromAListenerRestoresTheTarget) {
  auto a = make<EventDispatcher>();
  auto b = make<EventDispatcher>();
  EventDispatcher* seenByB = nullptr;
  EventDispatcher* afterInner = nullptr;
  b->addEventListener("x", Function([&](Event* e) { seenByB = e->target(); }));
  a->addEventListener("x", Function([&](Event* e) {
                        // The same event object goes through a second, nested dispatch. That one
                        // sets the target to `b` and must put `a` back before it returns, or later
                        // listeners of `a` would see the wrong target.
                        b->dispatchEvent(Ref<Event>(e));
                        afterInner = e->target();
                      }));
  auto event = make<Event>("x");
  a->dispatchEvent(event);
  EXPECT_EQ(seenByB, b.get());
  EXPECT_EQ(afterInner, a.get());
  EXPECT_EQ(event->target(), a.get());
  EXPECT_EQ(event->currentTarget(), b.get());  // the last one with listeners
}

TEST_F(EventDispatcherTest, ListenersReceiveArgumentsByDeclaredCount) {
  auto d = make<EventDispatcher>();
  int none = 0;
  Event* one = nullptr;
  Value data = Value::undefined();
  Value third = Value::undefined();
  // The number of parameters decides what a listener is given: nothing, the event, or the event
  // and its data. A third parameter has no source and arrives as null.
  d->addEventListener("x", Function([&]() { ++none; }));
  d->addEventListener("x", Function([&](Event* e) { one = e; }));
  d->addEventListener("x", Function([&](Event*, const Value& v) { data = v; }));
  d->addEventListener("x", Function([&](Event*, Value, Value t) { third = t; }));

  auto event = make<Event>("x", false, Value(42));
  d->dispatchEvent(event);
  EXPECT_EQ(none, 1);
  EXPECT_EQ(one, event.get());
  EXPECT_EQ(data, Value(42));
  EXPECT_TRUE(third.isNull());

  d->dispatchEvent(make<Event>("x"));  // no data given
  // The two-parameter listener ran again and replaced the earlier 42 with null.
  EXPECT_TRUE(data.isNull());
}

TEST_F(EventDispatcherTest, RemoveListenersByTypeOrAll) {
  auto d = make<EventDispatcher>();
  d->removeEventListener("x", logger("unknown"));  // nothing registered: no-op
  d->removeEventListeners("x");
  d->addEventListener("x", logger("x"));
  d->addEventListener("y", logger("y"));
  d->removeEventListeners("x");
  EXPECT_FALSE(d->hasEventListener("x"));
  EXPECT_TRUE(d->hasEventListener("y"));
  d->removeEventListeners();
  EXPECT_FALSE(d->hasEventListener("y"));
  d->dispatchEventWith("y");
  EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, ListenerMayDropTheLastHandleToItsDispatcher) {
  auto d = make<Node>();
  // The listener below empties `d`, so the dispatch is started through this pointer. The
  // dispatcher must hold itself until its loop ends, or the step to "after" would read freed
  // memory. The pointer is not used once the dispatch has returned.
  Node* raw = d.get();
  raw->addEventListener("x", Function([&](Event*) { d = nullptr; }));
  raw->addEventListener("x", logger("after"));
  raw->dispatchEventWith("x");
  EXPECT_EQ(log, (Log{"after"}));
  EXPECT_EQ(d, nullptr);
}

TEST_F(EventDispatcherTest, ListenerFailurePropagatesAndStopsTheDispatch) {
  auto parent = make<Node>();
  auto child = make<Node>();
  child->parent = parent.get();
  child->addEventListener("x", Function([](Event*) { throw host::Error("boom"); }));
  child->addEventListener("x", logger("after"));
  parent->addEventListener("x", logger("parent"));
  // The error leaves through dispatchEventWith() itself, so neither the next listener on the child
  // nor the parent is reached.
  EXPECT_THROW(child->dispatchEventWith("x", true), host::Error);
  EXPECT_TRUE(log.empty());
  // Nothing is left half-done: the next dispatch reaches everyone else.
  child->removeEventListeners();
  // The child has no listeners left, so a log with just "parent" shows that bubbling still works
  // after the failure.
  child->dispatchEventWith("x", true);
  EXPECT_EQ(log, (Log{"parent"}));
}

TEST_F(EventDispatcherTest, NullArgumentsAreRejected) {
  auto d = make<EventDispatcher>();
  EXPECT_THROW(d->dispatchEvent(nullptr), host::TypeError);
  EXPECT_THROW(d->invokeEvent(nullptr), host::TypeError);
  EXPECT_THROW(d->addEventListener("x", Function()), host::TypeError);
  EXPECT_THROW(Event::toPool(nullptr), host::TypeError);
  // The empty Function was turned down before an entry was made for "x".
  EXPECT_FALSE(d->hasEventListener("x"));
}

TEST_F(EventDispatcherTest, DispatchEventWithUsesThePool) {
  auto d = make<EventDispatcher>();
  Event* seen = nullptr;
  Value seenData;
  d->addEventListener("x", Function([&](Event* e, const Value& v) {
                        seen = e;
                        seenData = v;
                      }));
  d->dispatchEventWith("x", false, Value("payload"));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seenData, Value("payload"));
  // The event goes back to the pool when the dispatch ends. The pool's handle is also what keeps
  // the plain pointer `seen` valid for the checks below.
  EXPECT_EQ(Event::poolSize(), 1u);
  Event* first = seen;
  // Back in the pool: idle, data dropped, type kept until the next reset.
  EXPECT_EQ(first->target(), nullptr);
  EXPECT_TRUE(first->data().isNull());
  EXPECT_EQ(first->type(), "x");

  d->dispatchEventWith("x", false, Value(7));
  EXPECT_EQ(seen, first);  // reused
  EXPECT_EQ(seenData, Value(7));
  // The single event was taken out and returned, so the size is 1 again and not 2.
  EXPECT_EQ(Event::poolSize(), 1u);
}

TEST_F(EventDispatcherTest, DispatchEventWithSkipsThePoolWhenNobodyListens) {
  auto d = make<EventDispatcher>();
  Event* pooled = nullptr;
  {
    // The type "kept" serves as a marker: taking the event from the pool resets it and overwrites
    // the type, which the checks read through the plain pointer.
    auto event = make<Event>("kept");
    pooled = event.get();
    Event::toPool(event);
  }  // the pool alone holds it now
  d->dispatchEventWith("other");
  EXPECT_EQ(pooled->type(), "kept");  // not taken, not reset

  // A bubbling event is always dispatched.
  d->dispatchEventWith("other", true);
  EXPECT_EQ(pooled->type(), "other");
  EXPECT_TRUE(pooled->bubbles());
  EXPECT_EQ(Event::poolSize(), 1u);
}

TEST_F(EventDispatcherTest, PooledEventKeptByAListenerIsNotReused) {
  auto d = make<EventDispatcher>();
  Ref<Event> kept;
  std::vector<Event*> seen;
  d->addEventListener("x", Function([&](Event* e) {
                        seen.push_back(e);
                        // Holding a counted handle is what bars the event from reuse: the second
                        // dispatch has to work with a different object.
                        if (!kept) kept = Ref<Event>(e);
                      }));
  d->dispatchEventWith("x", false, Value(1));
  d->dispatchEventWith("x", false, Value(2));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(kept->type(), "x");
  // A listener that needs the data later must therefore copy it during the call; keeping the event
  // is not enough.
  EXPECT_TRUE(kept->data().isNull());  // pooled events are cleared all the same
}

}  // namespace
}  // namespace engine::events
