#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// Mono 16-bit PCM.
struct Pcm {
  int sampleRate = 22050;
  std::vector<int16_t> samples;
};

// Converts floating-point samples (nominally -1 to 1) to PCM, clipping.
Pcm toPcm(const std::vector<float>& samples, int sampleRate);

// A RIFF WAVE file: PCM, 16 bits, one channel.
std::vector<uint8_t> writeWav(const Pcm& pcm);

// An MP3 file encoded with LAME at a constant bit rate, with the encoder's information
// frame so players that honour it can trim the encoder delay for gapless loops.
std::vector<uint8_t> writeMp3(const Pcm& pcm, int kbps);

}  // namespace assetgen
