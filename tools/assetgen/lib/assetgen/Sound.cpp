/*
 * Collects sound in a floating-point buffer, converts it to 16-bit samples and encodes those as
 * WAV or MP3 bytes in memory. Generators add into a Mix, may normalize it, and pass its samples
 * through `toPcm` to either writer.
 */
#include "assetgen/Sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

// At least one sample is kept even for a length of zero, so the modulo in `add` never divides by
// zero. Half a second at 22050 Hz gives 11025 samples.
Mix::Mix(int sampleRate, double seconds, bool loop)
    : sampleRate_(sampleRate),
      loop_(loop),
      samples_(static_cast<size_t>(std::max(1.0, std::round(seconds * sampleRate)))) {}

void Mix::add(long long index, float value) {
  const long long n = static_cast<long long>(samples_.size());
  if (loop_) {
    index %= n;
    // The remainder of a negative index is negative in C++: with 100 samples, -1 becomes 99, and
    // 250 becomes 50.
    if (index < 0) index += n;
  } else if (index < 0 || index >= n) {
    return;
  }
  samples_[static_cast<size_t>(index)] += value;
}

void Mix::normalize(float peak) {
  float most = 0;
  for (float s : samples_) most = std::max(most, std::abs(s));
  // A silent mix is left alone, which avoids dividing by zero. With a loudest sample of 0.5 and a
  // peak of 0.9, every sample is multiplied by 1.8.
  if (most > 0)
    for (float& s : samples_) s *= peak / most;
}

Pcm toPcm(const std::vector<float>& samples, int sampleRate) {
  Pcm pcm;
  pcm.sampleRate = sampleRate;
  pcm.samples.reserve(samples.size());
  for (float s : samples) {
    // NaN and infinities become silence, since clamping would not remove a NaN. The scale is
    // symmetric: -1 gives -32767, and 0.5 gives 16384 after rounding.
    float c = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
    pcm.samples.push_back(static_cast<int16_t>(std::lround(c * 32767.0f)));
  }
  return pcm;
}

namespace {
void putLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 255);
  out.push_back((v >> 8) & 255);
}
void putLe32(std::vector<uint8_t>& out, uint32_t v) {
  putLe16(out, v & 0xffff);
  putLe16(out, v >> 16);
}
void tag(std::vector<uint8_t>& out, const char* t) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
}
}  // namespace

std::vector<uint8_t> writeWav(const Pcm& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  tag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  putLe32(out, 36 + dataBytes);
  tag(out, "WAVE");
  tag(out, "fmt ");
  putLe32(out, 16);
  putLe16(out, 1);  // PCM
  putLe16(out, 1);  // mono
  putLe32(out, static_cast<uint32_t>(pcm.sampleRate));
  // Bytes per second, at two bytes a sample: 22050 Hz gives 44100. The next two fields are the
  // bytes per sample frame and the bits per sample.
  putLe32(out, static_cast<uint32_t>(pcm.sampleRate) * 2);
  putLe16(out, 2);
  putLe16(out, 16);
  tag(out, "data");
  putLe32(out, dataBytes);
  for (int16_t s : pcm.samples) putLe16(out, static_cast<uint16_t>(s));
  return out;
}

std::vector<uint8_t> writeMp3(const Pcm& pcm, int kbps) {
  lame_global_flags* lame = lame_init();
  if (!lame) throw std::runtime_error("LAME could not start");
  // Closes the encoder on every way out, including the exceptions below.
  struct Closer {
    lame_global_flags* l;
    ~Closer() { lame_close(l); }
  } closer{lame};
  lame_set_in_samplerate(lame, pcm.sampleRate);
  lame_set_out_samplerate(lame, pcm.sampleRate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, kbps);
  lame_set_VBR(lame, vbr_off);
  lame_set_quality(lame, 5);
  // Makes LAME reserve a frame at the start of the stream, which is filled in at the end of this
  // function.
  lame_set_bWriteVbrTag(lame, 1);
  if (lame_init_params(lame) < 0) throw std::runtime_error("LAME refused the settings");

  std::vector<uint8_t> out;
  std::vector<short> chunk;
  std::vector<unsigned char> buffer;
  const size_t step = 8192;
  for (size_t i = 0; i < pcm.samples.size(); i += step) {
    size_t n = std::min(step, pcm.samples.size() - i);
    chunk.assign(pcm.samples.begin() + i, pcm.samples.begin() + i + n);
    // LAME's documented worst case for one call, 1.25 bytes per sample plus 7200; a full step of
    // 8192 needs 17440.
    buffer.resize(n * 5 / 4 + 7200);
    int got = lame_encode_buffer(lame, chunk.data(), chunk.data(), static_cast<int>(n),
                                 buffer.data(), static_cast<int>(buffer.size()));
    if (got < 0) throw std::runtime_error("LAME could not encode");
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  }
  buffer.resize(7200);
  int got = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
  if (got < 0) throw std::runtime_error("LAME could not finish");
  out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  // The information frame stands in the first frame's place, written once all is known.
  std::vector<unsigned char> info(2880);
  // Must come after the flush, when the totals are final, and before the encoder closes. The frame
  // overwrites the reserved bytes, so the length of the file does not change.
  size_t infoSize = lame_get_lametag_frame(lame, info.data(), info.size());
  if (infoSize > 0 && infoSize <= out.size())
    std::copy(info.begin(), info.begin() + infoSize, out.begin());
  return out;
}

}  // namespace assetgen
