/*
 * Plays short generated WAV sounds, and one MP3 tone, on a virtual clock, and checks when
 * completions arrive, which position and volume a channel reports and what a failed load leaves in
 * place. The tests start a channel, step the clock by whole frames and compare the log or the
 * channel's state with exact values. The mixer and the audio output are shared by the whole
 * process, so the fixture resets the mixer after a test.
 */
#include "host/media/Sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/errors/EOFError.h"
#include "host/events/Event.h"
#include "host/media/AudioOutput.h"
#include "host/media/SoundChannel.h"
#include "host/media/SoundMixer.h"
#include "host/media/SoundTransform.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/ByteArray.h"
#include "host/utils/DecodeMemo.h"
#include "host/utils/TimerFunctions.h"
#include "support/VirtualClock.h"
#include "support/WavData.h"

namespace host::media {
namespace {

using runtime::RunLoop;
using testsupport::makeWavMs;

// Frames of exactly 20 ms on the virtual clock.
class SoundTest : public ::testing::Test {
 protected:
  // Runs while the fixture's clock still exists. Channels left playing at the end of a test would
  // otherwise carry over into the next.
  void TearDown() override { SoundMixer::resetForTests(); }

  static Ref<Sound> sound(int ms) {
    auto s = make<Sound>();
    s->loadCompressedData(makeWavMs(ms));
    return s;
  }
  // Appends `name` and the clock to `log` on "soundComplete".
  void record(SoundChannel& channel, const std::string& name) {
    // The name is captured by value because the reference may be to a temporary, such as the
    // string made from "end", which is gone before the event comes.
    channel.addEventListener(events::Event::SOUND_COMPLETE,
                             Function([this, name](events::Event* e) {
                               log.push_back(name + "@" + std::to_string(RunLoop::getTimer()));
                               EXPECT_EQ(e->type(), "soundComplete");
                             }));
  }

