#include "host/utils/DroppedValues.h"

#include <gtest/gtest.h>

#include "host/core/Array.h"
#include "host/core/PlainObject.h"

namespace host::utils {
namespace {

// A map R holding a list L that holds R and a list K holding itself, made as a read can give
// it back; weak handles to the three.
struct DroppedCycle {
  Value value;
  Weak<Object> weak[3];

  DroppedCycle() {
    auto r = make<PlainObject>();
    auto l = make<Array>();
    auto k = make<Array>();
    r->set("l", Value(l));
    l->push(Value(r));
    l->push(Value(k));
    k->push(Value(k));
    value = Value(r);
    weak[0] = Weak<Object>(r);
    weak[1] = Weak<Object>(l);
    weak[2] = Weak<Object>(k);
  }
};

// Dropped by its holder, the value's lists and maps that nothing else reaches go; whatever an
// outside holder reaches stays whole, and goes with a later drop once that holder lets go.
TEST(DroppedValuesTest, AValueHoldingItselfGoesOnceNothingElseReachesIt) {
  struct Case {
    const char* name;
    int outside;  // the object someone else holds: -1 none, 0 R, 1 L, 2 K
    bool freed[3];
  } cases[] = {
      {"nothing else holds it", -1, {true, true, true}},
      {"the list holding itself is held", 2, {true, true, false}},
      {"a list on the cycle is held", 1, {false, false, false}},
      {"the map is held", 0, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DroppedValues dropped;
    Ref<Object> outside;
    {
      DroppedCycle cycle;
      if (c.outside >= 0) outside = cycle.weak[c.outside].lock();
      dropped.drop(cycle.value);
      cycle.value = Value();
      for (int i = 0; i < 3; ++i) EXPECT_EQ(cycle.weak[i].expired(), c.freed[i]) << i;
      EXPECT_EQ(dropped.waiting(), c.outside >= 0 ? 1u : 0u);
      if (c.outside == 1) {
        // The kept value is whole: L still holds R and K, R still holds L.
        const auto list = refCast<Array>(outside);
        ASSERT_EQ(list->length(), 2u);
        EXPECT_EQ(list->at(0).as<PlainObject>()->get("l").objectPointer(), list.get());
      }
      outside = nullptr;
      dropped.drop(Value());  // any later drop tries again
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(cycle.weak[i].expired()) << i;
      EXPECT_EQ(dropped.waiting(), 0u);
    }
  }
}

// Values without a cycle are never kept, held elsewhere or not; what waits is let go of when the
// dropped values go.
TEST(DroppedValuesTest, OnlyCyclesWaitAndTheyGoWithTheDroppedValues) {
  auto held = Array::of({1, 2});
  DroppedCycle cycle;
  Ref<Object> outside = cycle.weak[2].lock();
  {
    DroppedValues dropped;
    dropped.drop(Value(held));
    dropped.drop(Value(make<PlainObject>()));
    EXPECT_EQ(dropped.waiting(), 0u);
    EXPECT_EQ(held->length(), 2u);
    dropped.drop(cycle.value);
    cycle.value = Value();
    EXPECT_EQ(dropped.waiting(), 1u);
  }
  EXPECT_EQ(refCast<Array>(outside)->length(), 0u);
  outside = nullptr;
  for (const Weak<Object>& weak : cycle.weak) EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace host::utils
