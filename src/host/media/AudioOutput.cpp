#include "host/media/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/Trace.h"
#include "host/utils/DecodeMemo.h"

namespace host::media {

namespace {

// The output format every sound is decoded to: no conversion at play time.
constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

// The ALSA library, which SDL loads to look for a device, writes every step of a failed look-up
// to stderr (a machine without sound hardware gets eight lines each run). What went wrong is
// told once, in one line, by openDevice; the library's own lines are kept quiet. The library
// is loaded here first, when the system has it, so SDL finds it with the quiet handler in place.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(quietAlsaError);
    return true;  // the library stays loaded for the life of the process, as SDL keeps it
  }();
  (void)done;
}

double clampUnit(double v, double lo) {
  if (!(v >= lo)) return lo;  // also NaN
  return v > 1.0 ? 1.0 : v;
}

}  // namespace

double PcmData::lengthMs() const {
  if (frameBytes == 0 || frequency <= 0) return 0;
  return double(bytes.size() / frameBytes) * 1000.0 / frequency;
}

std::size_t PcmData::offsetOf(double ms) const {
  if (frameBytes == 0 || !(ms > 0)) return 0;
  const std::size_t frames = bytes.size() / frameBytes;
  const double frame = std::floor(ms * frequency / 1000.0);
  if (frame >= double(frames)) return frames * frameBytes;
  return std::size_t(frame) * frameBytes;
}

AudioOutput& AudioOutput::instance() {
  static AudioOutput output;
  return output;
}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open() {
  if (mOpen) return true;
  if (mTried) return false;
  mTried = true;
  mOpen = openDevice();
  return mOpen;
}

