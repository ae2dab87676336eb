// Targets, tweens and callback owners released in every order, mid-tween and
// from inside callbacks: nothing reads freed memory (the sanitizer run checks
// it) and a target held only by its tween still reaches its end value.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "host/core/ClassInfo.h"
#include "host/display/Shape.h"

namespace tweentest {
namespace {

using com::tweenkit::BasicTween;
using com::tweenkit::ExtendedTween;

// Owns the callbacks of a tween through bound members (held weakly).
class Owner : public host::Object {
 public:
  void onUpdate() { ++updates; }
  void onComplete() { ++completes; }
  int updates = 0;
  int completes = 0;
};

// Three numbers; writing `a` first calls the hook (a setter that reaches back into the tweens).
class Hooked : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("tweentest::Hooked", &host::Object::staticClassInfo(),
                                      host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                        t.add("a", &Hooked::a, &Hooked::setA);
                                        t.add("b", &Hooked::b, &Hooked::setB);
                                        t.add("c", &Hooked::c, &Hooked::setC);
                                      });
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
  double a() const { return mA; }
  double b() const { return mB; }
  double c() const { return mC; }
  void setA(double v) {
    mA = v;
    if (hook) std::exchange(hook, nullptr)();
  }
  void setB(double v) { mB = v; }
  void setC(double v) { mC = v; }
  std::function<void()> hook;

 private:
  double mA = 0, mB = 0, mC = 0;
};

using LifetimeTest = TweenTest;

TEST_F(LifetimeTest, RecordsLetGoOfByASetterWhileTheyAreWritten) {
  // The records run a, b, c (the reverse of the keys); the hook runs while `a` is written.
  struct Case {
    const char* what;
    std::function<void(ExtendedTween&)> hook;
    double b, c;  // after the first frame (a is 25)
  };
  const Case cases[] = {
      {"the next record killed",
       [](ExtendedTween& t) { t.killProperties(std::vector<std::string>{"b"}); }, 0, 25},
      {"the record being written killed",
       [](ExtendedTween& t) { t.killProperties(std::vector<std::string>{"a"}); }, 25, 25},
      // Each record killed keeps its link on: the walk goes on through all three.
      {"every record killed",
       [](ExtendedTween& t) {
         t.killProperties(std::vector<std::string>{"a", "b", "c"});
       },
       25, 25},
      {"the tween invalidated", [](ExtendedTween& t) { t.invalidate(); }, 25, 25},
      {"the tween built again",
       [](ExtendedTween& t) {
         t.updateTo(V({{"c", 50}}));
       },
       25, 25},
      {"the tween killed", [](ExtendedTween& t) { t.kill(); }, 25, 25},
  };
  for (const Case& c : cases) {
    com::tweenkit::resetForTests();
    auto target = host::make<Hooked>();
    host::Weak<ExtendedTween> watch;
    {
      auto tween =
          ExtendedTween::to(target, 1,
                            V({{"c", 100},
                               {"b", 100},
                               {"a", 100},
                               {"ease", com::tweenkit::easing::Linear::easeNoneFunction()}}));
      watch = host::Weak<ExtendedTween>(tween);
      target->hook = [&c, &watch] { c.hook(*watch.get()); };
    }
    clock.step();
    EXPECT_EQ(target->a(), 25) << c.what;
    EXPECT_EQ(target->b(), c.b) << c.what;
    EXPECT_EQ(target->c(), c.c) << c.what;
    clock.step(4);  // later frames write what is left, from records that are all still valid
  }
}

