/*
 * Exercises the signal classes with listeners that append to a local list or bump a counter, then
 * compares the trace, so call order counts as much as call numbers. The lambdas capture locals by
 * reference, which works because emit runs them before it returns. Several tests emit twice: the
 * first walk shows what a listener's change leaves untouched, the second what it did to the
 * connection list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/core/Value.h"
#include "host/errors/IllegalOperationError.h"
#include "signals/AbstractSignal.h"
#include "signals/MappedSignal.h"

namespace {

using host::Function;
using host::Ref;
using host::Value;
using signals::Connection;
using signals::Signal;
using signals::UnitSignal;

// Undefined and null get different words, so a trace can tell a parameter that received no value
// from one that received null.
std::string text(const Value& v) {
  if (v.isUndefined()) return "absent";
  if (v.isNull()) return "null";
  return v.toString();
}

// Lower numbers run first and ties keep connection order. "0a" never sets a priority yet runs
// before "0b", so the default equals 0.
TEST(Signal, PrioritiesThenConnectionOrder) {
  auto s = host::make<Signal>();
  std::vector<std::string> calls;
  s->connect(Function([&](const Value&) { calls.push_back("5"); }))->atPriority(5);
  s->connect(Function([&](const Value&) { calls.push_back("-1"); }))->atPriority(-1);
  s->connect(Function([&](const Value&) { calls.push_back("0a"); }));
  s->connect(Function([&](const Value&) { calls.push_back("0b"); }))->atPriority(0);
  s->emit(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"-1", "0a", "0b", "5"}));
}

// One emitted value serves listeners of zero to three parameters: surplus parameters arrive
// undefined, not null. A UnitSignal passes null instead. An empty Function is refused at connect,
// not at emit.
TEST(Signal, ListenersGetAsManyValuesAsTheyDeclare) {
  auto s = host::make<Signal>();
  std::vector<std::string> calls;
  s->connect(Function([&] { calls.push_back("0"); }));
  s->connect(Function([&](const Value& a) { calls.push_back("1:" + text(a)); }));
  s->connect(Function(
      [&](const Value& a, const Value& b) { calls.push_back("2:" + text(a) + "," + text(b)); }));
  s->connect(Function([&](const Value&, const Value&, const Value&) { calls.push_back("3"); }));
  s->emit("v");
  auto u = host::make<UnitSignal>();
  u->connect(Function([&](const Value& a) { calls.push_back("unit:" + text(a)); }));
  u->emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"0", "1:v", "2:v,absent", "3", "unit:null"}));
  EXPECT_THROW(s->connect(Function()), host::ArgumentError);
}

// The walk runs over the list as it stood when emit began, so "dropped" is still called. The
// closed connection is the exception: close() silences it at once, even later in the same walk.
TEST(Signal, ChangesDuringAnEmitApplyAfterIt) {
  auto s = host::make<Signal>();
  std::vector<std::string> calls;
  Function late([&] { calls.push_back("late"); });
  Function dropped([&] { calls.push_back("disconnected-but-called"); });
  // Declared ahead of the first listener, which captures it by reference and uses it only once
  // emit runs.
  Ref<Connection> closed;
  s->connect(Function([&] {
    calls.push_back("first");
    s->connect(late);
    s->disconnect(dropped);
    closed->close();
    EXPECT_TRUE(s->hasConnections());
  }));
  s->connect(dropped);
  closed = s->connect(Function([&] { calls.push_back("closed"); }));
  s->emit(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "disconnected-but-called"}));
  calls.clear();
  s->emit(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

// Moving a to priority 10 inside its own call must neither skip it nor call it twice: the first
// walk stays a, b, c and the second is b, c, a.
TEST(Signal, PriorityChangeDuringAnEmitIsQueuedWhole) {
  auto s = host::make<Signal>();
  std::vector<std::string> calls;
  Ref<Connection> a;
  a = s->connect(Function([&] {
    calls.push_back("a");
    a->atPriority(10);
  }));
  s->connect(Function([&] { calls.push_back("b"); }));
  s->connect(Function([&] { calls.push_back("c"); }));
  s->emit(0);
  s->emit(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "b", "c", "a"}));
  a->close();
  // Closing twice is allowed, while a priority change on a closed connection throws.
  a->close();
  try {
    a->atPriority(1);
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Cannot change priority of disconnected connection.");
  }
}

// A one-shot is removed even if its listener throws. The error is held until the walk ends, so the
// other listener still runs, and the next emit no longer throws.
TEST(Signal, OneShotAlsoWhenItThrows) {
  auto s = host::make<Signal>();
  int calls = 0;
  s->connect(Function([&] { ++calls; }))->once();
  s->emit(0);
  s->emit(0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s->hasConnections());

  int others = 0;
  s->connect(Function([]() -> void { throw host::RangeError("one-shot"); }))->once();
  s->connect(Function([&] { ++others; }));
  EXPECT_THROW(s->emit(0), host::RangeError);
  EXPECT_EQ(others, 1);
  EXPECT_NO_THROW(s->emit(0));
  EXPECT_EQ(others, 2);
}

// Only one error can leave emit, so the later TypeError replaces the first. The third listener
// still runs.
TEST(Signal, TheLastOfTwoErrorsReachesTheEmitter) {
  auto s = host::make<Signal>();
  int after = 0;
  s->connect(Function([]() -> void { throw host::Error("first"); }));
  s->connect(Function([]() -> void { throw host::TypeError("second"); }));
  s->connect(Function([&] { ++after; }));
  try {
    s->emit(0);
    FAIL();
  } catch (const host::TypeError& e) {
    EXPECT_EQ(e.message(), "second");
  }
  EXPECT_EQ(after, 1);
}

// A thrown int is not held back like a host::Error: it leaves emit at once and the second listener
// is skipped.
TEST(Signal, OtherThrownValuesStopTheWalkAndRestoreTheList) {
  auto s = host::make<Signal>();
  int after = 0;
  Function late([&] { ++after; });
  s->connect(Function([&]() -> void {
     s->connect(late);
     throw 42;
   }))->once();
  s->connect(Function([&] { ++after; }));
  EXPECT_THROW(s->emit(0), int);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(s->hasConnections());
  // The one-shot connection was not closed; the queued connect was applied.
  EXPECT_THROW(s->emit(0), int);
}

// The refusal is thrown at the inner emit call and then treated as that listener's own error:
// "second" still runs, once, before the outer emit rethrows it.
TEST(Signal, NestedEmitOfTheSameSignalIsRefusedInsideTheListener) {
  auto s = host::make<Signal>();
  auto other = host::make<Signal>();
  std::vector<std::string> calls;
  other->connect(Function([&](const Value& v) { calls.push_back("other:" + text(v)); }));
  s->connect(Function([&](const Value& v) {
    other->emit(v);  // another signal: fine
    calls.push_back("inner");
    s->emit(2);
  }));
  s->connect(Function([&] { calls.push_back("second"); }));
  try {
    s->emit(1);
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Initiated notify while notifying");
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"other:1", "inner", "second"}));
}

// The same function sits in the list at priorities 0 and 3, and one disconnect removes both.
TEST(Signal, DisconnectRemovesEveryConnectionOfThatFunction) {
  auto s = host::make<Signal>();
  int f = 0, g = 0;
  Function fn([&] { ++f; });
  s->connect(fn);
  s->connect(fn)->atPriority(3);
  s->connect(Function([&] { ++g; }));
  s->disconnect(fn);
  s->emit(0);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(g, 1);
}

// The mapped signal joins its source on its first listener and leaves with its last, so mapCalls
// stays at 1 although s emits three times: only the emit of 21 finds a listener and gives 42.
TEST(Signal, MappedSignalsConnectToTheirSourceOnlyWhileListenedTo) {
  auto s = host::make<Signal>();
  int mapCalls = 0;
  auto mapped = s->map(Function([&](const Value& v) -> Value {
    ++mapCalls;
    return v.toNumber() * 2;
  }));
  s->emit(1);
  EXPECT_EQ(mapCalls, 0);
  EXPECT_FALSE(s->hasConnections());
  std::vector<double> got;
  auto c = mapped->connect(Function([&](double v) { got.push_back(v); }));
  EXPECT_TRUE(s->hasConnections());
  s->emit(21);
  EXPECT_EQ(got, std::vector<double>{42});
  c->close();
  EXPECT_FALSE(s->hasConnections());
  s->emit(5);
  EXPECT_EQ(mapCalls, 1);

  // A mapping that returns nothing emits null; a mapped signal held by nobody but its
  // source's connection keeps working.
  std::vector<std::string> seen;
  s->map(Function([](const Value&) {}))->connect(Function([&](const Value& v) {
    seen.push_back(text(v));
  }));
  s->emit(1);
  EXPECT_EQ(seen, std::vector<std::string>{"null"});
}

// A walk or removal that recursed per connection would need 20000 nested calls here.
TEST(Signal, LongListsNeedNoRecursion) {
  auto s = host::make<Signal>();
  int calls = 0;
  Function f([&] { ++calls; });
  for (int i = 0; i < 20000; ++i) s->connect(f);
  s->emit(0);
  EXPECT_EQ(calls, 20000);
  s->disconnect(f);
  EXPECT_FALSE(s->hasConnections());
}

// Bare compiles without overriding onEmit, so the missing override shows only at run time, as an
// exception.
TEST(RListener, BaseIsAbstract) {
  struct Bare : signals::RListener {
    Bare() : RListener(host::Function([] {})) {}
  };
  auto l = host::make<Bare>();
  EXPECT_THROW(l->onEmit(Value()), host::errors::IllegalOperationError);
}

}  // namespace
