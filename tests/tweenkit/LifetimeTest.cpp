// Targets, tweens and callback owners released in every order, mid-tween and
// from inside callbacks: nothing reads freed memory (the sanitizer run checks
// it) and a target held only by its tween still reaches its end value.
#include <algorithm>
#include <array>

#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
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

using LifetimeTest = TweenTest;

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
