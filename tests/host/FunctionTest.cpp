// Function identity, binding, typed parameters and padding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/Function.h"
#include "host/core/RuntimeErrors.h"

namespace {

using host::Function;
using host::make;
using host::Ref;
using host::Value;

// Derives from host::Object so that it can be passed in a Value and checked against a parameter's
// class.
struct Event : host::Object {
  std::string type = "added";
};
// Shares only the Object base with Event, so it cannot be converted to an Event parameter.
struct OtherEvent : host::Object {};

// The methods differ in their parameter lists to exercise binding, declared length and conversion.
// Most write to the log, which shows whether a call got through and with what values.
struct Listener : host::Object {
  std::vector<std::string> log;
  void onEvent(Event* e) { log.push_back("onEvent " + (e ? e->type : std::string("null"))); }
  // Reads the event without a null check, so callers must pass a real one.
  void onTwo(Event* e, const Value& data) { log.push_back(e->type + " " + data.toString()); }
  void onNone() { log.push_back("onNone"); }
  double twice(double d) const { return d * 2; }
  int sum(int a, uint32_t b, bool c, const std::string& s) {
    log.push_back(s);
    return a + static_cast<int>(b) + (c ? 100 : 0);
  }
};

// Two bound functions are equal when object and member match. It makes no difference whether the
// object came as a Ref or a raw pointer, or whether it is held weakly or strongly. Equal functions
// must also hash alike to work as keys.
TEST(Function, BoundMemberIdentityIsObjectAndMember) {
  Ref<Listener> a = make<Listener>();
  Ref<Listener> b = make<Listener>();
  Function f1(a, &Listener::onEvent);
  Function f2(a.get(), &Listener::onEvent);
  EXPECT_EQ(f1, f2);
  EXPECT_EQ(f1.hash(), f2.hash());
  EXPECT_EQ(f1, Function::strong(a, &Listener::onEvent));
  EXPECT_NE(f1, Function(b, &Listener::onEvent));
  EXPECT_NE(f1, Function(a, &Listener::onNone));
}

TEST(Function, LambdaIdentityIsFreshAndSharedByCopies) {
  auto body = [](double d) { return d + 1; };
  Function f(body);
  // The same lambda wrapped twice gives two identities, and only copying a Function keeps the
  // identity.
  Function g(body);
  Function copy = f;
  EXPECT_EQ(f, copy);
  EXPECT_NE(f, g);
  EXPECT_EQ(f(1).toNumber(), 2);
}

// Calling a function whose object has died returns undefined, unlike an empty Function, which
// throws.
TEST(Function, WeakBoundMemberDoesNotKeepObjectAndIsSkippedAfterDeath) {
  Ref<Listener> a = make<Listener>();
  host::Weak<Listener> weak = a;
  Function f(a, &Listener::onNone);
  f.call();
  EXPECT_EQ(a->log.size(), 1u);
  a.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(f.expired());
  EXPECT_TRUE(f.call().isUndefined());
}

TEST(Function, StrongBoundMemberKeepsObject) {
  host::Weak<Listener> weak;
  Function f;
  {
    Ref<Listener> a = make<Listener>();
    weak = a;
    // The strong binding is the only owner left once the block closes and a is gone.
    f = Function::strong(a, &Listener::onNone);
  }
  EXPECT_FALSE(weak.expired());
  f.call();
  EXPECT_EQ(weak.get()->log.size(), 1u);
  // Replacing the function drops that last reference, and the listener dies with it.
  f = Function();
  EXPECT_TRUE(weak.expired());
}

TEST(Function, DeclaredLengthFromSignature) {
  Ref<Listener> a = make<Listener>();
  EXPECT_EQ(Function(a, &Listener::onNone).length(), 0);
  EXPECT_EQ(Function(a, &Listener::onEvent).length(), 1);
  EXPECT_EQ(Function(a, &Listener::onTwo).length(), 2);
  EXPECT_EQ(Function([](const Value&, const Value&, const Value&) {}).length(), 3);
  // A span parameter receives the whole argument list, so such a function declares length 0 and
  // still accepts three arguments.
  Function rest([](std::span<const Value> args) { return static_cast<int>(args.size()); });
  EXPECT_EQ(rest.length(), 0);
  EXPECT_EQ(rest.call({1, 2, 3}).toInt32(), 3);
}

TEST(Function, TypedParametersConvertValues) {
  Ref<Listener> a = make<Listener>();
  Ref<Event> e = make<Event>();
  Function(a, &Listener::onEvent).call({e});
  // Null is a valid value for an object parameter and reaches the method as a null pointer.
  Function(a, &Listener::onEvent).call({nullptr});
  Function(a, &Listener::onTwo).call({e, "data"});
  EXPECT_EQ(a->log, (std::vector<std::string>{"onEvent added", "onEvent null", "added data"}));
  // Numbers, booleans and text convert as the runtime does.
  Value r = Function(a, &Listener::sum).call({"3", -1.0, 1, 42});
  // The text "3" becomes 3 and the number 1 becomes true, which adds 100. -1.0 wraps to 4294967295
  // as an unsigned value and turns back into -1 in the cast, so the sum is 102.
  EXPECT_EQ(r.toInt32(), 3 + static_cast<int>(4294967295u) + 100);
  EXPECT_EQ(a->log.back(), "42");
  EXPECT_EQ(Function(a, &Listener::twice).call({"2.5"}).toNumber(), 5);
}

TEST(Function, MismatchedObjectArgumentThrowsTypeError) {
  Ref<Listener> a = make<Listener>();
  Function f(a, &Listener::onEvent);
  try {
    f.call({make<OtherEvent>()});
    FAIL() << "no TypeError";
  } catch (const host::TypeError& err) {
    EXPECT_EQ(err.errorID(), host::runtime_errors::kTypeConversionId);
  }
  EXPECT_THROW(f.call({"text"}), host::TypeError);
  // Conversion fails before the method is entered, so nothing has been logged.
  EXPECT_TRUE(a->log.empty());
}

TEST(Function, CallNeedsExactCountAndPaddingIsExplicit) {
  Ref<Listener> a = make<Listener>();
  Ref<Event> e = make<Event>();
  Function two(a, &Listener::onTwo);
  // call() rejects too few arguments as well as too many, so a caller that cannot know the count
  // has to use callPadded().
  EXPECT_THROW(two.call({e}), host::ArgumentError);
  EXPECT_THROW(Function(a, &Listener::onNone).call({e}), host::ArgumentError);
  two.callPadded({e});                                   // data padded with null
  Function(a, &Listener::onNone).callPadded({e, 1, 2});  // extras dropped
  EXPECT_EQ(a->log, (std::vector<std::string>{"added null", "onNone"}));
}

TEST(Function, EmptyFunctionCallThrows) {
  Function none;
  EXPECT_FALSE(none);
  EXPECT_THROW(none.call(), host::TypeError);
  // A Function made from nullptr is the same as an empty one.
  EXPECT_EQ(none, Function(nullptr));
}

TEST(Function, FunctionsTravelInValues) {
  Ref<Listener> a = make<Listener>();
  Function f(a, &Listener::onNone);
  Value v = f;
  EXPECT_TRUE(v.isFunction());
  EXPECT_EQ(v.toFunction(), f);
  // Equality survives the trip through a Value: a separately bound function with the same object
  // and member still matches.
  EXPECT_EQ(v, Value(Function(a, &Listener::onNone)));
  // An empty Function is stored as null, not as a function value.
  EXPECT_TRUE(Value(Function()).isNull());
  // A Function parameter takes a Function or null.
  Function takes([](const Function& g) { return g ? g.call() : Value("none"); });
  EXPECT_EQ(takes.call({Function([] { return 5; })}).toInt32(), 5);
  EXPECT_EQ(takes.call({nullptr}).toString(), "none");
  // A number is not turned into a function and raises a TypeError.
  EXPECT_THROW(takes.call({3}), host::TypeError);
}

}  // namespace
