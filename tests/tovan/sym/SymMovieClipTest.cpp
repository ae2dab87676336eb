// Movie clips built from package symbols, stepped by their package's driver on the virtual
// clock. The packages run at 60 ticks a second on the 30-frame host: one tick per host frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymFixture.h"
#include "assetgen/ParticleConfig.h"
#include "engine/text/TextField.h"
#include "host/core/Error.h"
#include "host/core/Trace.h"
#include "tovan/engine/sym/SymUpdateManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymParticleSyetem.h"

namespace symtest {
namespace {

using host::Value;
using tovan::engine::sym::display::SymMovieClip;
using tovan::engine::sym::display::SymParticleSyetem;

// A ten-frame clip moving one image right by 10 points a frame; frame 4 fires "@hit",
// frames 5 to 8 are "lbl"; it holds a child clip that is not shown.
constexpr const char* kPackage = R"({
  "mc": {
    "mc_ten": {
      "frames": [
        [["img_red","img",0,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",10,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",20,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",30,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",40,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",50,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",60,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",70,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",80,0,1,1,0,0,1,"a",0,"normal"]],
        [["img_red","img",90,0,1,1,0,0,1,"a",0,"normal"]]
      ],
      "labels": [["lbl",5,8],["far",2,40]],
      "frameEvents": {"4": "@hit"},
      "objCount": {"img_red": ["img", 1], "mc_child": ["mc", 1]},
      "loop": true
    },
    "mc_child": {
      "frames": [[], [], []], "labels": [], "objCount": {}, "loop": true
    },
    "mc_pool": {
      "frames": [
        [["img_red","img",1,0,2,2,270,0,1,"first",0,"add"],
         ["img_red","img",2,0,1,1,0,0,0.5,"second",1,"normal"],
         ["s9_box","s9",0,0,5,5,0,0,1,"box",0,40,20,"screen"],
         ["","text",0,0,9,9,0,0,1,"label",0,50,20,"Verdana",255,10,"left",false,true,"one","normal"]],
        [["img_red","img",3,0,1,1,0,0,1,"second",1,"normal"],
         ["","text",0,0,9,9,0,0,1,"label",0,50,20,"Verdana",255,10,"left",false,true,"\r","normal"]]
      ],
      "labels": [],
      "objCount": {"img_red": ["img", 2], "s9_box": ["s9", 1], "": ["text", 1]},
      "loop": true
    },
    "mc_bad": {
      "frames": [[], [["img_red","img",0,0,1,1,0,0,1,"a",3,"normal"]]],
      "labels": [], "objCount": {"img_red": ["img", 1]}, "loop": true
    },
    "mc_empty": {"frames": [], "labels": [], "objCount": {}, "loop": true}
  },
  "img": {"img_red": [0, 0]},
  "s9": {"s9_box": [10, 10, 10, 10]}
})";

// Every test gets its own package, built from kPackage, and steps it by hand with frames(). The
// package has to outlive the stepping, because its update manager is what advances the clips.
class SymClipTest : public SymTest {
 protected:
  // ASSERT failures in the base SetUp only return from that function, so the check for a fatal
  // failure keeps the package from being built on a fixture that is not ready.
  void SetUp() override {
    SymTest::SetUp();
    if (HasFatalFailure()) return;
    // The rate of 60 replaces load's default of 24. At 24 ticks a second, ten host frames would
    // give only 8 ticks, and the tests that expect a new clip frame after each host frame would
    // fail.
    sym = load(kPackage, 60);
  }
  void TearDown() override {
    // The package goes before the base class purges the assets. Passing false leaves the asset
    // manager to that purge. The pointer may be null here, since some tests release the package
    // themselves and SetUp can return early.
    if (sym) sym->dispose(false);
    sym = nullptr;
    SymTest::TearDown();
  }
  // Puts the clip under the root because a clip off the stage does not advance. The clip is
  // returned at frame -1 with no children; the first tick shows frame 0.
  Ref<SymMovieClip> shown(const char* name) {
    auto clip = sym->createMovieClip(name);
    root->addChild(clip);
    return clip;
  }
  // In "mc_ten" the image stands at 10 times the frame number, so this tells which frame is really
  // on display, independently of currentFrame(). The child is not checked for null, so a frame
  // must have been shown before the call.
  double imageX(SymMovieClip& clip) { return clip.getChildByName("a")->x(); }
  Ref<Sym> sym;
};

