// A sound decoded from MP3, OGG or WAV data, played any number of times at
// once. Each `play` gives a SoundChannel that announces "soundComplete" when
// the clock reaches its end.
#pragma once

#include <cstdint>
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
  // before stays as it was in both cases.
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
  std::shared_ptr<const PcmData> mData;
};

}  // namespace host::media
