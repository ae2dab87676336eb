/*
 * Plays generated sounds through the one shared SoundManager and checks its records against the
 * channels that really sound. A sound is added under an id, then played, and only then has a
 * channel, a transform and a volume to ask for. The volume in the record and the volume on the
 * channel are read separately, because they differ while the manager is muted. Time moves only by
 * stepping frames of 1/30 s, so the moment a sound or tween ends can be worked out from the frame
 * count.
 */
#include "com/quillmoth/components/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/core/Error.h"
#include "host/media/Sound.h"
#include "host/media/SoundChannel.h"
#include "host/media/SoundTransform.h"
#include "host/runtime/RunLoop.h"
#include "support/EngineOnGpu.h"
#include "support/WavData.h"

namespace {

using com::quillmoth::components::sound::SoundManager;
using host::media::Sound;

// The length decides how many frames the sound lasts: 300 ms is nine frames.
host::Ref<Sound> soundOfMs(int ms) {
  auto sound = host::make<Sound>();
  sound->loadCompressedData(testsupport::makeWavMs(ms));
  return sound;
}

class SoundManagerTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    engine->start();
  }
  // The manager is shared by all tests, so its records are dropped here, before the base fixture
  // takes the engine down.
  void TearDown() override {
    SoundManager::resetForTests();
    EngineOnGpuTest::TearDown();
  }
  // What the channel is playing at now, 0 while muted; getSoundVolume gives the volume kept in the
  // record. It throws for an id that has not been played.
  static double channelVolume(const std::string& id) {
    return SoundManager::get()->getSoundTransform(id)->volume();
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) host::runtime::RunLoop::runFrame();
  }
  // Bound anew for each test, since each has its own fixture object, and so after the previous
  // test's reset.
  SoundManager& sm = *SoundManager::get();
};

TEST_F(SoundManagerTest, MisuseThrowsTheTextsOfTheManager) {
  // A null sound is accepted without an error, but the id then counts as not added and playing it
  // throws the same text as an unknown id.
  sm.addSound("missing", nullptr);  // a file that was not there at start-up
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string text;
  };
  // The space before the closing bracket is part of the expected text.
  const std::string notPlaying = "This sound (id = x ) is not currently playing";
  const Case cases[] = {
      {"play unknown", [&] { sm.playSound("x"); },
       "The sound you are trying to play (x) is not in the Sound Manager. Try adding it to the "
       "Sound Manager first."},
      {"play without sound", [&] { sm.playSound("missing"); },
       "The sound you are trying to play (missing) is not in the Sound Manager. Try adding it to "
       "the Sound Manager first."},
      {"remove unknown", [&] { sm.removeSound("x"); },
       "The sound you are trying to remove is not in the sound manager"},
      {"set volume", [&] { sm.setVolume("x", 1); }, notPlaying},
      {"tween volume", [&] { sm.tweenVolume("x", 1, 1); }, notPlaying},
      {"channel", [&] { sm.getSoundChannel("x"); },
       "You are trying to get a non-existent soundChannel. Play the sound first in order to "
       "assign a channel."},
      {"transform", [&] { sm.getSoundTransform("x"); },
       "You are trying to get a non-existent soundTransform. Play the sound first in order to "
       "assign a transform."},
      {"volume", [&] { sm.getSoundVolume("x"); },
       "You are trying to get a non-existent volume. Play the sound first in order to assign a "
       "volume."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Without this a call that throws nothing would pass unnoticed. It is nonfatal, so the
      // remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const host::Error& e) {
      EXPECT_EQ(e.message(), c.text);
    }
  }
  EXPECT_FALSE(sm.soundIsAdded("missing"));
  sm.stopSound("x");  // not playing: nothing
}

TEST_F(SoundManagerTest, MutingKeepsEachVolumeForTheUnmute) {
  sm.addSound("a", soundOfMs(5000));
  sm.addSound("b", soundOfMs(5000));
  sm.muteAll(true);
  sm.playSound("a", 0.7);  // started while muted: silent
  EXPECT_EQ(channelVolume("a"), 0);
  sm.muteAll(true);  // twice, then one unmute
  sm.playSound("b", 0.4, 1, -0.5);
  EXPECT_EQ(sm.getSoundTransform("b")->pan(), -0.5);
  // Muting is a switch, not a count: one unmute undoes both mutes. The second mute must not store
  // the silent 0 over the 0.7 kept for "a".
  sm.muteAll(false);
  EXPECT_FALSE(sm.isMuted());
  EXPECT_DOUBLE_EQ(channelVolume("a"), 0.7);
  EXPECT_DOUBLE_EQ(channelVolume("b"), 0.4);
  // The global volume replaces each sound's own and does not scale it: "a" goes from 0.7 to 0.2,
  // not to 0.14.
  sm.setGlobalVolume(0.2);
  EXPECT_DOUBLE_EQ(sm.getSoundVolume("a"), 0.2);
  EXPECT_DOUBLE_EQ(channelVolume("b"), 0.2);
}