TEST_F(SymClipTest, APlayingClipDroppedWithoutDisposeGoesAndLetsItsPackageGo) {
  // A weak reference observes the clip without keeping it alive. The inner block limits the life
  // of the only strong reference that the test itself holds.
  host::Weak<SymMovieClip> clip;
  {
    auto playing = shown("mc_ten");
    clip = playing;
    frames(2);
    ASSERT_GT(playing->currentFrame(), 0);
    ASSERT_GT(sym->symUpdateManager()->numAnimations(), 0u);
    // The root also owns the clip as its child. Without this removal the clip would survive the
    // end of the block and the check below would say nothing about the driver.
    playing->removeFromParent();
  }
  EXPECT_EQ(clip.get(), nullptr) << "the driver does not keep a clip alive";
  // The count is read only after further ticks, so the driver may drop its entry for the dead clip
  // while stepping rather than at the moment the clip goes.
  frames(2);
  EXPECT_EQ(sym->symUpdateManager()->numAnimations(), 0u);
  host::Weak<Sym> package(sym);
  // The fixture's member is the last strong reference the test knows of, so clearing it must
  // destroy the package. TearDown then finds null and skips its dispose.
  sym = nullptr;
  EXPECT_EQ(package.get(), nullptr);
}

TEST_F(SymClipTest, LoopsReportingCompletionOneTickAfterTheEnd) {
  auto clip = shown("mc_ten");
  std::vector<int> completions;
  // Completion is reported in two ways, through this single function, which receives the clip, and
  // through the "complete" event counted below. Recording the frame number shows when the call
  // happens relative to the wrap.
  clip->setCompleteFunction(host::Function(
      [&completions](SymMovieClip* c) { completions.push_back(c->currentFrame()); }));
  int events = 0;
  clip->addEventListener("complete", host::Function([&events] { ++events; }));
  EXPECT_TRUE(clip->isPlay());
  EXPECT_EQ(clip->currentFrame(), -1);
  EXPECT_EQ(clip->numChildren(), 0) << "nothing shown before the first tick";
  // The first tick moves from -1 to frame 0 with the image at 0, and the tenth reaches frame 9
  // with the image at 90. Showing the end frame does not yet count as completion; that takes the
  // eleventh tick.
  for (int f = 0; f < 10; ++f) {
    frames();
    EXPECT_EQ(clip->currentFrame(), f);
    EXPECT_EQ(imageX(*clip), f * 10);
  }
  EXPECT_TRUE(completions.empty());
  frames();
  EXPECT_EQ(completions, std::vector<int>{9}) << "called before the wrap";
  EXPECT_EQ(events, 1);
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_TRUE(clip->isPlay());
}

