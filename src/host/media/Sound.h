// A sound decoded from MP3, OGG or WAV data, played any number of times at
// once. Each `play` gives a SoundChannel that announces "soundComplete" when
// the clock reaches its end.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string_view>

#include "host/core/Object.h"
#include "host/media/SoundChannel.h"

namespace host::utils {
class ByteArray;
}

namespace host::media {

struct PcmData;
class SoundTransform;

class Sound : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  Sound() = default;

  // Decodes `bytesLength` bytes of `bytes` from its cursor and moves the
  // cursor past them. Throws the end-of-file error when fewer bytes are
  // available and ArgumentError when the data is not a sound; a sound loaded
  // before stays as it was in both cases. MP3 and OGG data whose start
  // decodes is decoded whole on another thread: the sound waits for it when
  // first played or measured (and stays as it was, with a trace line, in the
  // rare case that the data stops decoding past its start).
  void loadCompressedDataFromByteArray(utils::ByteArray* bytes, uint32_t bytesLength);
  // The same from memory and from a file (ArgumentError when it cannot be read).
  void loadCompressedData(std::span<const uint8_t> data);
  void loadFromFile(std::string_view path);

  // Milliseconds; 0 until loaded.
  double length() const;

  // Plays from `startTime` ms, max(loops, 1) times in a row, with a copy of
  // `sndTransform` (full volume, centred when null). Null when nothing is
  // loaded, no output exists or every channel is busy.
  Ref<SoundChannel> play(double startTime = 0, int32_t loops = 0,
                         const SoundTransform* sndTransform = nullptr);

 private:
  // The samples, once a decoding on a worker is taken up.
  const std::shared_ptr<const PcmData>& data() const;

  mutable std::shared_ptr<const PcmData> mData;
  // Valid while a decoding on a worker has not been taken up.
  mutable std::shared_future<std::shared_ptr<const PcmData>> mPending;
};

}  // namespace host::media
