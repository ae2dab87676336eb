/*
 * Drives clips through time by hand or through a juggler and checks which frame, texture, time,
 * sounds and completion events result. A frame covers a span from its start time to its start plus
 * its duration, and a time exactly on a boundary still belongs to the earlier frame. Tests with
 * sound count the mixer's playing channels, a state shared by the whole process, which is why the
 * fixture resets it after each test. Most tests use 4 frames per second, where frames start at 0,
 * 0.25, 0.5 and 0.75 and the sums stay exact in binary.
 */
#include "engine/display/MovieClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../textures/FakeTexture.h"
#include "DisplayTestSupport.h"
#include "engine/animation/Juggler.h"
#include "engine/events/Event.h"
#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"
#include "host/media/SoundChannel.h"
#include "host/media/SoundMixer.h"
#include "support/VirtualClock.h"
#include "support/WavData.h"

namespace engine::display {
namespace {

using host::media::Sound;
using host::media::SoundMixer;
using host::media::SoundTransform;
using texturetest::FakeTexture;

class MovieClipTest : public displaytest::EngineTest {
 protected:
  // The mixer is reset while the fixture's virtual clock still exists, since members are destroyed
  // after TearDown, and before the base class takes down its own part.
  void TearDown() override {
    SoundMixer::resetForTests();
    EngineTest::TearDown();
  }

  // Widths run 10, 11, 12 and so on, so a clip that wrongly resized itself to a later texture
  // would be noticed. Zero gives the empty list needed by the error test.
  static std::vector<host::Ref<textures::Texture>> textures(int n) {
    std::vector<host::Ref<textures::Texture>> list;
    for (int i = 0; i < n; ++i) list.push_back(host::make<FakeTexture>(10 + i, 10));
    return list;
  }
  // Half a second long. The tests never move the virtual clock, so a started sound stays among the
  // playing channels until it is stopped.
  static host::Ref<Sound> sound() {
    auto s = host::make<Sound>();
    s->loadCompressedData(testsupport::makeWavMs(500));
    return s;
  }
  static size_t soundsPlaying() { return SoundMixer::playingChannels().size(); }
  // Listens for "complete", noting the frame and time it arrives with.
  void recordCompletion(MovieClip& clip) {
    // The listener holds the clip by plain reference, so it does not keep the clip alive. Frame
    // and time are read while the event is being dispatched, which shows where the clip stood at
    // that moment rather than after the advance.
    clip.addEventListener(events::Event::COMPLETE, host::Function([this, &clip] {
                            completions.push_back(std::to_string(clip.currentFrame()) + "@" +
                                                  std::to_string(clip.currentTime()));
                          }));
  }

