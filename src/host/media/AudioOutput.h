// The process's one audio output on SDL2_mixer: opens the device on first use
// (the system's own, or a silent one when there is none), decodes compressed
// sound data into the device's sample format and plays it on mixer channels.
//
// Only the media classes use it. Everything here runs on the main thread, but for
// the decoding of MP3 and OGG data that `decodeLater` hands to its own thread; no
// callback of the audio thread reaches this code, so the mixer's own notion of
// "finished" is never consulted: channels end when their owner says so.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;
struct SDL_Thread;

namespace host::media {

// Decoded samples in the output format (signed 16 bit, interleaved stereo).
struct PcmData {
  std::vector<std::uint8_t> bytes;
  int frequency = 0;           // frames per second
  std::size_t frameBytes = 0;  // bytes of one frame, all channels

  double lengthMs() const;
  // Byte offset of the frame at `ms`, clamped to the data.
  std::size_t offsetOf(double ms) const;
};

class AudioOutput {
 public:
  // Simultaneous channels; a play beyond them gets no channel.
  static constexpr int kChannels = 32;

  static AudioOutput& instance();

  // Opens the device on first call. False when not even the silent device
  // could be opened; `error()` tells why.
  bool open();
  bool isOpen() const { return mOpen; }
  // True when output goes to the silent device.
  bool silent() const { return mSilent; }
  const std::string& error() const { return mError; }

  // Decodes WAV, OGG or MP3 data; null (with `error()` set) when the data
  // cannot be decoded or no device could be opened.
  std::shared_ptr<const PcmData> decode(std::span<const std::uint8_t> data);
  // Whether `data` begins as MP3 (a tag or a frame header) or OGG data does: the formats whose
  // decoding takes long enough to be worth a worker.
  static bool isCompressedStream(std::span<const std::uint8_t> data);
  // Whether `data` is worth handing to `decodeLater`: it is longer than its start (its tag and
  // about a second of sound), and that start decodes, so that data which is no sound fails at
  // once. Shorter data is decoded whole as quickly as its start would be, so it is not.
  bool worthDecodingLater(std::span<const std::uint8_t> data);
  // Decodes a copy of `data` on the output's decoding thread (one decoding at a time, in the
  // order handed over); the future gives the samples, or null when the data does not decode. An
  // invalid future (with `error()` set) when no device could be opened.
  std::shared_future<std::shared_ptr<const PcmData>> decodeLater(
      std::span<const std::uint8_t> data);

  // Starts `data` from `startMs`, `plays` times in a row (at least once).
  // Returns the channel number, or -1 when every channel is busy.
  int start(std::shared_ptr<const PcmData> data, double startMs, int plays);
  // Stops a channel started by `start` and frees it; unknown numbers are ignored.
  void halt(int channel);
  // Volume 0..1 (clamped) and pan -1 (left) .. 1 (right), clamped.
  void setLevels(int channel, double volume, double pan);
  // The mixer's volume of a channel, 0..128 (what was last applied).
  int mixerVolume(int channel) const;
  int busyChannels() const;

  // Halts everything and closes the device; the next use opens it again.
  void close();

  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

 private:
  AudioOutput() = default;
  ~AudioOutput();
  bool openDevice();
  // The decoding itself, for the device's format; null with `error` set when it fails.
  static std::shared_ptr<const PcmData> decodeFor(std::span<const std::uint8_t> data, int frequency,
                                                  std::size_t frameBytes, std::string& error);

  struct Slot {
    std::shared_ptr<const PcmData> data;  // kept alive while the mixer reads it
    Mix_Chunk* chunk = nullptr;           // a view on `data`, owned here
  };
  bool mOpen = false;
  bool mTried = false;
  bool mSilent = false;
  int mFrequency = 0;
  std::size_t mFrameBytes = 0;
  std::string mError;
  std::vector<Slot> mSlots;

  // The decoding thread: made by the first `decodeLater`, ended by `close` (and so at the end of
  // the process) once every decoding handed to it is done, so the device never closes under one
  // and no decoding outlives the output.
  // An SDL thread, as the decoders set SDL's error text, kept per thread: SDL lets go of it when
  // its own threads end.
  using DecodeJob = std::packaged_task<std::shared_ptr<const PcmData>()>;
  static int decoderMain(void* output);
  void runDecoder();
  void stopDecoder();
  SDL_Thread* mDecoder = nullptr;
  std::mutex mJobsLock;
  std::condition_variable mJobsChanged;
  std::deque<DecodeJob> mJobs;
  bool mStopping = false;
};

}  // namespace host::media
