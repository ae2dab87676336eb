/*
 * Makes a 16-bit PCM WAV file in memory, holding the same sine wave in each channel. makeWav
 * writes the 44-byte header and then the interleaved samples, and makeWavMs works out the frames
 * for a duration.
 */
#include "support/WavData.h"

#include <cmath>

namespace testsupport {

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(std::uint8_t(v & 0xff));
  out.push_back(std::uint8_t((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> makeWav(int sampleRate, int channels, int frames) {
  const std::uint32_t dataBytes = std::uint32_t(frames) * std::uint32_t(channels) * 2;
  std::vector<std::uint8_t> out;
  putTag(out, "RIFF");
  // Counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
  // header, then the samples.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, unsigned(channels));
  put32(out, std::uint32_t(sampleRate));
  // Bytes per second, 176400 for 44100 Hz stereo.
  put32(out, std::uint32_t(sampleRate * channels * 2));
  put16(out, unsigned(channels * 2));
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (int f = 0; f < frames; ++f) {
    const auto sample = int(1000 * std::sin(f * 0.05));
    // The mask keeps the two's complement bits, so -1 is written as FF FF.
    for (int c = 0; c < channels; ++c) put16(out, unsigned(sample) & 0xffff);
  }
  return out;
}

// Multiplying before dividing keeps the precision: 15 ms gives 6615 / 10, cut to 661 frames.
std::vector<std::uint8_t> makeWavMs(int ms) { return makeWav(44100, 2, 441 * ms / 10); }

}  // namespace testsupport