TEST_F(SymClipTest, AClipThatDoesNotLoopStopsOnItsEndFrame) {
  auto clip = shown("mc_ten");
  clip->setLoop(false);
  int events = 0;
  clip->addEventListener("complete", host::Function([&events] { ++events; }));
  // Ten ticks lead from -1 to frame 9, and the eleventh finds the end of the range, reports
  // completion once and stops the clip instead of wrapping.
  frames(11);
  EXPECT_FALSE(clip->isPlay());
  EXPECT_EQ(clip->currentFrame(), 9);
  EXPECT_EQ(events, 1);
  // A stopped clip is taken out of the driver, which is why the three further host frames add no
  // second event.
  EXPECT_FALSE(sym->symUpdateManager()->contains(clip.get()));
  frames(3);
  EXPECT_EQ(events, 1);
  // play() at the end frame only moves the frame number back to 0, so number and picture disagree
  // until the next tick. That tick goes on to frame 1, and frame 0 is not drawn on this replay.
  clip->play();
  EXPECT_EQ(clip->currentFrame(), 0) << "play at the end frame takes the start frame";
  EXPECT_EQ(imageX(*clip), 90) << "without showing it";
  frames();
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(SymClipTest, JumpsByLabelAndFrame) {
  auto clip = shown("mc_ten");
  // The pool follows the order of "objCount", so index 0 holds "img_red" and index 1 holds
  // "mc_child". No frame places the child clip, so it cannot be found among the children and has
  // to be taken from the pool.
  Ref<SymMovieClip> child(dynamic_cast<SymMovieClip*>(clip->displayObjects()[1].second[0].get()));
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->isPlay());
  std::vector<int> hits;
  clip->addEventListener("@hit", host::Function([&] { hits.push_back(clip->currentFrame()); }));
  // A jump to a label also narrows the playing range to that label, here 5 to 8, and shows its
  // first frame at once without waiting for a tick.
  clip->gotoAndStop(Value("lbl"));
  EXPECT_EQ(clip->currentFrame(), 5);
  EXPECT_EQ(imageX(*clip), 50);
  EXPECT_EQ(clip->currentLabel(), "lbl");
  EXPECT_EQ(clip->startFrame(), 5);
  EXPECT_EQ(clip->endFrame(), 8);
  EXPECT_FALSE(clip->isPlay());
  EXPECT_FALSE(child->isPlay()) << "every pooled clip stops too";
  // play() keeps the range set by the label, so from frame 5 four ticks give 6, 7, 8 and then 5
  // again, not 9.
  clip->play();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    frames();
    seen.push_back(clip->currentFrame());
  }
  EXPECT_EQ(seen, (std::vector<int>{6, 7, 8, 5}));
  EXPECT_FALSE(child->isPlay()) << "only play(true) restarts the pool's clips";

  // A numeric jump sets the range from that frame to the last one, 3 to 9. The current label is
  // left as it was, although frame 3 lies outside "lbl".
  clip->gotoAndPlay(Value(3));
  EXPECT_EQ(clip->startFrame(), 3);
  EXPECT_EQ(clip->endFrame(), 9);
  EXPECT_EQ(clip->currentLabel(), "lbl");
  // This tick goes from 3 to 4 and fires "@hit" for the first time; the label loop above stayed
  // within 5 to 8 and did not touch frame 4.
  frames();
  EXPECT_EQ(hits, std::vector<int>{4});
  clip->gotoAndStop(Value(4));
  EXPECT_EQ(hits, (std::vector<int>{4, 4})) << "a frame event also fires on a jump";
  clip->play(true);
  EXPECT_TRUE(child->isPlay());
  EXPECT_EQ(child->currentFrame(), 0);
  EXPECT_TRUE(clip->hasLabel("lbl"));
  EXPECT_EQ(clip->labels(), (std::vector<std::string>{"lbl", "far"}));
}

TEST_F(SymClipTest, RefusesJumpsOutOfRangeBeforeChanging) {
  auto clip = shown("mc_ten");
  clip->gotoAndStop(Value(6));
  // The cases are one past the last frame, a negative frame, an unknown label, and a known label
  // whose end, 40, lies beyond the ten frames. After each one the state must still be that of the
  // jump to 6, with the range 6 to 9.
  for (Value bad : {Value(10), Value(-1), Value("nowhere"), Value("far")}) {
    EXPECT_THROW(clip->gotoAndStop(bad), host::Error) << bad.toString();
    EXPECT_EQ(clip->currentFrame(), 6);
    EXPECT_EQ(clip->startFrame(), 6);
    EXPECT_EQ(clip->endFrame(), 9);
    EXPECT_EQ(clip->numChildren(), 1);
  }
  EXPECT_THROW(clip->setCurrentFrame(10), host::RangeError);
  EXPECT_EQ(imageX(*clip), 60);
  // The range setters clamp where the jumps throw: 100 becomes 9, -3 becomes 0 and 20 becomes 9.
  clip->setEndFrame(100);
  EXPECT_EQ(clip->endFrame(), 9);
  clip->setStartFrame(-3);
  EXPECT_EQ(clip->startFrame(), 0);
  clip->setStartFrame(20);
  EXPECT_EQ(clip->startFrame(), 9);
}

TEST_F(SymClipTest, AJumpInACompletionListenerIsAppliedTwice) {
  auto clip = shown("mc_ten");
  int hits = 0;
  clip->addEventListener("@hit", host::Function([&hits] { ++hits; }));
  // The listener runs inside the tick that completes the range. Its jump makes 4 the start frame
  // and shows it; when the listener returns, the interrupted tick still wraps to the start frame,
  // now 4, and shows it again.
  clip->addEventListener("complete", host::Function([&] { clip->gotoAndPlay(Value(4)); }));
  // Starting at 8 makes the range 8 to 9, so the end is reached after two ticks.
  clip->gotoAndPlay(Value(8));
  hits = 0;
  frames(2);  // frame 9, then the end of the range
  EXPECT_EQ(clip->currentFrame(), 4);
  EXPECT_EQ(hits, 2) << "the jump and then the wrap both show frame 4";
}

