// Small WAV files made in code, for tests that load and play sounds.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// A 16-bit PCM WAV file holding `frames` frames of a quiet tone.
std::vector<std::uint8_t> makeWav(int sampleRate, int channels, int frames);

// A WAV file of `ms` milliseconds at 44.1 kHz stereo (the output format, so its
// decoded length is exact).
std::vector<std::uint8_t> makeWavMs(int ms);

}  // namespace testsupport
