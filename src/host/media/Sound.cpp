#include "host/media/Sound.h"

#include <string>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/filesystem/WholeFile.h"
#include "host/media/AudioOutput.h"
#include "host/media/SoundChannel.h"
#include "host/media/SoundTransform.h"
#include "host/runtime/StartTimes.h"
#include "host/utils/ByteArray.h"
#include "host/utils/DecodeMemo.h"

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
  // MP3 and OGG data longer than its start, whose start decodes, is decoded whole on the
  // output's decoding thread and taken up when the sound is first played or measured; other data,
  // and data whose start does not decode, here and now, as before (so that data which is no
  // sound fails at once, and short data is decoded once). A process that keeps decoded results
  // decodes here, as the kept results are not shared between threads.
  if (!utils::decodeMemoOn() && AudioOutput::isCompressedStream(data) &&
      output.worthDecodingLater(data)) {
    std::shared_future<std::shared_ptr<const PcmData>> later = output.decodeLater(data);
    if (!later.valid()) throw runtime_errors::soundData(output.error());
    this->data();  // a decoding still pending before this one ends first
    mPending = std::move(later);
    return;
  }
  std::shared_ptr<const PcmData> decoded = output.decode(data);
  if (!decoded) throw runtime_errors::soundData(output.error());
  mPending = {};
  mData = std::move(decoded);
}

const std::shared_ptr<const PcmData>& Sound::data() const {
  if (mPending.valid()) {
    if (std::shared_ptr<const PcmData> decoded = mPending.get())
      mData = std::move(decoded);
    else
      traceLine("sound: the data did not decode past its start; the sound stays as it was");
    mPending = {};
  }
  return mData;
}

void Sound::loadFromFile(std::string_view path) {
  const std::optional<std::vector<uint8_t>> data =
      filesystem::readWholeFile(std::filesystem::path(path));
  if (!data) throw runtime_errors::soundData("cannot read " + std::string(path));
  loadCompressedData(*data);
}

double Sound::length() const { return data() ? mData->lengthMs() : 0; }

Ref<SoundChannel> Sound::play(double startTime, int32_t loops, const SoundTransform* sndTransform) {
  if (!data()) return nullptr;
  const double start = startTime > 0 ? startTime : 0;  // also NaN
  const int32_t plays = loops > 1 ? loops : 1;
  const int output = AudioOutput::instance().start(mData, start, plays);
  if (output < 0) return nullptr;
  return make<SoundChannel>(mData, start, plays, output, sndTransform);
}

}  // namespace host::media