TEST_F(SymClipTest, FramesPlacePooledObjectsWithoutDisposingThem) {
  auto clip = shown("mc_pool");
  // Shows frame 0 of "mc_pool". The number after an instance name picks the pool member: "first"
  // is member 0 of "img_red" and "second" is member 1.
  frames();
  ASSERT_EQ(clip->numChildren(), 4);
  auto first = clip->getChildAt(0);
  EXPECT_EQ(first->name(), "first");
  EXPECT_DOUBLE_EQ(first->skewX(), 270 * SymMovieClip::ANGLE_TO_RADIAN) << "not reduced";
  EXPECT_EQ(first->scaleX(), 2);
  EXPECT_EQ(first->blendMode(), "add");
  EXPECT_EQ(clip->getChildAt(1)->alpha(), 0.5);
  auto box = clip->getChildAt(2);
  // The size comes from the 40 and 20 in the record, while the 5, 5 in its scale columns is
  // ignored. The text record's 9, 9 is ignored in the same way.
  EXPECT_EQ(box->width(), 40);
  EXPECT_EQ(box->height(), 20);
  EXPECT_EQ(box->scaleX(), 1) << "no scale for nine-slice records";
  auto label = clip->getTextField("label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "one");
  EXPECT_EQ(label->scaleX(), 1);
  EXPECT_TRUE(label->bold());

  // Showing a frame rebuilds the child list from its records, so a child that no record names does
  // not survive the next frame change.
  auto byHand = host::make<engine::display::Sprite>();
  clip->addChild(byHand);
  frames();
  ASSERT_EQ(clip->numChildren(), 2);
  EXPECT_EQ(clip->getChildAt(0)->name(), "second");
  EXPECT_EQ(first->parent(), nullptr) << "detached, not disposed";
  EXPECT_EQ(byHand->parent(), nullptr) << "a child added by hand is dropped";
  EXPECT_EQ(label->text(), "one") << "a carriage return keeps the text";
  // The clip has two frames, so the third tick wraps to frame 0. The same object as before must
  // come back, placed again at x 1, rather than a new one.
  frames();
  EXPECT_EQ(clip->getChildAt(0), first);
  EXPECT_EQ(first->x(), 1);

  clip->setColor(0x00FF00);
  // Walks the pool rather than the child list, so members that happen to be detached would be
  // checked too. The cast passes over members that are not images, such as the text field.
  for (const auto& [symbol, members] : clip->displayObjects()) {
    for (const auto& m : members) {
      if (auto* image = dynamic_cast<engine::display::Image*>(m.get())) {
        EXPECT_EQ(image->color(), 0x00FF00u);
      }
    }
  }
}

TEST_F(SymClipTest, CompleteListenersAndDisposal) {
  auto clip = shown("mc_ten");
  host::Function listener([] {});
  // Added and removed again before any tick, so only the completion function set below is left to
  // hear the end of the range.
  clip->addEventListener("complete", listener);
  clip->removeEventListener("complete", listener);
  int calls = 0;
  clip->setCompleteFunction(host::Function([&calls](SymMovieClip*) { ++calls; }));
  frames(11);
  EXPECT_EQ(calls, 1);

  // The second call must be harmless. After disposal the clip is out of the driver, and play()
  // throws a TypeError instead of registering it again.
  clip->dispose();
  clip->dispose();
  EXPECT_FALSE(sym->symUpdateManager()->contains(clip.get()));
  EXPECT_THROW(clip->play(), host::TypeError);

  // The reverse order of disposal: the package goes first while the clip still plays, and the
  // clip's own dispose must cope with a driver that is gone.
  auto other = shown("mc_ten");
  sym->dispose(false);
  EXPECT_NO_THROW(other->dispose()) << "a clip outlives its package's driver";
  sym = nullptr;
}

TEST_F(SymClipTest, BadClipsAreRefusedOrNeverPlay) {
  // The fault sits in frame 1 while frame 0 is empty, so an error from the create call proves that
  // all placements are checked at build time and not when a frame is first shown.
  try {
    sym->createMovieClip("mc_bad");
    FAIL() << "built";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(),
              "SymMovieClip: \"mc_bad\" frame 1 places instance 3 of \"img_red\", which the "
              "clip's pool does not hold");
  }
  // Capturing has to begin before the clip is made, or the warning would be missed.
  host::TraceCapture traces;
  auto empty = shown("mc_empty");
  EXPECT_EQ(traces.lines(),
            std::vector<std::string>{"SymMovieClip: \"mc_empty\" has no frames; it never plays"});
  EXPECT_FALSE(empty->isPlay());
  // An explicit play() must not register a clip without frames; the driver count below stays at 0
  // and the frame number at -1.
  empty->play();
  frames(3);
  EXPECT_EQ(empty->currentFrame(), -1);
  EXPECT_EQ(sym->symUpdateManager()->numAnimations(), 0u);
}