bool AudioOutput::openDevice() {
  quietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    mError = SDL_GetError();
    return false;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  // The format is fixed (no allowed changes): SDL converts for the device.
  if (Mix_OpenAudioDevice(kFrequency, kFormat, kOutputChannels, kBufferFrames, nullptr, 0) != 0) {
    // No usable device (a server without sound hardware): play into the
    // silent driver so that playback and its timing behave all the same.
    const std::string reason = Mix_GetError();
    traceLine("sound: no sound device (" + reason + "); running without sound");
    if (SDL_AudioInit("dummy") != 0 ||
        Mix_OpenAudioDevice(kFrequency, kFormat, kOutputChannels, kBufferFrames, nullptr, 0) != 0) {
      mError = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  mSilent =
      driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0;
  mFrequency = kFrequency;
  mFrameBytes = kOutputChannels * SDL_AUDIO_BITSIZE(kFormat) / 8;
  Mix_AllocateChannels(kChannels);
  mSlots.assign(kChannels, Slot{});
  mError.clear();
  return true;
}

std::shared_ptr<const PcmData> AudioOutput::decode(std::span<const std::uint8_t> data) {
  if (!open()) return nullptr;
  if (data.empty() || data.size() > std::size_t(INT_MAX)) {
    mError = data.empty() ? "no sound data" : "sound data too large";
    return nullptr;
  }
  static utils::DecodeMemo<std::shared_ptr<const PcmData>> memo;
  const std::string settings = std::to_string(mFrequency) + "/" + std::to_string(mFrameBytes);
  if (const std::shared_ptr<const PcmData>* kept = memo.find(data, settings)) return *kept;
  std::shared_ptr<const PcmData> pcm = decodeFor(data, mFrequency, mFrameBytes, mError);
  if (pcm) memo.keep(data, settings, pcm);
  return pcm;
}

std::shared_ptr<const PcmData> AudioOutput::decodeFor(std::span<const std::uint8_t> data,
                                                      int frequency, std::size_t frameBytes,
                                                      std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
  if (rw == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (chunk == nullptr) {
    error = Mix_GetError();
    return nullptr;
  }
  auto pcm = std::make_shared<PcmData>();
  pcm->bytes.assign(chunk->abuf, chunk->abuf + chunk->alen);
  pcm->frequency = frequency;
  pcm->frameBytes = frameBytes;
  Mix_FreeChunk(chunk);
  return pcm;
}

bool AudioOutput::isCompressedStream(std::span<const std::uint8_t> data) {
  if (data.size() < 4) return false;
  if (std::memcmp(data.data(), "ID3", 3) == 0 || std::memcmp(data.data(), "OggS", 4) == 0)
    return true;
  // An MPEG audio frame header: eleven set sync bits, a known version and a known layer.
  return data[0] == 0xFF && (data[1] & 0xE0) == 0xE0 && (data[1] & 0x18) != 0x08 &&
         (data[1] & 0x06) != 0;
}

bool AudioOutput::worthDecodingLater(std::span<const std::uint8_t> data) {
  if (!open()) return false;
  // An MP3's tag (ID3v2: ten bytes, then its size in seven-bit bytes) may hold pictures: the
  // sound starts after it.
  std::size_t start = 0;
  if (data.size() >= 10 && std::memcmp(data.data(), "ID3", 3) == 0)
    start = 10 + ((std::size_t(data[6] & 0x7F) << 21) | (std::size_t(data[7] & 0x7F) << 14) |
                  (std::size_t(data[8] & 0x7F) << 7) | std::size_t(data[9] & 0x7F));
  constexpr std::size_t kSecondOrSo = 16 * 1024;
  if (data.size() <= start + kSecondOrSo) return false;
  const std::size_t length = start + kSecondOrSo;
  std::string error;
  return decodeFor(data.first(length), mFrequency, mFrameBytes, error) != nullptr;
}

std::shared_future<std::shared_ptr<const PcmData>> AudioOutput::decodeLater(
    std::span<const std::uint8_t> data) {
  if (!open()) return {};
  if (data.empty() || data.size() > std::size_t(INT_MAX)) {
    mError = data.empty() ? "no sound data" : "sound data too large";
    return {};
  }
  DecodeJob job([copy = std::vector<std::uint8_t>(data.begin(), data.end()), frequency = mFrequency,
                 frameBytes = mFrameBytes] {
    std::string error;
    return decodeFor(copy, frequency, frameBytes, error);
  });
  std::shared_future<std::shared_ptr<const PcmData>> result = job.get_future().share();
  {
    const std::lock_guard<std::mutex> hold(mJobsLock);
    mJobs.push_back(std::move(job));
  }
  if (mDecoder == nullptr) mDecoder = SDL_CreateThread(&decoderMain, "sound decoding", this);
  if (mDecoder == nullptr) {
    // No thread to be had: decoded here and now.
    const std::lock_guard<std::mutex> hold(mJobsLock);
    for (DecodeJob& waiting : mJobs) waiting();
    mJobs.clear();
    return result;
  }
  mJobsChanged.notify_one();
  return result;
}

int AudioOutput::decoderMain(void* output) {
  static_cast<AudioOutput*>(output)->runDecoder();
  return 0;
}

void AudioOutput::runDecoder() {
  for (;;) {
    DecodeJob job;
    {
      std::unique_lock<std::mutex> hold(mJobsLock);
      mJobsChanged.wait(hold, [this] { return mStopping || !mJobs.empty(); });
      if (mJobs.empty()) return;  // stopping, and nothing left to decode
      job = std::move(mJobs.front());
      mJobs.pop_front();
    }
    job();
  }
}

void AudioOutput::stopDecoder() {
  if (mDecoder == nullptr) return;
  {
    const std::lock_guard<std::mutex> hold(mJobsLock);
    mStopping = true;
  }
  mJobsChanged.notify_one();
  SDL_WaitThread(mDecoder, nullptr);
  mDecoder = nullptr;
  mStopping = false;
}

int AudioOutput::start(std::shared_ptr<const PcmData> data, double startMs, int plays) {
  if (!open() || data == nullptr) return -1;
  int channel = -1;
  for (int i = 0; i < int(mSlots.size()); ++i) {
    if (mSlots[i].data == nullptr) {
      channel = i;
      break;
    }
  }
  if (channel < 0) return -1;
  Slot& slot = mSlots[channel];
  slot.data = std::move(data);
  const std::size_t offset = slot.data->offsetOf(startMs);
  const std::size_t remaining = slot.data->bytes.size() - offset;
  // Nothing left to hear (a start at or past the end): the channel is still
  // reserved so that its owner can finish it like any other.
  if (remaining == 0 || remaining > std::size_t(UINT32_MAX)) return channel;
  auto* samples = const_cast<Uint8*>(slot.data->bytes.data() + offset);
  slot.chunk = Mix_QuickLoad_RAW(samples, Uint32(remaining));
  if (slot.chunk == nullptr) return channel;
  Mix_Volume(channel, MIX_MAX_VOLUME);
  Mix_SetPanning(channel, 255, 255);
  Mix_PlayChannel(channel, slot.chunk, plays > 1 ? plays - 1 : 0);
  return channel;
}

void AudioOutput::halt(int channel) {
  if (channel < 0 || channel >= int(mSlots.size())) return;
  Slot& slot = mSlots[channel];
  if (slot.chunk != nullptr) {
    Mix_HaltChannel(channel);
    Mix_FreeChunk(slot.chunk);  // a view: frees the header only
    slot.chunk = nullptr;
  }
  slot.data.reset();
}

void AudioOutput::setLevels(int channel, double volume, double pan) {
  if (channel < 0 || channel >= int(mSlots.size()) || mSlots[channel].data == nullptr) return;
  const int v = int(std::lround(clampUnit(volume, 0.0) * MIX_MAX_VOLUME));
  const double p = clampUnit(pan, -1.0);
  const auto left = Uint8(std::lround(255 * (p > 0 ? 1 - p : 1.0)));
  const auto right = Uint8(std::lround(255 * (p < 0 ? 1 + p : 1.0)));
  Mix_Volume(channel, v);
  Mix_SetPanning(channel, left, right);
}

int AudioOutput::mixerVolume(int channel) const {
  if (!mOpen || channel < 0 || channel >= int(mSlots.size())) return 0;
  return Mix_Volume(channel, -1);
}

int AudioOutput::busyChannels() const {
  int n = 0;
  for (const Slot& slot : mSlots) n += slot.data != nullptr;
  return n;
}

void AudioOutput::close() {
  stopDecoder();
  if (mOpen) {
    for (int i = 0; i < int(mSlots.size()); ++i) halt(i);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  mSlots.clear();
  mOpen = false;
  mTried = false;
  mSilent = false;
}

}  // namespace host::media