  // 50 frames a second make 20 ms a frame. The clock is optional so that a test can replace it
  // with emplace, which destroys the old one first and starts the time at 0 again.
  std::optional<testsupport::VirtualClock> clock{std::in_place, 50};
  std::vector<std::string> log;
};

// Completions share their event only when nobody kept it: each listener sees its own channel as
// the target, and an event a listener kept still names the channel it came from.
TEST_F(SoundTest, EachCompletionNamesItsChannelAndAKeptEventStaysAsItWas) {
  auto s = sound(40);
  Ref<events::Event> kept;
  std::vector<Object*> targets;
  std::vector<Ref<SoundChannel>> channels;
  for (int i = 0; i < 3; ++i) {
    Ref<SoundChannel> channel = s->play();
    ASSERT_TRUE(channel);
    channel->addEventListener(events::Event::SOUND_COMPLETE, Function([&, i](events::Event* e) {
                                targets.push_back(e->target());
                                if (i == 1) kept = Ref<events::Event>(e);
                              }));
    // Holding the channels keeps their addresses from being reused, which the pointer comparison
    // below relies on.
    channels.push_back(channel);
    clock->step(3);
  }
  ASSERT_EQ(targets.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(targets[size_t(i)], channels[size_t(i)].get()) << i;
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->target(), channels[1].get());
  EXPECT_EQ(kept->type(), "soundComplete");
}

TEST_F(SoundTest, CompletionComesInTheFrameThatReachesTheEnd) {
  // With a start offset every play begins there again: from 60 with 2 loops it is 40 + 40 = 80 ms.
  // Loops of 0 and 1 both play once, and a start at or past the end completes in the first frame,
  // whatever the loops.
  const struct {
    double start;
    int loops;
    int endsAt;  // ms on the clock
  } cases[] = {{0, 0, 100}, {0, 1, 100}, {0, 3, 300}, {60, 2, 80}, {100, 0, 20}, {500, 4, 20}};
  auto s = sound(100);
  for (const auto& c : cases) {
    clock.emplace(50);
    log.clear();
    Ref<SoundChannel> channel = s->play(c.start, c.loops);
    ASSERT_TRUE(channel);
    record(*channel, "end");
    // One frame short of the end: for 100 ms that is 100 / 20 - 1 = 4 frames, and for 20 ms none,
    // so the log must still be empty.
    clock->step(uint64_t(c.endsAt / 20 - 1));
    EXPECT_TRUE(log.empty()) << c.start << " " << c.loops;
    clock->step();
    EXPECT_EQ(log, std::vector<std::string>{"end@" + std::to_string(c.endsAt)})
        << c.start << " " << c.loops;
    EXPECT_DOUBLE_EQ(channel->position(), 100);
    EXPECT_FALSE(channel->isPlaying());
    clock->step(20);
    EXPECT_EQ(log.size(), 1u);
  }
  EXPECT_EQ(SoundMixer::playingChannels().size(), 0u);
  EXPECT_EQ(AudioOutput::instance().busyChannels(), 0);
}

TEST_F(SoundTest, CompletionsAndTimersRunInDueTimeOrder) {
  clock.emplace(5);  // one frame of 200 ms covers everything
  auto longer = sound(150)->play();
  auto shorter = sound(50)->play();
  record(*longer, "long");
  record(*shorter, "short");
  // Due at 100 ms, between the sounds ending at 50 and 150. The order must come from the due
  // times, since the longer sound started first; the clock reads 200 for all three because they
  // share one frame.
  utils::setTimeout(
      Function([this] { log.push_back("timer@" + std::to_string(RunLoop::getTimer())); }), 100);
  clock->step();
  EXPECT_EQ(log, (std::vector<std::string>{"short@200", "timer@200", "long@200"}));
}

TEST_F(SoundTest, PositionFollowsTheClockAndStopFreezesIt) {
  auto channel = sound(100)->play(0, 2);
  clock->step(2);
  EXPECT_DOUBLE_EQ(channel->position(), 40);
  clock->step(4);
  EXPECT_DOUBLE_EQ(channel->position(), 20);  // into the second play
  record(*channel, "end");
  channel->stop();
  channel->stop();
  EXPECT_DOUBLE_EQ(channel->position(), 20);
  clock->step(20);
  EXPECT_TRUE(log.empty());
  EXPECT_DOUBLE_EQ(channel->position(), 20);
  EXPECT_EQ(AudioOutput::instance().busyChannels(), 0);
}

TEST_F(SoundTest, ThePlayingChannelIsKeptAliveUntilItEnds) {
  int completions = 0;
  Weak<SoundChannel> watch;
  {
    auto channel = sound(40)->play();
    channel->addEventListener(events::Event::SOUND_COMPLETE, Function([&] { ++completions; }));
    // After this block the test has just a weak reference, so the channel lives on through what
    // the host holds until two frames of 20 ms are over.
    watch = channel;
  }
  EXPECT_FALSE(watch.expired());
  clock->step(2);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(watch.expired());
}

TEST_F(SoundTest, VolumeReachesTheOutputThroughBothTransforms) {
  auto half = make<SoundTransform>(0.5, -0.2);
  auto channel = sound(100)->play(0, 0, half.get());
  EXPECT_EQ(channel->outputVolume(), 64);
  half->setVolume(0.1);  // the channel kept a copy
  EXPECT_EQ(channel->outputVolume(), 64);
  EXPECT_DOUBLE_EQ(channel->soundTransform()->pan(), -0.2);

  auto quarter = make<SoundTransform>(0.25);
  channel->setSoundTransform(quarter.get());
  EXPECT_EQ(channel->outputVolume(), 32);
  SoundMixer::setSoundTransform(half.get());  // 0.1 globally
  // A volume of 1 comes out as 128. The two volumes multiply and round to nearest: 0.25 * 0.1 *
  // 128 = 3.2 gives 3, and the later channel's 0.1 * 128 = 12.8 gives 13. A global change reaches
  // channels already playing.
  EXPECT_EQ(channel->outputVolume(), 3);
  auto later = sound(100)->play();
  EXPECT_EQ(later->outputVolume(), 13);
  SoundMixer::setSoundTransform(nullptr);
  EXPECT_EQ(channel->outputVolume(), 32);

  // By name, as tweens and plugins reach them.
  channel->setProperty("soundTransform", Value(make<SoundTransform>(1.0)));
  EXPECT_EQ(channel->outputVolume(), 128);
  auto copy = channel->getProperty("soundTransform").as<SoundTransform>();
  ASSERT_TRUE(copy);
  // The property hands out a copy, so this change stays in it; reaching the channel would have
  // made its output 96.
  copy->setProperty("volume", 0.75);
  EXPECT_DOUBLE_EQ(copy->volume(), 0.75);
  EXPECT_EQ(channel->outputVolume(), 128);
}

TEST_F(SoundTest, StopAllEndsEverythingSilently) {
  auto s = sound(100);
  auto a = s->play();
  auto b = s->play(0, 5);
  record(*a, "a");
  record(*b, "b");
  SoundMixer::stopAll();
  // 800 ms, more than the 500 ms that five plays of 100 ms take, so a completion that was merely
  // late would show.
  clock->step(40);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(SoundMixer::playingChannels().size(), 0u);
  EXPECT_EQ(AudioOutput::instance().busyChannels(), 0);
}

TEST_F(SoundTest, NoChannelWhenNothingIsLoadedOrAllAreBusy) {
  EXPECT_FALSE(make<Sound>()->play());
  auto s = sound(100);
  std::vector<Ref<SoundChannel>> channels;
  for (int i = 0; i < AudioOutput::kChannels; ++i) channels.push_back(s->play());
  EXPECT_FALSE(s->play());
  channels.front()->stop();
  EXPECT_TRUE(s->play());
}

TEST_F(SoundTest, LoadsFromTheByteArrayCursor) {
  const std::vector<uint8_t> wav = makeWavMs(50);
  auto bytes = make<utils::ByteArray>();
  bytes->writeUTFBytes("abc");
  bytes->writeBytes(wav);
  // The cursor stands after the three bytes of "abc"; the load reads from there and leaves the
  // cursor behind what it read.
  bytes->setPosition(3);

  auto s = make<Sound>();
  s->loadCompressedDataFromByteArray(bytes.get(), uint32_t(wav.size()));
  EXPECT_DOUBLE_EQ(s->length(), 50);
  EXPECT_EQ(bytes->position(), bytes->length());

  bytes->setPosition(3);
  // One byte more than is left: the load throws and the cursor stays at 3, so the same bytes can
  // be read again.
  EXPECT_THROW(s->loadCompressedDataFromByteArray(bytes.get(), uint32_t(wav.size()) + 1),
               errors::EOFError);
  EXPECT_EQ(bytes->position(), 3u);
  EXPECT_THROW(s->loadCompressedDataFromByteArray(nullptr, 0), TypeError);

  const std::vector<uint8_t> garbage(100, 7);
  EXPECT_THROW(s->loadCompressedData(garbage), ArgumentError);
  EXPECT_DOUBLE_EQ(s->length(), 50);  // the earlier sound stays
}

// Without kept results, MP3 and OGG data whose start decodes is decoded on the output's own
// thread and taken up when the sound is first measured or played; data that only begins like a
// stream fails at once as before, keeping the earlier sound; loads keep their order.
TEST_F(SoundTest, StreamDataDecodesOnAnotherThreadAndBadStreamStillFailsAtOnce) {
  utils::setDecodeMemo(false);
  // The setting holds for the whole process. A destructor puts it back even when an ASSERT leaves
  // the test early.
  struct Memo {
    ~Memo() { utils::setDecodeMemo(true); }
  } restore;
  std::ifstream file(std::string(HK_SOURCE_DIR) + "/tests/host/media/data/tone3s.mp3",
                     std::ios::binary);
  const std::vector<uint8_t> tone{std::istreambuf_iterator<char>(file), {}};
  ASSERT_GT(tone.size(), 16u * 1024);  // longer than the start a load decodes at once
  // Both fakes open like a stream and hold zeros up to 400 bytes, so the load itself has to find
  // out that nothing decodes.
  std::vector<uint8_t> fakeMp3 = {0xFF, 0xFB, 0x70, 0xC4};
  fakeMp3.resize(400, 0);
  std::vector<uint8_t> fakeOgg = {'O', 'g', 'g', 'S'};
  fakeOgg.resize(400, 0);
  EXPECT_TRUE(AudioOutput::isCompressedStream(tone));
  EXPECT_TRUE(AudioOutput::isCompressedStream(fakeOgg));
  EXPECT_FALSE(AudioOutput::isCompressedStream(makeWavMs(10)));

  std::vector<uint8_t> noise(100, 7);
  Ref<Sound> s = sound(50);
  for (const std::vector<uint8_t>* bad : {&fakeMp3, &fakeOgg, &noise}) {
    EXPECT_THROW(s->loadCompressedData(*bad), ArgumentError);
    EXPECT_DOUBLE_EQ(s->length(), 50);
  }
  s->loadCompressedData(tone);
  EXPECT_NEAR(s->length(), 3040, 80);  // the whole of it (and the coder's padding), not its start
  EXPECT_TRUE(s->play());
  // A later load wins over one still decoding; a sound the output closed under still decodes.
  s->loadCompressedData(tone);
  s->loadCompressedData(makeWavMs(30));
  // Taking up the tone's result now would give about 3040, so its decoding must not replace the
  // later load.
  EXPECT_DOUBLE_EQ(s->length(), 30);
  Ref<Sound> other = make<Sound>();
  other->loadCompressedData(tone);
  AudioOutput::instance().close();
  EXPECT_NEAR(other->length(), 3040, 80);
}

TEST_F(SoundTest, LoadsFromAFile) {
  const std::string path = ::testing::TempDir() + "sound_test.wav";
  {
    const std::vector<uint8_t> wav = makeWavMs(30);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  }
  auto s = make<Sound>();
  s->loadFromFile(path);
  EXPECT_DOUBLE_EQ(s->length(), 30);
  std::remove(path.c_str());
  // Caught by hand because the message is checked as well: it must name the missing file.
  try {
    s->loadFromFile(path);
    FAIL();
  } catch (const ArgumentError& e) {
    EXPECT_NE(e.message().find(path), std::string::npos) << e.message();
  }
}

}  // namespace
}  // namespace host::media