  testsupport::VirtualClock clock;  // the sounds' clock
  std::vector<std::string> completions;
};

TEST_F(MovieClipTest, FramesFollowTheirDurations) {
  auto list = textures(4);
  auto clip = host::make<MovieClip>(list, 12);
  // Each frame lasts 1/12, about 0.083. Time 0.1 falls in frame 1, and 0.3 falls in frame 3, which
  // starts at 0.25; frame 2 is passed over within the second step.
  EXPECT_DOUBLE_EQ(clip->totalTime(), 4.0 / 12);
  EXPECT_EQ(clip->texture(), list[0].get());
  EXPECT_DOUBLE_EQ(clip->width(), 10);

  auto juggler = host::make<animation::Juggler>();
  juggler->add(clip);
  juggler->advanceTime(0.1);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->texture(), list[1].get());
  juggler->advanceTime(0.2);
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_EQ(clip->texture(), list[3].get());
  EXPECT_DOUBLE_EQ(clip->width(), 10);  // the size stays that of the first texture
}

TEST_F(MovieClipTest, ANonLoopingClipCompletesOnceAtTheExactEnd) {
  auto clip = host::make<MovieClip>(textures(4), 4);
  clip->setLoop(false);
  recordCompletion(*clip);
  // Two halves reach the total of 1.0 exactly. Completion must be reported on arriving at the end,
  // not on the first step past it.
  clip->advanceTime(0.5);
  clip->advanceTime(0.5);
  EXPECT_EQ(completions, std::vector<std::string>{"3@" + std::to_string(1.0)});
  EXPECT_TRUE(clip->isComplete());
  EXPECT_FALSE(clip->isPlaying());
  // At the end, more time changes nothing: no second event, and the time does not run past 1.0.
  clip->advanceTime(0.5);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_DOUBLE_EQ(clip->currentTime(), 1.0);

  clip->setLoop(true);  // starts over at the next advance
  // The restart begins from zero, so 0.3 lies in frame 1, which spans 0.25 to 0.5.
  clip->advanceTime(0.3);
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(MovieClipTest, LoopingWithoutAListenerWrapsSilently) {
  auto clip = host::make<MovieClip>(textures(4), 4);
  // One whole round is taken off: 1.5 - 1.0 = 0.5. That is the boundary between frames 1 and 2,
  // and the earlier one is shown.
  clip->advanceTime(1.5);
  EXPECT_DOUBLE_EQ(clip->currentTime(), 0.5);
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(MovieClipTest, LoopingWithAListenerStopsAtEachEndToDispatch) {
  auto clip = host::make<MovieClip>(textures(4), 4);
  recordCompletion(*clip);
  // 2.5 seconds pass the end twice and leave 0.5. Both events must see frame 3 at time 1.0, so the
  // clip has to halt at the end, dispatch, and then spend the rest of the time.
  clip->advanceTime(2.5);
  EXPECT_EQ(completions,
            (std::vector<std::string>{"3@" + std::to_string(1.0), "3@" + std::to_string(1.0)}));
  EXPECT_DOUBLE_EQ(clip->currentTime(), 0.5);
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(MovieClipTest, NothingMovesWithoutTimeOrWhilePaused) {
  auto clip = host::make<MovieClip>(textures(4), 4);
  // Zero, negative, NaN and infinite steps are ignored outright. An infinite step would otherwise
  // never be used up by a looping clip, and NaN would spoil the time for good.
  for (double step : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
    clip->advanceTime(step);
    EXPECT_DOUBLE_EQ(clip->currentTime(), 0) << step;
  }
  clip->pause();
  clip->advanceTime(0.5);
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_FALSE(clip->isPlaying());
  clip->play();
  clip->advanceTime(0.5);
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(MovieClipTest, AddingFramesShiftsTheStartTimes) {
  auto list = textures(2);
  auto clip = host::make<MovieClip>(list, 12);
  auto extra = host::make<FakeTexture>(5, 5);
  clip->addFrame(extra);
  EXPECT_EQ(clip->numFrames(), 3);
  EXPECT_DOUBLE_EQ(clip->getFrameDuration(2), 1.0 / 12);
  EXPECT_EQ(clip->getFrameTexture(2).get(), extra.get());

  clip->advanceTime(0.1);  // frame 1
  // The spans become 0 to 0.5, then 0.5 to 0.583, 0.583 to 0.667 and 0.667 to 0.75. Time 0.1 now
  // lies in the inserted frame, yet the number is not recalculated.
  clip->addFrameAt(0, extra, nullptr, 0.5);
  EXPECT_DOUBLE_EQ(clip->totalTime(), 0.5 + 3.0 / 12);
  EXPECT_EQ(clip->currentFrame(), 1);  // number and time stay; the frame behind them changed
  EXPECT_DOUBLE_EQ(clip->currentTime(), 0.1);
  clip->advanceTime(0.45);  // 0.55: inside the first of the shifted frames
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->texture(), list[1].get());  // redrawn only when the frame number changes
  clip->advanceTime(0.15);                    // 0.7: the last frame
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_EQ(clip->texture(), extra.get());
}

TEST_F(MovieClipTest, RemovingTheShownFrameMovesToTheNewLastFrame) {
  auto list = textures(4);
  auto clip = host::make<MovieClip>(list, 4);
  clip->advanceTime(0.9);  // frame 3
  // Frame 2 becomes the last one, and the time moves back to its start, 0.5, since 0.9 lies beyond
  // the new total of 0.75.
  clip->removeFrameAt(3);
  EXPECT_EQ(clip->currentFrame(), 2);
  EXPECT_DOUBLE_EQ(clip->currentTime(), 0.5);
  EXPECT_EQ(clip->texture(), list[2].get());
  // 0.5 + 0.5 = 1.0 wraps at 0.75 to 0.25, the boundary that still belongs to frame 0.
  clip->advanceTime(0.5);  // and the clip plays on
  EXPECT_EQ(clip->currentFrame(), 0);

  clip->removeFrameAt(0);  // an earlier frame: the number stays
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_EQ(clip->getFrameTexture(0).get(), list[1].get());
}

TEST_F(MovieClipTest, ErrorsCarryTheirExactTexts) {
  // ADD_FAILURE records the failure without throwing, so it is not swallowed by the catch below.
  auto expectError = [](auto&& action, const std::string& text) {
    try {
      action();
      ADD_FAILURE() << "no error for " << text;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.message(), text);
    }
  };
  expectError([] { host::make<MovieClip>(textures(0)); }, "Empty texture array");
  expectError([] { host::make<MovieClip>(textures(1), 0); }, "Invalid fps: 0");
  expectError([] { host::make<MovieClip>(textures(1), -2.5); }, "Invalid fps: -2.5");

  auto single = host::make<MovieClip>(textures(1));
  EXPECT_THROW(single->removeFrameAt(0), host::errors::IllegalOperationError);
  // Run a second time for the text; the first refusal left the single frame in place.
  expectError([&] { single->removeFrameAt(0); }, "Movie clip must not be empty");
  expectError([&] { single->setFps(0); }, "Invalid fps: 0");
  EXPECT_DOUBLE_EQ(single->fps(), 12);

  auto clip = host::make<MovieClip>(textures(3));
  clip->advanceTime(0.1);
  // Three frames make 0 to 2 the valid ids. addFrameAt is tried with 4 because its argument is an
  // insertion position, not an existing frame.
  const std::function<void()> badIds[] = {
      [&] { clip->getFrameTexture(3); },          [&] { clip->getFrameTexture(-1); },
      [&] { clip->setFrameTexture(3, nullptr); }, [&] { clip->getFrameSound(3); },
      [&] { clip->setFrameSound(-1, nullptr); },  [&] { clip->getFrameDuration(3); },
      [&] { clip->setFrameDuration(3, 1); },      [&] { clip->addFrameAt(4, nullptr); },
      [&] { clip->addFrameAt(-1, nullptr); },     [&] { clip->removeFrameAt(3); },
      [&] { clip->setCurrentFrame(3); },          [&] { clip->setCurrentFrame(-1); },
  };
  for (const auto& action : badIds) expectError(action, "Invalid frame id");
  EXPECT_EQ(clip->currentFrame(), 1);  // nothing changed on the way
  EXPECT_DOUBLE_EQ(clip->currentTime(), 0.1);
  EXPECT_EQ(clip->numFrames(), 3);
}

TEST_F(MovieClipTest, ChangingTheSpeedScalesEveryDuration) {
  auto clip = host::make<MovieClip>(textures(4), 12);
  clip->setFrameDuration(2, 0.5);
  // Frame 2 runs from 0.167 to 0.667, and the total is 0.75. Doubling the speed halves every span
  // and the current time together, so 0.15 still lies in frame 2, now 0.083 to 0.333.
  clip->advanceTime(0.3);  // into frame 2
  const double total = clip->totalTime();
  clip->setFps(24);
  EXPECT_DOUBLE_EQ(clip->fps(), 24);
  EXPECT_DOUBLE_EQ(clip->totalTime(), total / 2);
  EXPECT_DOUBLE_EQ(clip->currentTime(), 0.15);
  EXPECT_DOUBLE_EQ(clip->getFrameDuration(2), 0.25);
  EXPECT_EQ(clip->currentFrame(), 2);
  // New frames use the duration of the new speed, while the custom 0.5 was scaled to 0.25 instead
  // of being reset.
  clip->addFrame(host::make<FakeTexture>(1, 1));
  EXPECT_DOUBLE_EQ(clip->getFrameDuration(4), 1.0 / 24);
}

TEST_F(MovieClipTest, EveryFrameReachedPlaysItsSound) {
  auto clip = host::make<MovieClip>(textures(4), 4);
  clip->setLoop(false);
  clip->setSoundTransform(host::make<SoundTransform>(0.5));
  for (int i = 1; i < 4; ++i) clip->setFrameSound(i, sound());
  clip->advanceTime(0.6);  // frames 1 and 2 in one step
  EXPECT_EQ(soundsPlaying(), 2u);
  clip->advanceTime(1.0);  // frame 3, and again as the walk ends there
  EXPECT_EQ(soundsPlaying(), 4u);
  for (const auto& channel : SoundMixer::playingChannels()) {
    EXPECT_DOUBLE_EQ(channel->soundTransform()->volume(), 0.5);
  }

  // The channels are emptied first, so that a count of zero afterwards speaks for muting alone.
  // Both the jump to frame 1 and the advance from 0.25 to 0.55 reach frames that have a sound.
  SoundMixer::stopAll();
  clip->setMuted(true);
  clip->setCurrentFrame(1);
  clip->advanceTime(0.3);
  EXPECT_EQ(soundsPlaying(), 0u);
}

TEST_F(MovieClipTest, JumpingPlaysTheFrameSoundAtFullVolume) {
  auto list = textures(3);
  auto clip = host::make<MovieClip>(list, 4);
  clip->setSoundTransform(host::make<SoundTransform>(0.2));
  clip->setFrameSound(0, sound());
  clip->setFrameSound(2, sound());
  // A jump starts the sound without passing the clip's transform, so the volume is 1.0 and not
  // 0.2. Sounds reached by advancing do get the transform.
  clip->setCurrentFrame(2);
  EXPECT_DOUBLE_EQ(clip->currentTime(), 0.5);
  EXPECT_EQ(clip->texture(), list[2].get());
  ASSERT_EQ(soundsPlaying(), 1u);
  EXPECT_DOUBLE_EQ(SoundMixer::playingChannels()[0]->soundTransform()->volume(), 1.0);

  // Stopping goes through the same jump, to frame 0, and so starts that frame's sound: two are
  // playing afterwards.
  clip->stop();
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_DOUBLE_EQ(clip->currentTime(), 0);
  EXPECT_EQ(clip->texture(), list[0].get());
  EXPECT_FALSE(clip->isPlaying());
  EXPECT_EQ(soundsPlaying(), 2u);
}

TEST_F(MovieClipTest, FramesAddedWhilePlayingAreReached) {
  auto list = textures(2);
  auto clip = host::make<MovieClip>(list, 4);
  clip->setLoop(false);
  recordCompletion(*clip);
  // The old end would be 0.5. The added frame extends it to 0.75, so 0.6 is in frame 2 without a
  // completion, and 0.8 passes the new end.
  clip->advanceTime(0.3);
  auto extra = host::make<FakeTexture>(3, 3);
  clip->addFrame(extra, sound());
  clip->advanceTime(0.3);
  EXPECT_EQ(clip->currentFrame(), 2);
  EXPECT_EQ(clip->texture(), extra.get());
  EXPECT_EQ(soundsPlaying(), 1u);
  EXPECT_TRUE(completions.empty());
  clip->advanceTime(0.2);
  EXPECT_EQ(completions.size(), 1u);
}

}  // namespace
}  // namespace engine::display
