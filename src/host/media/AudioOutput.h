// The process's one audio output on SDL2_mixer: opens the device on first use
// (the system's own, or a silent one when there is none), decodes compressed
// sound data into the device's sample format and plays it on mixer channels.
//
// Only the media classes use it. Everything here runs on the main thread; no
// callback of the audio thread reaches this code, so the mixer's own notion of
// "finished" is never consulted: channels end when their owner says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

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
};

}  // namespace host::media
