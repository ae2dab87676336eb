/*
 * Exercises the shared AudioOutput through decoding, starting, halting and setting levels, on
 * SDL's dummy audio device. Sound data is generated in memory, decoded to the output format and
 * then played on a limited set of channels. Since there is one instance for the whole process, the
 * fixture closes it after each test.
 */
#include "host/media/AudioOutput.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/WavData.h"

namespace host::media {
namespace {

using testsupport::makeWav;
using testsupport::makeWavMs;

class AudioOutputTest : public ::testing::Test {
 protected:
  void TearDown() override { AudioOutput::instance().close(); }
  AudioOutput& out = AudioOutput::instance();
};

TEST_F(AudioOutputTest, OpensASilentDeviceWithoutSoundHardware) {
  ASSERT_TRUE(out.open()) << out.error();
  EXPECT_TRUE(out.silent());  // the tests run with SDL_AUDIODRIVER=dummy
}

TEST_F(AudioOutputTest, DecodesWavToTheOutputFormat) {
  auto exact = out.decode(makeWavMs(250));
  ASSERT_NE(exact, nullptr) << out.error();
  EXPECT_DOUBLE_EQ(exact->lengthMs(), 250.0);
  // 100 ms are 4410 frames of 4 bytes. Times before the start or past the end are clamped to the
  // ends of the data.
  EXPECT_EQ(exact->offsetOf(100), 4410u * 4);
  EXPECT_EQ(exact->offsetOf(-5), 0u);
  EXPECT_EQ(exact->offsetOf(1e9), exact->bytes.size());

  // Mono at another rate is converted; the length is kept to within a frame.
  auto converted = out.decode(makeWav(22050, 1, 11025));
  ASSERT_NE(converted, nullptr) << out.error();
  EXPECT_NEAR(converted->lengthMs(), 500.0, 0.1);
}

TEST_F(AudioOutputTest, RefusesDataItCannotDecode) {
  const std::vector<std::uint8_t> garbage(64, 0x5a);
  EXPECT_EQ(out.decode(garbage), nullptr);
  EXPECT_FALSE(out.error().empty());
  EXPECT_EQ(out.decode({}), nullptr);
  std::vector<std::uint8_t> truncated = makeWavMs(10);
  // 20 bytes end inside the WAV header, before any samples.
  truncated.resize(20);
  EXPECT_EQ(out.decode(truncated), nullptr);
}

TEST_F(AudioOutputTest, ChannelsAreLimitedAndReleasedOnHalt) {
  auto pcm = out.decode(makeWavMs(50));
  ASSERT_NE(pcm, nullptr);
  std::vector<int> channels;
  for (int i = 0; i < AudioOutput::kChannels; ++i) channels.push_back(out.start(pcm, 0, 1));
  for (int c : channels) EXPECT_GE(c, 0);
  // With all channels busy, start returns -1 and does not take one from a playing sound.
  EXPECT_EQ(out.start(pcm, 0, 1), -1);
  out.halt(channels[3]);
  EXPECT_EQ(out.busyChannels(), AudioOutput::kChannels - 1);
  EXPECT_EQ(out.start(pcm, 1e6, 1), channels[3]);  // past the end still takes a channel
  // Channel numbers just outside both ends of the range must be ignored.
  out.halt(-1);
  out.halt(AudioOutput::kChannels);
}

TEST_F(AudioOutputTest, LevelsReachTheMixerClamped) {
  auto pcm = out.decode(makeWavMs(50));
  ASSERT_NE(pcm, nullptr);
  // A volume of 3 is cut to 1, which is 128 in the mixer.
  const int ch = out.start(pcm, 0, 3);
  EXPECT_EQ(out.mixerVolume(ch), 128);
  const struct {
    double volume, expected;
  } cases[] = {{0.5, 64}, {0.0, 0}, {2.0, 128}, {-1.0, 0}, {std::nan(""), 0}};
  for (const auto& c : cases) {
    out.setLevels(ch, c.volume, 0.3);
    EXPECT_EQ(out.mixerVolume(ch), c.expected) << c.volume;
  }
}

}  // namespace
}  // namespace host::media
