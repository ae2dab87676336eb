/*
 * Pins down how a movie's play head behaves: how time becomes frames, when labels and COMPLETE are
 * announced, where play stops, and how layers switch, tween and restart their displays. Movies are
 * built from short JSON texts and mostly advanced by hand in steps of 1/30 second, one frame each;
 * two tests go through the engine's juggler instead. A Recorder attached after creation collects
 * announcements, and tests empty it between phases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/Juggler.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/core/Error.h"
#include "reel/display/Movie.h"
#include "reel/display/MovieFixtures.h"
#include "support/EngineOnGpu.h"

namespace {

using host::Function;
using host::Ref;
using reel::display::Movie;
using reeltest::libraryOf;
using reeltest::simpleMovie;

// Records what a movie announces.
struct Recorder {
  // Both listeners capture this and are never disconnected, so a recorder must stay at its address
  // and outlive any further play of the movie.
  explicit Recorder(Movie& movie) {
    movie.labelPassed()->connect(
        Function([this](const host::Value& v) { labels.push_back(v.toString()); }));
    movie.addEventListener(engine::events::Event::COMPLETE, Function([this] { ++completes; }));
  }
  // Returns the labels so far and empties the list, so each check sees just what was announced
  // since the previous one.
  std::vector<std::string> take() { return std::exchange(labels, {}); }
  std::vector<std::string> labels;
  int completes = 0;
};

// Gives a rectangle a form that gtest can compare and print in one go.
std::vector<double> rectOf(const host::geom::Rectangle& r) { return {r.x, r.y, r.width, r.height}; }

// These labels are not in the JSON; filling the labels adds them to the movie's first and last
// frames.
const std::string kFirst = Movie::FIRST_FRAME;
const std::string kLast = Movie::LAST_FRAME;

class MovieOnJuggler : public testsupport::EngineOnGpuTest {};

TEST_F(MovieOnJuggler, LoopHoldsTheLastFrameUntilTheTenthAndThenWraps) {
  auto lib = libraryOf("[" + simpleMovie("m", 30, {{1, "a"}, {2, "b"}, {3, "c"}}) + "]");
  Ref<Movie> movie = lib->createMovie("m");
  Recorder rec(*movie);
  engine->juggler()->add(movie);
  double played = 0;
  // Turns absolute times into the steps the juggler wants; t must not go backwards between calls.
  auto advanceTo = [&](double t) {
    engine->juggler()->advanceTime(t - played);
    played = t;
  };
  advanceTo(0.9);
  EXPECT_EQ(movie->frame(), 27);
  rec.take();
  int completes = rec.completes;
  // Thirty frames last 1.0 second, yet frame 29 stays up beyond that. COMPLETE fires on each
  // advance that ends in this hold, not once per loop.
  for (double t : {0.97, 1.0, 1.04, 1.08}) {
    advanceTo(t);
    EXPECT_EQ(movie->frame(), 29) << t;
    EXPECT_EQ(rec.completes, ++completes) << t;
  }
  rec.take();
  // At 1.1 the play time wraps by the whole duration, leaving 0.1 second, which is frame 3. The
  // overshoot is kept, so the labels of frames 0 to 3 are announced and COMPLETE is not.
  advanceTo(1.1);
  EXPECT_EQ(movie->frame(), 3);
  EXPECT_EQ(rec.take(), (std::vector<std::string>{kFirst, "a", "b", "c"}));
  EXPECT_EQ(rec.completes, completes);
}

TEST_F(MovieOnJuggler, AMovieLeavingTheStageLeavesTheJuggler) {
  auto lib = libraryOf("[" + simpleMovie("m", 10) + "]");
  Ref<Movie> movie = lib->createMovie("m");
  engine->stage()->addChild(movie);
  engine->juggler()->add(movie);
  // Makes sure the juggler held the movie, so that its absence below is due to leaving the stage.
  ASSERT_TRUE(engine->juggler()->contains(movie));
  movie->removeFromParent();
  EXPECT_FALSE(engine->juggler()->contains(movie));
}

TEST(Movie, LabelListenerJumpCutsTheRemainingLabels) {
  auto lib =
      libraryOf("[" + simpleMovie("m", 20, {{3, "x"}, {4, "jump"}, {5, "y"}, {10, "ten"}}) + "]");
  // Frame 4 carries a second label on another layer.
  Ref<Movie> movie = lib->createMovie("m");
  Recorder rec(*movie);
  // Jumps from inside an announcement. The labels still due from the running advance are dropped,
  // so "y" on frame 5 never appears, and the target's own label follows.
  movie->labelPassed()->connect(Function([&](const host::Value& v) {
    if (v.toString() == "jump") movie->goTo(10);
  }));
  movie->advanceTime(6.5 / 30);  // passes frames 1 to 6
  EXPECT_EQ(rec.take(), (std::vector<std::string>{"x", "jump", "ten"}));
  EXPECT_EQ(movie->frame(), 10);
  // The jump set the play time to the start of frame 10; the 2.5 frames left over from the
  // interrupted advance are not added.
  movie->advanceTime(0.5 / 30);  // play time 10/30 + 0.5/30: still frame 10
  EXPECT_EQ(movie->frame(), 10);
  EXPECT_TRUE(rec.take().empty());
}

TEST(Movie, JumpsAndZeroAdvancesAnnounceTheirFrame) {
  auto lib = libraryOf("[" + simpleMovie("m", 10, {{2, "two"}}) + "]");
  Ref<Movie> movie = lib->createMovie("m");
  Recorder rec(*movie);
  movie->goTo(2);
  // Jumping to the frame the movie is already on still announces its label.
  movie->goTo("two");
  EXPECT_EQ(rec.take(), (std::vector<std::string>{"two", "two"}));
  movie->advanceTime(0.4 / 30);
  EXPECT_TRUE(rec.take().empty());
  // A zero advance acts like a jump to the current frame: it announces again and drops the 0.4
  // frame already played. Without that, the 0.9 below would make 3.3 frames in place of 2.9 and
  // reach frame 3.
  movie->advanceTime(0);
  EXPECT_EQ(rec.take(), (std::vector<std::string>{"two"}));
  movie->advanceTime(0.9 / 30);  // from the snapped start of frame 2
  EXPECT_EQ(movie->frame(), 2);
}

TEST(Movie, PlayToWrapsAndStops) {
  auto lib = libraryOf("[" + simpleMovie("m", 10) + "]");
  Ref<Movie> movie = lib->createMovie("m");
  movie->goTo(7);
  movie->playTo(2);
  EXPECT_TRUE(movie->isPlaying());
  // The play time passes the end by up to a tenth of a second before it wraps, so frame 9
  // is held a few advances.
  std::vector<int> frames;
  // The count is a bound in case the movie never stops. The wrap comes after about six advances,
  // at 13 frames of play time.
  for (int i = 0; i < 10 && movie->isPlaying(); ++i) {
    movie->advanceTime(1.0 / 30);
    if (frames.empty() || frames.back() != movie->frame()) frames.push_back(movie->frame());
  }
  // Thirteen frames less the ten of the duration would be frame 3, but the stop frame 2 lies on
  // the way, so the movie halts there.
  EXPECT_EQ(frames, (std::vector<int>{8, 9, 2}));
  EXPECT_FALSE(movie->isPlaying());
  movie->advanceTime(1);
  EXPECT_EQ(movie->frame(), 2);
}

TEST(Movie, StopFrameStaysSetAfterStopping) {
  auto lib = libraryOf("[" + simpleMovie("m", 10) + "]");
  Ref<Movie> movie = lib->createMovie("m");
  // Asking to play to the current frame stops at once instead of going round the loop.
  movie->goTo(5).playTo(5);
  EXPECT_FALSE(movie->isPlaying());
  Recorder rec(*movie);
  movie->goTo(0).playOnce();
  // Nine steps reach the last frame; the others show that a stopped movie neither moves nor
  // repeats COMPLETE.
  for (int i = 0; i < 15; ++i) movie->advanceTime(1.0 / 30);
  EXPECT_EQ(movie->frame(), 9);
  EXPECT_FALSE(movie->isPlaying());
  EXPECT_EQ(rec.completes, 1);
  // play keeps the stop frame, and the movie already stands on it, so it stays stopped. loop
  // clears the stop frame and gets it going.
  movie->play();
  EXPECT_FALSE(movie->isPlaying());
  movie->loop();
  EXPECT_TRUE(movie->isPlaying());
}

TEST(Movie, ErrorsLeaveTheMovieAsItWas) {
  auto lib = libraryOf("[" + simpleMovie("m", 12, {{1, "one"}}) + "]");
  Ref<Movie> movie = lib->createMovie("m");
  // Sets up a frame and a stop frame that each failing call below must leave alone.
  movie->goTo(3).stopAt(4);
  const struct {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[&] { movie->goTo("nowhere"); }, "No such label 'nowhere'"},
      {[&] { movie->stopAt("nowhere"); }, "No such label 'nowhere'"},
      {[&] { movie->goTo(3.5); }, "Movie position must be an int frame or String label"},
      {[&] { movie->playTo(true); }, "Movie position must be an int frame or String label"},
      {[&] { movie->goTo(4294967296.0); }, "Movie position must be an int frame or String label"},
      {[&] { movie->goTo(12); }, "Invalid frame [frame=12 validRange=0-11]"},
      {[&] { movie->goTo(-1); }, "Invalid frame [frame=-1 validRange=0-11]"},
      {[&] { movie->advanceTime(-0.5); }, "Invalid time [dt=-0.5]"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error: " << c.text;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.message(), c.text);
    }
    EXPECT_EQ(movie->frame(), 3);
  }
  EXPECT_TRUE(movie->isPlaying());
  // One step reaches the stop frame set before the loop.
  movie->advanceTime(1.0 / 30);
  EXPECT_EQ(movie->frame(), 4);
  EXPECT_FALSE(movie->isPlaying());  // the stop frame survived the failed calls
  EXPECT_EQ(movie->getFrameForLabel("one"), 1);
  EXPECT_EQ(movie->getFrameForLabel(kLast), 11);
  EXPECT_FALSE(movie->hasLabel("nowhere"));
}

TEST(Movie, ConstructionFailsForMissingFramesAndSymbols) {
  // Creating a movie puts it on frame 0. With no frames the last valid index is -1, hence the
  // odd-looking range "0--1".
  const struct {
    std::string movie;
    const char* text;
  } cases[] = {
      {R"({"id": "m", "layers": []})", "Invalid frame [frame=0 validRange=0--1]"},
      {R"({"id": "m", "layers": [{"name": "l", "keyframes": [{"index": 0, "duration": 0}]}]})",
       "Invalid frame [frame=0 validRange=0--1]"},
      {R"({"id": "m", "layers": [{"name": "l", "keyframes": [{"index": 0, "duration": 2,
          "ref": "ghost"}]}]})",
       "No such id 'ghost'"},
  };
  for (const auto& c : cases) {
    // Building the library succeeds even with the unknown symbol; the failure belongs to
    // createMovie.
    auto lib = libraryOf("[" + c.movie + "]");
    try {
      lib->createMovie("m");
      ADD_FAILURE() << c.movie;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.message(), c.text);
    }
  }
  // The second layer gives the movie three frames, so frame 0 is valid here and the error comes
  // from the layer without keyframes.
  auto noKeyframes = libraryOf(R"([{"id": "m", "layers": [{"name": "l", "keyframes": []},
      {"name": "k", "keyframes": [{"index": 0, "duration": 3}]}]}])");
  EXPECT_THROW(noKeyframes->createMovie("m"), host::RangeError);
}

TEST(Movie, AThrowingLabelListenerLeavesTheMovieUsable) {
  auto lib = libraryOf("[" + simpleMovie("m", 10, {{2, "boom"}}) + "]");
  Ref<Movie> movie = lib->createMovie("m");
  bool armed = true;
  movie->labelPassed()->connect(Function([&](const host::Value& v) {
    if (armed && v.toString() == "boom") throw host::Error("listener failed");
  }));
  // The listener's error reaches the caller of goTo. The movie must still leave its announcing
  // state, or the next jump would merely be queued.
  EXPECT_THROW(movie->goTo(2), host::Error);
  armed = false;
  movie->goTo(5);  // not swallowed as a pending frame
  EXPECT_EQ(movie->frame(), 5);
}

// Keyframe values: a tweened run from frame 10 to 20 with x 0 → 100.
TEST(Movie, TweenedValuesFollowTheEase) {
  // Frame 15 is halfway through the run, t = 0.5. Ease 0 is linear, giving 50; ease 1 uses t
  // squared, giving 25; ease -1 mirrors that, 1 - 0.25, giving 75; ease 0.5 lies midway between 50
  // and 25, at 37.5.
  const std::pair<double, double> cases[] = {{0, 50}, {1, 25}, {-1, 75}, {0.5, 37.5}};
  for (auto [ease, x] : cases) {
    auto lib = libraryOf(R"([{"id": "m", "layers": [{"name": "l", "keyframes": [
        {"index": 0, "duration": 10, "ref": "box"},
        {"index": 10, "duration": 10, "ref": "box", "loc": [0, 4], "pivot": [1, 1], "ease": )" +
                         host::numberToString(ease) + R"(, "alpha": 0},
        {"index": 20, "duration": 5, "ref": "box", "loc": [100, 8], "pivot": [9, 9],
         "alpha": 1}]}]}])");
    Ref<Movie> movie = lib->createMovie("m");
    movie->goTo(15);
    // Successive keyframes with the same symbol share one display, so this pointer is still the
    // shown box at frame 20.
    auto box = movie->getChildAt(0);
    EXPECT_DOUBLE_EQ(box->x(), x) << ease;
    EXPECT_EQ(box->pivotX(), 1) << ease;  // pivots jump
    movie->goTo(20);
    EXPECT_EQ(box->pivotX(), 9);
    EXPECT_EQ(box->x(), 100);
  }
}

TEST(Movie, LayerDisplaysAreSharedHiddenAndEmptyWhereTheyShouldBe) {
  auto lib = libraryOf(R"([{"id": "m", "layers": [
      {"name": "a", "keyframes": [{"index": 0, "duration": 2, "ref": "box"},
                                  {"index": 2, "duration": 2, "ref": "box", "loc": [5, 0]},
                                  {"index": 4, "duration": 2},
                                  {"index": 6, "duration": 2, "ref": "box"}]},
      {"name": "short", "keyframes": [{"index": 0, "duration": 3, "ref": "red"}]},
      {"name": "none", "keyframes": [{"index": 0, "duration": 10, "label": "x"}]}]}])",
                       {{"box", 0xFF0000}, {"red", 0x00FF00}});
  Ref<Movie> movie = lib->createMovie("m");
  // box (kf 0-1 shared), empty sprite, box, red, the empty layer's sprite.
  ASSERT_EQ(movie->numChildren(), 5);
  // Children are ordered by layer, then by keyframe. The empty keyframe breaks the run of boxes,
  // so the box at frame 6 is a new display.
  auto first = movie->getChildAt(0), empty = movie->getChildAt(1), last = movie->getChildAt(2);
  auto red = movie->getChildAt(3);
  EXPECT_EQ(first->name(), "a");
  EXPECT_TRUE(first->visible());
  EXPECT_FALSE(empty->visible());
  // A change of keyframe within a shared run moves the same box.
  movie->goTo(2);
  EXPECT_EQ(first->x(), 5);
  EXPECT_TRUE(red->visible());
  movie->goTo(3);
  // Frame 3 is halfway between keyframes 2 and 4, so x has gone from 5 half the way to 0.
  EXPECT_EQ(first->x(), 2.5);    // tweened toward the empty keyframe's x of 0
  EXPECT_FALSE(red->visible());  // its layer has 3 frames
  movie->goTo(4);
  EXPECT_TRUE(empty->visible());
  // The layer's name moves to whichever display is shown, and the previous one loses it, so a
  // lookup by name finds the current display.
  EXPECT_EQ(empty->name(), "a");
  EXPECT_EQ(first->name(), "");
  EXPECT_FALSE(first->visible());
  movie->goTo(6);
  EXPECT_TRUE(last->visible());
  // Going backwards must also undo the end of the short layer, so red shows again.
  movie->goTo(1);  // back: the layers start over
  EXPECT_EQ(movie->frame(), 1);
  EXPECT_TRUE(red->visible());
  EXPECT_TRUE(first->visible());
  EXPECT_FALSE(last->visible());
}

TEST(Movie, NestedMovieRestartsWheneverItsLayerSwitchesToIt) {
  auto lib = libraryOf("[" + simpleMovie("inner", 10) + R"(, {"id": "outer", "layers": [
      {"name": "l", "keyframes": [{"index": 0, "duration": 3, "ref": "inner"},
                                  {"index": 3, "duration": 3, "ref": "box"},
                                  {"index": 6, "duration": 4, "ref": "inner"}]}]}])");
  Ref<Movie> outer = lib->createMovie("outer");
  auto first = host::refCast<Movie>(outer->getChildAt(0));
  // Index 1 is the box between them. The two "inner" runs are not adjacent, so each has its own
  // instance.
  auto second = host::refCast<Movie>(outer->getChildAt(2));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  outer->advanceTime(1.0 / 30);  // shown from the start: no skip
  outer->advanceTime(1.0 / 30);
  EXPECT_EQ(first->frame(), 2);
  // Moves the hidden movie off frame 0, so that the reset on the switch can be seen.
  second->goTo(7);
  outer->goTo(6);
  EXPECT_EQ(second->frame(), 0);
  // The first advance after a switch moves the outer movie to 7 but leaves the newly shown one at
  // 0; the next advance takes it to 1.
  outer->advanceTime(1.0 / 30);
  EXPECT_EQ(outer->frame(), 7);
  EXPECT_EQ(second->frame(), 0);
  outer->advanceTime(1.0 / 30);
  EXPECT_EQ(second->frame(), 1);
  EXPECT_EQ(first->frame(), 2);  // hidden displays stand still
  outer->goTo(0);                // the layer switches back: restart, one advance skipped
  EXPECT_EQ(first->frame(), 0);
  outer->advanceTime(1.0 / 30);
  EXPECT_EQ(first->frame(), 0);
}

TEST(Movie, OneFrameMovieNeverCompletesButItsChildrenPlay) {
  auto lib = libraryOf("[" + simpleMovie("inner", 10) + R"(, {"id": "one", "layers": [
      {"name": "l", "keyframes": [{"index": 0, "duration": 1, "ref": "inner"}]}]}])");
  Ref<Movie> movie = lib->createMovie("one");
  Recorder rec(*movie);
  auto inner = host::refCast<Movie>(movie->getChildAt(0));
  // With one frame, each advance ends on the last frame, yet COMPLETE is not sent. The child still
  // gains a frame per step.
  for (int i = 0; i < 4; ++i) movie->advanceTime(1.0 / 30);
  EXPECT_EQ(movie->frame(), 0);
  EXPECT_EQ(rec.completes, 0);
  EXPECT_EQ(inner->frame(), 4);
  // Holds the movie's own play head while its children go on; stop halts the children too.
  movie->playChildrenOnly();
  movie->advanceTime(1.0 / 30);
  EXPECT_EQ(inner->frame(), 5);
  movie->stop();
  movie->advanceTime(1.0 / 30);
  EXPECT_EQ(inner->frame(), 5);
}

TEST(Movie, BoundsOfShownSymbolsOrTheOrigin) {
  auto lib = libraryOf(R"([{"id": "m", "layers": [
      {"name": "a", "keyframes": [{"index": 0, "duration": 1, "ref": "box", "loc": [5, 5]},
                                  {"index": 1, "duration": 1}]},
      {"name": "b", "keyframes": [{"index": 0, "duration": 2, "ref": "box", "loc": [20, -5]}]}]},
      {"id": "blank", "layers": [{"name": "a", "keyframes": [{"index": 0, "duration": 2}]}]}])");
  Ref<Movie> movie = lib->createMovie("m");
  auto root = host::make<engine::display::Sprite>();
  root->addChild(movie);
  movie->setX(100);
  host::geom::Rectangle b = movie->getBounds(root.get());
  // The boxes cover x 5 to 15 and y 5 to 15, and x 20 to 30 and y -5 to 5. Their union starts at
  // (5, -5) and is 25 by 20, then moves right by the movie's x of 100.
  EXPECT_EQ(rectOf(b), (std::vector<double>{105, -5, 25, 20}));
  movie->goTo(1);  // layer a's empty keyframe adds nothing
  EXPECT_EQ(rectOf(movie->getBounds(root.get())), (std::vector<double>{120, -5, 10, 10}));
  Ref<Movie> blank = lib->createMovie("blank");
  root->addChild(blank);
  blank->setX(7);
  blank->setY(9);
  // Starts with other values to show that the passed rectangle is overwritten. A movie showing no
  // symbol reports an empty rectangle at its own position, here (7, 9).
  host::geom::Rectangle out(1, 2, 3, 4);
  blank->getBounds(root.get(), &out);
  EXPECT_EQ(rectOf(out), (std::vector<double>{7, 9, 0, 0}));
}

}  // namespace