TEST_F(SoundManagerTest, ASecondPlayOfAnIdReplacesTheRecordAndTheOlderChannelPlaysOn) {
  sm.addSound("button", soundOfMs(300));
  sm.playSound("button");
  // Held here because the manager forgets this channel as soon as the id is played again.
  host::Ref<host::media::SoundChannel> first = sm.getSoundChannel("button");
  frames(3);
  sm.playSound("button");
  host::Ref<host::media::SoundChannel> second = sm.getSoundChannel("button");
  ASSERT_NE(first, second);
  sm.stopAllSounds();
  EXPECT_FALSE(sm.soundIsPlaying("button"));
  EXPECT_TRUE(first->isPlaying());  // out of reach
  EXPECT_FALSE(second->isPlaying());

  // The older channel's completion leaves a newer record alone.
  sm.playSound("button");
  frames(7);  // at 333 ms the first (0 to 300 ms) has ended, the third (100 to 400 ms) not
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(sm.soundIsPlaying("button"));
  // Now at 433 ms, past the third channel's end at 400 ms, so its own completion clears the
  // record.
  frames(3);
  EXPECT_FALSE(sm.soundIsPlaying("button"));
}

TEST_F(SoundManagerTest, RepetitionsPlayToTheEndOnTheVirtualClock) {
  sm.addSound("music02", soundOfMs(100));
  // The 3 is the total number of plays: 3 × 100 ms ends at 300 ms, between the two checks. Three
  // repeats after a first play would last 400 ms and fail the second check.
  sm.playSound("music02", 1, 3, 0);
  frames(8);  // 267 ms
  EXPECT_TRUE(sm.soundIsPlaying("music02"));
  frames(3);  // 367 ms
  EXPECT_FALSE(sm.soundIsPlaying("music02"));
}

TEST_F(SoundManagerTest, VolumeTweensReachTheChannelOnlyWhileUnmuted) {
  sm.addSound("m", soundOfMs(5000));
  sm.addSound("n", soundOfMs(5000));
  sm.playSound("m", 1);
  sm.tweenVolume("m", 0, 1);
  frames(15);
  // Halfway through a one-second fade from 1 to 0. The tolerance covers one frame's step of about
  // 0.033.
  EXPECT_NEAR(channelVolume("m"), 0.5, 0.05);
  sm.muteAll(true);
  frames(15);
  EXPECT_EQ(channelVolume("m"), 0);
  // The tween goes on in the record while the channel is muted, and reaches its end after 30
  // frames.
  EXPECT_NEAR(sm.getSoundVolume("m"), 0, 1e-9);

  sm.muteAll(false);
  // The finished tween left "m" at 0, so it is raised again to have something to fade out.
  sm.setVolume("m", 1);
  sm.crossFade("m", "n", 0.5, 0.8, 1);
  EXPECT_EQ(channelVolume("n"), 0);
  // The half-second fade takes 15 frames. By now "m" has played about 1.7 s of its 5 s, so it was
  // the cross-fade that stopped it, not its own end.
  frames(20);
  EXPECT_FALSE(sm.soundIsPlaying("m"));
  EXPECT_NEAR(channelVolume("n"), 0.8, 1e-9);
}

TEST_F(SoundManagerTest, RemovingAnIdForgetsItsRecordButLeavesTheChannel) {
  sm.addSound("s", soundOfMs(5000));
  sm.playSound("s");
  // Taken before the removal, since asking for the channel of an id without a record throws.
  host::Ref<host::media::SoundChannel> channel = sm.getSoundChannel("s");
  sm.removeSound("s");
  EXPECT_FALSE(sm.soundIsAdded("s"));
  EXPECT_FALSE(sm.soundIsPlaying("s"));
  EXPECT_TRUE(channel->isPlaying());
  // The manager can no longer stop this channel, so the test does.
  channel->stop();
}

TEST_F(SoundManagerTest, TheSilentStandInPlays) {
  // A real sound, unlike the null one that makes playSound throw, and short enough to be over
  // within two frames (67 ms).
  sm.addSound("hurt", SoundManager::silentSound());
  EXPECT_TRUE(sm.soundIsAdded("hurt"));
  sm.playSound("hurt");
  EXPECT_TRUE(sm.soundIsPlaying("hurt"));
  frames(2);
  EXPECT_FALSE(sm.soundIsPlaying("hurt"));
}

}  // namespace
