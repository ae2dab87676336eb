#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

// Mono 16-bit PCM.
struct Pcm {
  int sampleRate = 22050;
  std::vector<int16_t> samples;
};

// A mono mix being built, in floating point. In a loop, whatever sounds past the end goes
// on from the start, so the loop joins without a gap or a click; otherwise it is cut.
class Mix {
 public:
  Mix(int sampleRate, double seconds, bool loop);
  int sampleRate() const { return sampleRate_; }
  size_t size() const { return samples_.size(); }
  bool loop() const { return loop_; }
  void add(long long index, float value);
  // Scales the mix so its loudest sample is `peak`.
  void normalize(float peak);
  const std::vector<float>& samples() const { return samples_; }

 private:
  int sampleRate_;
  bool loop_;
  std::vector<float> samples_;
};

// Converts floating-point samples (nominally -1 to 1) to PCM, clipping.
Pcm toPcm(const std::vector<float>& samples, int sampleRate);

// A RIFF WAVE file: PCM, 16 bits, one channel.
std::vector<uint8_t> writeWav(const Pcm& pcm);

// An MP3 file encoded with LAME at a constant bit rate, with the encoder's information
// frame so players that honour it can trim the encoder delay for gapless loops.
std::vector<uint8_t> writeMp3(const Pcm& pcm, int kbps);

}  // namespace assetgen