TEST_F(LifetimeTest, BlocksOfKilledTweensServeNewOnes) {
  auto first = V({{"x", 0}, {"y", 0}});
  for (int round = 0; round < 3; ++round) {
    // Killed halfway and let go of: their blocks come back for the next round's tweens.
    std::vector<host::Weak<BasicTween>> watches;
    for (int i = 0; i < 50; ++i) {
      watches.emplace_back(BasicTween::to(first, 1, V({{"x", 10}, {"y", 20}, {"overwrite", 0}})));
    }
    clock.step(2);
    BasicTween::killTweensOf(first);
    clock.step(60);
    for (const auto& watch : watches) EXPECT_TRUE(watch.expired());
    const double x = num(first, "x");

    auto next = V({{"x", 0}, {"y", 0}});
    auto tween = BasicTween::to(next, 1, V({{"x", 8}, {"y", 4}}));
    clock.step(2);
    tween->kill();
    tween->restart();  // a killed tween runs again from its own start
    clock.step(4);
    EXPECT_EQ(num(next, "x"), 8);
    EXPECT_EQ(num(next, "y"), 4);
    EXPECT_EQ(num(first, "x"), x);  // nothing writes the first target any more
  }
}

TEST_F(LifetimeTest, TargetTweenAndCallbackOwnerReleasedInEveryOrder) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    com::tweenkit::resetForTests();
    host::Ref<host::display::Shape> target = host::make<host::display::Shape>();
    host::Weak<host::display::Shape> watch(target);
    host::Ref<Owner> owner = host::make<Owner>();
    host::Ref<ExtendedTween> tween =
        ExtendedTween::to(target, 1,
                          V({{"x", 100},
                             {"onUpdate", host::Function(owner, &Owner::onUpdate)},
                             {"onComplete", host::Function(owner, &Owner::onComplete)},
                             {"onUpdateListener", host::Function(owner, &Owner::onUpdate)}}));
    clock.step();
    for (int step : order) {
      if (step == 0) target = nullptr;
      if (step == 1) tween = nullptr;
      if (step == 2) owner = nullptr;
      clock.step();
    }
    ASSERT_FALSE(watch.expired());  // still held by its tween's records and list
    clock.step(2);
    EXPECT_EQ(watch.get()->x(), 100);
    clock.step(60);  // the purge lets go of the finished tween and its target
    EXPECT_TRUE(watch.expired()) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(LifetimeTest, CallbacksThatKillTheirOwnTweensOrEverything) {
  auto target = V({{"x", 0}});
  host::Weak<BasicTween> watch;
  {
    auto tween = BasicTween::to(
        target, 1,
        V({{"x", 10}, {"onUpdate", host::Function([&] { BasicTween::killTweensOf(target); })}}));
    watch = host::Weak<BasicTween>(tween);
  }
  clock.step();  // the tween kills itself while it renders: the walk still holds it
  EXPECT_TRUE(watch.expired());

  auto a = V({{"x", 0}});
  auto b = V({{"x", 0}});
  BasicTween::to(a, 1,
                 V({{"x", 1}, {"onUpdate", host::Function([] { ExtendedTween::killAll(); })}}));
  BasicTween::to(b, 1, V({{"x", 1}, {"onComplete", logger("b")}}));
  clock.step(8);
  EXPECT_TRUE(log.empty());
}

TEST_F(LifetimeTest, AConstructorRenderThatThrowsLeavesNoTraceBehind) {
  auto target = V({{"x", 0}});
  auto thrower = host::Function([]() { throw host::Error("from a callback"); });
  EXPECT_THROW(BasicTween::to(target, 0, V({{"x", 1}, {"onComplete", thrower}})), host::Error);
  EXPECT_TRUE(BasicTween::masterListOf(target).empty());
  EXPECT_EQ(num(target, "x"), 1);
  clock.step(3);  // the roots hold nothing freed
  BasicTween::to(target, 0.25, V({{"x", 2}}));
  clock.step(2);
  EXPECT_EQ(num(target, "x"), 2);
}

TEST_F(LifetimeTest, ADisposedNativeTargetIsWrittenHarmlessly) {
  auto shape = host::make<host::display::Shape>();
  ExtendedTween::to(shape, 0.5, V({{"x", 8}, {"alpha", 0}}));
  clock.step();
  shape = nullptr;
  clock.step(3);
  com::tweenkit::resetForTests();
}

}  // namespace
}  // namespace tweentest
