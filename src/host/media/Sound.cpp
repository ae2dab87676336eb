#include "host/media/Sound.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/media/AudioOutput.h"
#include "host/media/SoundChannel.h"
#include "host/media/SoundTransform.h"
#include "host/runtime/StartTimes.h"
#include "host/utils/ByteArray.h"

namespace host::media {

const ClassInfo& Sound::staticClassInfo() {
  static const ClassInfo info(
      "host.media::Sound", &Object::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) { t.add("length", &Sound::length); }, &makeInstance<Sound>);
  return info;
}

const ClassInfo& Sound::classInfo() const { return staticClassInfo(); }

void Sound::loadCompressedDataFromByteArray(utils::ByteArray* bytes, uint32_t bytesLength) {
  notNull(bytes);
  if (bytesLength > bytes->bytesAvailable()) throw runtime_errors::endOfFile();
  loadCompressedData(bytes->bytes().subspan(bytes->position(), bytesLength));
  bytes->setPosition(bytes->position() + bytesLength);
}

void Sound::loadCompressedData(std::span<const uint8_t> data) {
  const runtime::StartStep step(
      "sound", runtime::startTimesOn() ? std::to_string(data.size()) + " bytes" : "");
  AudioOutput& output = AudioOutput::instance();
  std::shared_ptr<const PcmData> decoded = output.decode(data);
  if (!decoded) throw runtime_errors::soundData(output.error());
  mData = std::move(decoded);
}

void Sound::loadFromFile(std::string_view path) {
  std::ifstream file{std::string(path), std::ios::binary};
  if (!file) throw runtime_errors::soundData("cannot read " + std::string(path));
  const std::vector<uint8_t> data{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
  if (file.bad()) throw runtime_errors::soundData("cannot read " + std::string(path));
  loadCompressedData(data);
}

double Sound::length() const { return mData ? mData->lengthMs() : 0; }

Ref<SoundChannel> Sound::play(double startTime, int32_t loops, const SoundTransform* sndTransform) {
  if (!mData) return nullptr;
  const double start = startTime > 0 ? startTime : 0;  // also NaN
  const int32_t plays = loops > 1 ? loops : 1;
  const int output = AudioOutput::instance().start(mData, start, plays);
  if (output < 0) return nullptr;
  return make<SoundChannel>(mData, start, plays, output, sndTransform);
}

}  // namespace host::media
