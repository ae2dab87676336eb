// Lifetimes of Ref, Weak and make.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/core/Error.h"
#include "host/core/Object.h"

namespace {

using host::make;
using host::Ref;
using host::Weak;

// Counts live objects across all the types derived from it, since they share the one static. The
// tests compare it with exact numbers, so each must leave it at 0 for the next.
struct Counted : host::Object {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};

struct Derived : Counted {
  int value = 7;
};

// Hands itself out from its constructor, strongly to a registry and weakly.
struct SelfRegistering : Counted {
  static inline std::vector<Ref<SelfRegistering>> registry;
  static inline Weak<SelfRegistering> last;
  SelfRegistering() {
    // Takes a reference while make is still constructing the object, so make must add its own to
    // this count, not overwrite it.
    registry.push_back(Ref<SelfRegistering>(this));
    last = this;
  }
};

// Hands out a Weak, then throws.
struct ThrowingAfterWeak : Counted {
  static inline Weak<ThrowingAfterWeak> escaped;
  ThrowingAfterWeak() {
    escaped = this;
    Ref<ThrowingAfterWeak> temporary(this);  // released before the throw
    throw std::runtime_error("constructor failed");
  }
};

// A destructor that hands out `this` must neither revive nor double-delete.
struct RefInDestructor : Counted {
  static inline Weak<RefInDestructor> madeInDestructor;
  ~RefInDestructor() override {
    Ref<RefInDestructor> self(this);
    madeInDestructor = this;
  }
};

TEST(Ref, LastRefDeletesAndWeakReadsNull) {
  Weak<Counted> weak;
  {
    Ref<Counted> a = make<Counted>();
    Ref<Counted> b = a;
    weak = a;
    // a and b count; the weak reference does not.
    EXPECT_EQ(a->refCount(), 2u);
    a.reset();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(weak.lock(), b);
  }
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(weak.get(), nullptr);
  EXPECT_FALSE(weak.lock());
}

TEST(Ref, UpcastDowncastAndIdentity) {
  Ref<Derived> d = make<Derived>();
  Ref<host::Object> o = d;
  EXPECT_EQ(o, d);
  EXPECT_EQ(host::refCast<Derived>(o)->value, 7);
  EXPECT_FALSE(host::refCast<SelfRegistering>(o));
  Ref<Counted> moved = std::move(d);
  EXPECT_FALSE(d);
  // The move empties d and passes its reference on, so the count stays at 2: o and moved.
  EXPECT_EQ(moved->refCount(), 2u);
}

TEST(Ref, NullDereferenceThrowsNullReference) {
  Ref<Derived> none;
  EXPECT_THROW(none->value++, host::TypeError);
}

TEST(Ref, ConstructorMayHandOutRefAndWeak) {
  Ref<SelfRegistering> made = make<SelfRegistering>();
  ASSERT_EQ(SelfRegistering::registry.size(), 1u);
  EXPECT_EQ(SelfRegistering::registry[0], made);
  EXPECT_EQ(made->refCount(), 2u);
  // Drops one of two references, leaving the registry's.
  made.reset();
  EXPECT_EQ(Counted::alive, 1);  // the registry keeps it
  EXPECT_TRUE(SelfRegistering::last.lock());
  SelfRegistering::registry.clear();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(SelfRegistering::last.expired());
  // The static outlives the test, so it is reset to let go of what it still holds for the dead
  // object.
  SelfRegistering::last.reset();
}

TEST(Ref, ThrowingConstructorLeavesNullWeakAndNoObject) {
  EXPECT_THROW(make<ThrowingAfterWeak>(), std::runtime_error);
  // The Counted base was fully built before the throw, so its destructor runs and takes the count
  // back to 0.
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(ThrowingAfterWeak::escaped.expired());
  ThrowingAfterWeak::escaped.reset();  // frees the shared weak record (asan checks the leak)
}

TEST(Ref, DestructorHandingOutThisIsSafe) {
  Weak<RefInDestructor> weak;
  {
    Ref<RefInDestructor> r = make<RefInDestructor>();
    weak = r;
  }
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(RefInDestructor::madeInDestructor.expired());
  RefInDestructor::madeInDestructor.reset();
}

TEST(Ref, WeakFirstMadeInDestructorReadsNull) {
  // Unlike the test above, no Weak exists before the destructor runs, so the first one is made for
  // an object already dying. The result goes through a pointer to the test's own variable because
  // the object is gone by the time it is checked.
  struct Probe : Counted {
    bool* sawNull;
    explicit Probe(bool* s) : sawNull(s) {}
    ~Probe() override { *sawNull = Weak<Probe>(this).get() == nullptr; }
  };
  bool sawNull = false;
  // The returned Ref is dropped at once, so the destructor runs within this statement.
  make<Probe>(&sawNull);
  EXPECT_TRUE(sawNull);
}

TEST(Weak, CopiesAndComparisonFollowTheObject) {
  Ref<Derived> d = make<Derived>();
  Weak<Derived> w1(d);
  // Copied from Weak<Derived> to Weak<Counted>; it must follow the same object and read null with
  // the others.
  Weak<Counted> w2 = w1;
  Weak<Derived> w3 = w1;
  EXPECT_EQ(w1, w3);
  EXPECT_EQ(w2.get(), d.get());
  d.reset();
  EXPECT_EQ(w2.get(), nullptr);
  EXPECT_EQ(w1, w3);  // still the same (dead) object
}

}  // namespace