TEST_F(SymClipTest, ClipsOffTheStageStandStill) {
  auto clip = sym->createMovieClip("mc_ten");
  // Five host frames pass without effect. Once the clip is on the stage, two ticks take it from -1
  // to 1, so the time spent off the stage is not caught up.
  frames(5);
  EXPECT_EQ(clip->currentFrame(), -1);
  root->addChild(clip);
  frames(2);
  EXPECT_EQ(clip->currentFrame(), 1);
  clip->removeFromParent();
  frames(2);
  EXPECT_EQ(clip->currentFrame(), 1);
}

// A package with one particle symbol: 1.5 s of emission, particles living 2 s.
std::string particlePackage() {
  assetgen::ParticleConfig config;
  // At 24 ticks a second the 1.5 s of emission last 36 ticks. Particles live longer than that, so
  // some can still be there when emission ends.
  config.maxParticles = 50;
  config.lifespan = 2;
  config.duration = 1.5;
  config.speed = 50;
  nlohmann::ordered_json doc = assetgen::emptySymbolData();
  // The record is a two-element list: the emitter configuration as text, then the name of the
  // texture.
  doc["particle"]["particle_spark"] = {assetgen::writeParticleConfig(config), "img_red"};
  return doc.dump();
}

TEST_F(SymTest, ParticlesAdvanceByTicksOnlyOnTheStage) {
  auto sym = load(particlePackage(), 24);
  auto shownSystem = sym->createParticle("particle_spark");
  auto hidden = sym->createParticle("particle_spark");
  EXPECT_EQ(shownSystem->classLink, "particle_spark");
  root->addChild(shownSystem);
  EXPECT_TRUE(shownSystem->isPlay());
  // Systems register with the driver when they are created, on the stage or not. Being on the
  // stage decides only whether a tick advances them.
  EXPECT_EQ(sym->symUpdateManager()->numAnimations(), 2u);
  frames(30);  // 24 ticks of 1/24 s
  EXPECT_GT(shownSystem->configParticle()->numParticles(), 0);
  EXPECT_TRUE(shownSystem->configParticle()->isEmitting());
  EXPECT_EQ(hidden->configParticle()->numParticles(), 0) << "registered but off the stage";
  frames(15);  // 36 ticks: the 1.5 s of emission are over
  EXPECT_FALSE(shownSystem->configParticle()->isEmitting());
  // The end of emission does not unregister the system, as the particles already out still have to
  // be moved.
  EXPECT_TRUE(sym->symUpdateManager()->contains(shownSystem.get()));
  // Moves the emitter inside the system and not the display object, so emitterX changes to 30
  // while x stays 0.
  shownSystem->setPostion(30, 40);
  EXPECT_EQ(shownSystem->configParticle()->emitterX(), 30);
  EXPECT_EQ(shownSystem->x(), 0);
  const int left = shownSystem->configParticle()->numParticles();
  shownSystem->stop();
  frames(5);
  EXPECT_EQ(shownSystem->configParticle()->numParticles(), left) << "stop freezes";
  // Passing true also removes the live particles that a plain stop() leaves frozen in place.
  shownSystem->stop(true);
  EXPECT_EQ(shownSystem->configParticle()->numParticles(), 0);
  shownSystem->dispose();
  shownSystem->dispose();
  EXPECT_THROW(shownSystem->start(), host::TypeError);
  hidden->dispose();
  EXPECT_EQ(sym->symUpdateManager()->numAnimations(), 0u);
}

}  // namespace
}  // namespace symtest
