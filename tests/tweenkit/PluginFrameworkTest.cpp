// The plugin framework through real extended tweens: registration, records,
// rounding, kills, priority order and the plugin hooks.
#include "TweenTestSupport.h"
#include "com/tweenkit/ExtendedTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "com/tweenkit/plugins/AutoAlphaPlugin.h"
#include "com/tweenkit/plugins/TweenPlugin.h"

namespace tweentest {
namespace {

using com::tweenkit::BasicTween;
using com::tweenkit::ExtendedTween;
using com::tweenkit::core::PropTween;
using com::tweenkit::easing::Linear;
using com::tweenkit::plugins::AutoAlphaPlugin;
using com::tweenkit::plugins::TweenPlugin;

// A plugin of the default kind for the key "probe", with a priority and hooks
// chosen per class.
template <int Priority>
class Probe : public TweenPlugin {
 public:
  // The number is Priority + 10, which keeps the sign out of the name: -1, 0 and 5 give Probe9,
  // Probe10 and Probe15. Each instantiation has its own pair of statics, and the name comes first
  // because the info is built from it.
  static const host::ClassInfo& staticClassInfo() {
    static const std::string name = "tweentest::Probe" + std::to_string(Priority + 10);
    static const host::ClassInfo info(name, &TweenPlugin::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr, &host::makeInstance<Probe>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
  // The same offset forms the key, so Probe<5> answers to "probe15". The one overwrite entry is
  // that key.
  Probe() {
    propName = "probe" + std::to_string(Priority + 10);
    overwriteProps = {propName};
    priority = Priority;
  }
};

class PluginFrameworkTest : public TweenTest {
 protected:
  // The base constructor has already reset the library, so every test registers the extended
  // tween's plugins and the probes again.
  PluginFrameworkTest() {
    ExtendedTween::initExtendedClass();
    const host::ClassInfo* probes[] = {&Probe<0>::staticClassInfo(), &Probe<5>::staticClassInfo(),
                                       &Probe<-1>::staticClassInfo()};
    TweenPlugin::activate(probes);
  }
};

TEST_F(PluginFrameworkTest, TheExtendedTweenRegistersItsPlugins) {
  const char* names[] = {"autoAlpha",      "endArray",         "frame",        "removeTint",
                         "tint",           "visible",          "volume",       "bevelFilter",
                         "bezier",         "bezierThrough",    "blurFilter",   "colorMatrixFilter",
                         "colorTransform", "dropShadowFilter", "frameLabel",   "glowFilter",
                         "hexColors",      "roundProps",       "shortRotation"};
  const auto& registry = com::tweenkit::runtime().plugins;
  for (const char* name : names) EXPECT_EQ(registry.count(name), 1u) << name;
  // 19 names and 3 probes make 22. The loop finds a missing plugin; this count also finds one that
  // is registered but not listed.
  EXPECT_EQ(registry.size(), std::size(names) + 3);  // and the three probes
}

TEST_F(PluginFrameworkTest, AddTweenSkipsNullAndEqualEndsAndTakesTextAsAChange) {
  struct Case {
    host::Value end;
    double value;   // of "probe10" after the tween
    bool recorded;  // the plugin made a record of its own
  };
  // All cases start at 10. A number is an absolute end, so 25 gives 25, while text is added to the
  // start: "40" gives 10 + 40 = 50 and "-40" gives -30.
  const Case cases[] = {{host::Value(), 10, false}, {nullptr, 10, false}, {10, 10, false},
                        {"40", 50, true},           {"-40", -30, true},   {25, 25, true}};
  for (const Case& c : cases) {
    auto target = V({{"probe10", 10}});
    auto tween = ExtendedTween::to(target, 0.5, V({{"probe10", c.end}}));
    // Two frames of 0.25 seconds are the whole duration of 0.5, so the end value is due.
    clock.step(2);
    EXPECT_EQ(num(target, "probe10"), c.value) << c.end.toString();
    ASSERT_NE(tween->cachedPT1, nullptr);  // the plugin takes its key in every case
    EXPECT_TRUE(tween->cachedPT1->isPlugin);
  }
}

TEST_F(PluginFrameworkTest, RoundingGoesAwayFromZeroAtHalves) {
  struct Case {
    double end;
    double half;
  };
  // Halfway, 5 and -5 stand at 2.5 and -2.5 and must round to 3 and -3, while 0.4 and -0.4 round
  // to 0. A negative zero would pass too, since it compares equal to 0.
  for (const Case& c : {Case{5, 3}, Case{-5, -3}, Case{0.8, 0}, Case{-0.8, 0}}) {
    auto target = V({{"x", 0}, {"y", 0}});
    // The linear ease makes half the time half the change; another ease would give other values
    // after two frames. Both properties run to the same end, so the rounding list is the only
    // difference between them.
    ExtendedTween::to(target, 1,
                      V({{"x", c.end},
                         {"y", c.end},
                         {"roundProps", host::Array::of({"x"})},
                         {"ease", Linear::easeNoneFunction()}}));
    clock.step(2);
    EXPECT_EQ(num(target, "x"), c.half) << c.end;
    EXPECT_EQ(num(target, "y"), c.end * 0.5) << c.end;  // not listed: fractional
  }
}

TEST_F(PluginFrameworkTest, KillPropsShrinksTheOverwriteListAndTheRecords) {
  // Here the plugin is driven by hand. The tween serves only as the argument that onInitTween
  // needs, and it has a target of its own.
  auto plugin = host::make<AutoAlphaPlugin>();
  auto tween = ExtendedTween::to(V({{"alpha", 1}}), 1, V({{"x", 1}}));
  plugin->onInitTween(V({{"alpha", 1}}), 0, *tween);
  plugin->killProps(V({{"alpha", true}}));
  EXPECT_EQ(plugin->overwriteProps, (std::vector<std::string>{"visible"}));

  // Through a tween: killing "alpha" of an auto-alpha tween leaves a "_MULTIPLE_"
  // record whose plugin now controls "visible" alone.
  auto target = V({{"alpha", 1}, {"visible", true}});
  auto fade = ExtendedTween::to(target, 1, V({{"autoAlpha", 0}}));
  // The first frame initializes the tween, so there are records to kill from.
  clock.step();
  fade->killVars(V({{"alpha", true}}));
  EXPECT_EQ(fade->cachedPT1->name, "_MULTIPLE_");
  // Read after the kill, at 0.25 seconds. Four more frames pass the end at 1 second, where a fade
  // still in control would have brought alpha to 0.
  const double alpha = num(target, "alpha");
  clock.step(4);
  EXPECT_EQ(num(target, "alpha"), alpha);
}

TEST_F(PluginFrameworkTest, InitSortsRecordsByPriorityWithTheirLinks) {
  // The keys are given with priorities 0, 5, -1, so neither that order nor its reverse equals the
  // expected 5, 0, -1.
  auto target = V({{"probe10", 0}, {"probe15", 0}, {"probe9", 0}});
  auto tween = ExtendedTween::to(target, 1, V({{"probe10", 1}, {"probe15", 1}, {"probe9", 1}}));
  clock.step();
  std::vector<int32_t> priorities;
  PropTween* previous = nullptr;
  for (PropTween* pt = tween->cachedPT1.get(); pt; pt = pt->nextNode.get()) {
    // Sorting must mend the back links as well: the head has none, and each later record points to
    // the one before it.
    EXPECT_EQ(pt->prevNode, previous);
    priorities.push_back(pt->priority);
    previous = pt;
  }
  EXPECT_EQ(priorities, (std::vector<int32_t>{5, 0, -1}));
  // The probes set no hook of their own, so the event has nothing to report.
  EXPECT_FALSE(TweenPlugin::onTweenEvent("onInit", *tween));
}

TEST_F(PluginFrameworkTest, OnCompleteCallsEachPluginHookAndReportsActiveDisable) {
  auto target = V({{"probe10", 0}, {"probe15", 0}});
  auto tween = ExtendedTween::to(target, 1, V({{"probe10", 1}, {"probe15", 1}}));
  clock.step();
  std::vector<TweenPlugin*> plugins;
  for (PropTween* pt = tween->cachedPT1.get(); pt; pt = pt->nextNode.get()) {
    // The records are in priority order, so index 0 is the plugin of "probe15" and index 1 that of
    // "probe10", although the options name them the other way round.
    plugins.push_back(BasicTween::pluginOf(*pt));
  }
  ASSERT_EQ(plugins.size(), 2u);
  plugins[0]->onComplete = logger("first");
  plugins[1]->onComplete = logger("second");
  EXPECT_FALSE(TweenPlugin::onTweenEvent("onComplete", *tween));
  // The result depends on this flag and not on whether a hook ran: both hooks run in both calls,
  // but only the second call returns true.
  plugins[1]->activeDisable = true;
  EXPECT_TRUE(TweenPlugin::onTweenEvent("onComplete", *tween));
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first", "second"}));
  // The tween ends at the fourth frame overall and a fifth follows. Two more entries on top of
  // four show that completion is reported once and not again on later frames.
  clock.step(4);  // the tween's own completion reaches the hooks once more
  EXPECT_EQ(log.size(), 6u);
}

}  // namespace
}  // namespace tweentest
