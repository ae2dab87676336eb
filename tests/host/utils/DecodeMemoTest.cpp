#include "host/utils/DecodeMemo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/display/LoaderDecoding.h"
#include "host/media/AudioOutput.h"
#include "support/ImageEncoding.h"
#include "support/WavData.h"

namespace host::utils {
namespace {

using display::DecodedImage;
using display::decodeImage;
using display::ImageLimits;

// Each test starts with an empty memo switched on, and leaves it on (as the test programs run).
class DecodeMemoTest : public ::testing::Test {
 protected:
  void SetUp() override { setDecodeMemo(true); }
  void TearDown() override {
    setDecodeMemo(true);
    media::AudioOutput::instance().close();
  }
};

TEST_F(DecodeMemoTest, AnImageIsAnsweredOnlyForTheSameBytesAndLimits) {
  const std::vector<std::uint32_t> first = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
  std::vector<std::uint32_t> second = first;
  second[3] = 0x80FFFFFE;  // one pixel off: the file differs in a byte or two, not in length
  const testsupport::Bytes a = testsupport::encodePng(2, 2, first);
  const testsupport::Bytes b = testsupport::encodePng(2, 2, second);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);  // the second round is answered from the memo
    const DecodedImage imageA = decodeImage(a);
    const DecodedImage imageB = decodeImage(b);
    ASSERT_TRUE(imageA.ok() && imageB.ok()) << imageA.error << imageB.error;
    EXPECT_EQ(imageA.argb, first);
    EXPECT_EQ(imageB.argb, second);
  }
  // Kept under the default limits, refused under smaller ones.
  const DecodedImage small = decodeImage(a, ImageLimits{1, 1});
  EXPECT_FALSE(small.ok());
  EXPECT_NE(small.error.find("exceeds the size limit"), std::string::npos) << small.error;
  // Switched off, the image is decoded afresh, the same.
  setDecodeMemo(false);
  EXPECT_EQ(decodeImage(a).argb, first);
}

TEST_F(DecodeMemoTest, ASoundIsSharedOnlyForTheSameBytes) {
  media::AudioOutput& out = media::AudioOutput::instance();
  std::vector<std::uint8_t> wav = testsupport::makeWavMs(20);
  auto once = out.decode(wav);
  auto again = out.decode(wav);
  ASSERT_NE(once, nullptr) << out.error();
  EXPECT_EQ(again, once);

  wav.back() ^= 0x7F;  // the last sample changes
  auto changed = out.decode(wav);
  ASSERT_NE(changed, nullptr) << out.error();
  EXPECT_NE(changed->bytes, once->bytes);

  setDecodeMemo(false);
  auto fresh = out.decode(wav);
  ASSERT_NE(fresh, nullptr) << out.error();
  EXPECT_NE(fresh, changed);
  EXPECT_EQ(fresh->bytes, changed->bytes);
}

}  // namespace
}  // namespace host::utils
