/*
 * Plays registered sounds by id and controls their volume. One map holds the sounds; the other
 * holds, for each playing id, a record with its channel, sound and intended volume. playSound()
 * creates the record, and completion, stopSound() or removeSound() erases it. Because the volume
 * is stored apart from the channel, muting can silence a channel and later restore it, and the
 * engine's juggler can tween the record while a callback copies the value to the channel.
 */
#include "com/quillmoth/components/sound/SoundManager.h"

#include <cstring>
#include <vector>

#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "host/events/Event.h"
#include "host/media/Sound.h"
#include "host/media/SoundChannel.h"
#include "host/media/SoundTransform.h"

namespace com::quillmoth::components::sound {

namespace {

host::Ref<SoundManager>& instance() {
  static host::Ref<SoundManager> sInstance;
  return sInstance;
}

std::string notPlaying(const std::string& id) {
  return "This sound (id = " + id + " ) is not currently playing";
}

// Builds a whole new transform, so a call that leaves out panning sets it to 0.
void setChannelVolume(host::media::SoundChannel* channel, double volume, double panning = 0) {
  if (!channel) return;
  auto transform = host::make<host::media::SoundTransform>(volume, panning);
  channel->setSoundTransform(transform.get());
}

// Writes the lowest byte first, as WAV requires: 44100 is 0xAC44, so four bytes come out as 44 AC
// 00 00.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// The completion handler is made once, so adding and removing the listener use the same function
// object.
SoundManager::SoundManager() : mOnSoundComplete(this, &SoundManager::removeSoundFromDictionary) {}

const host::ClassInfo& SoundManager::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.components.sound::SoundManager",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& SoundManager::classInfo() const { return staticClassInfo(); }

SoundManager* SoundManager::get() {
  if (!instance()) instance() = host::make<SoundManager>();
  return instance().get();
}

void SoundManager::resetForTests() {
  if (instance()) {
    for (auto& [id, rec] : instance()->currPlayingSounds) {
      if (auto* channel = channelOf(*rec)) channel->stop();
    }
  }
  instance() = nullptr;
}

void SoundManager::dispose() {
  sounds.clear();
  currPlayingSounds.clear();
}

void SoundManager::addSound(const std::string& id, const host::Ref<host::media::Sound>& sound) {
  sounds[id] = sound;
}

void SoundManager::removeSound(const std::string& id) {
  if (!soundIsAdded(id)) {
    throw host::Error("The sound you are trying to remove is not in the sound manager");
  }
  sounds.erase(id);
  currPlayingSounds.erase(id);
}

// An id registered with a null sound counts as not added, which keeps playSound() from
// dereferencing it.
bool SoundManager::soundIsAdded(const std::string& id) const {
  auto it = sounds.find(id);
  return it != sounds.end() && it->second;
}

bool SoundManager::soundIsPlaying(const std::string& id) const {
  return currPlayingSounds.count(id) != 0;
}

void SoundManager::playSound(const std::string& id, double volume, int32_t repetitions,
                             double panning) {
  if (!soundIsAdded(id)) {
    throw host::Error("The sound you are trying to play (" + id +
                      ") is not in the Sound Manager. Try adding it to the Sound Manager first.");
  }
  const host::Ref<host::media::Sound>& sound = sounds.at(id);
  host::Ref<host::media::SoundChannel> channel = sound->play(0, repetitions);
  // No record is made in this case, so later calls such as setVolume() throw for this id unless an
  // earlier play left one.
  if (!channel) return;  // no sound output here
  channel->addEventListener(host::events::Event::SOUND_COMPLETE, mOnSoundComplete);
  setChannelVolume(channel.get(), _isMuted ? 0 : volume, panning);
  auto rec = host::make<host::PlainObject>();
  rec->set("channel", channel);
  rec->set("sound", sound);
  // Stores the requested volume even while muted, when the channel itself starts at 0;
  // muteAll(false) reads it back from here.
  rec->set("volume", volume);
  // Playing an id again replaces its record, so the id then stands for the newest channel.
  currPlayingSounds[id] = rec;
}

void SoundManager::removeSoundFromDictionary(host::events::Event* event) {
  auto* channel = dynamic_cast<host::media::SoundChannel*>(event->target());
  if (!channel) return;
  for (auto it = currPlayingSounds.begin(); it != currPlayingSounds.end();) {
    // Matches by channel, not by id: when an older channel ends after its id was played again, the
    // newer record stays.
    if (channelOf(*it->second) == channel) {
      it = currPlayingSounds.erase(it);
    } else {
      ++it;
    }
  }
  channel->removeEventListener(host::events::Event::SOUND_COMPLETE, mOnSoundComplete);
}

// An id that is not playing is ignored here, whereas setVolume() and tweenVolume() throw for it.
void SoundManager::stopSound(const std::string& id) {
  auto it = currPlayingSounds.find(id);
  if (it == currPlayingSounds.end()) return;
  // Keeps the record alive past the erase, since its channel is still needed. The id is already
  // out of the map when stop() runs.
  host::Ref<host::PlainObject> rec = it->second;
  currPlayingSounds.erase(it);
  if (auto* channel = channelOf(*rec)) channel->stop();
}

void SoundManager::stopAllSounds() {
  // The ids are copied first because stopSound() erases from the map, which would invalidate the
  // iterator of a direct loop.
  std::vector<std::string> ids;
  for (const auto& [id, rec] : currPlayingSounds) ids.push_back(id);
  for (const std::string& id : ids) stopSound(id);
}

void SoundManager::setVolume(const std::string& id, double volume) {
  host::PlainObject* rec = record(id);
  if (!rec) throw host::Error(notPlaying(id));
  setChannelVolume(channelOf(*rec), volume);
  rec->set("volume", volume);
}

// Tweens the "volume" entry of the play record, not the channel; onUpdate then copies each new
// value to the channel. Throws when the id has no record, and leaves the volume as it is when
// there is no juggler.
void SoundManager::tweenVolume(const std::string& id, double volume, double tweenDuration) {
  host::PlainObject* rec = record(id);
  if (!rec) throw host::Error(notPlaying(id));
  auto* juggler = ::engine::core::Engine::currentJuggler();
  if (!juggler) return;  // no engine: nothing advances tweens
  // Weak references keep the callback from owning the record or the manager; once either is gone
  // it does nothing.
  host::Weak<host::PlainObject> weakRec(rec);
  host::Weak<SoundManager> self(this);
  auto properties = host::make<host::PlainObject>();
  properties->set("volume", volume);
  properties->set("onUpdate", host::Function([weakRec, self]() {
                    host::Ref<host::PlainObject> r = weakRec.lock();
                    host::Ref<SoundManager> manager = self.lock();
                    // While muted the channel stays silent but the recorded volume goes on
                    // changing, so unmuting picks up the value the tween has reached.
                    if (!r || !manager || manager->_isMuted) return;
                    setChannelVolume(channelOf(*r), r->get("volume").toNumber());
                  }));
  juggler->tween(host::Ref<host::Object>(rec), tweenDuration, properties);
}

// Starts the incoming sound at volume 0 unless it already plays, then tweens both. Each id needs a
// play record when its tween starts, or tweenVolume() throws; an outgoing id that is not playing
// therefore ends the call after the incoming sound has started.
void SoundManager::crossFade(const std::string& fadeOutId, const std::string& fadeInId,
                             double tweenDuration, double fadeInVolume, int32_t fadeInRepetitions) {
  if (!soundIsPlaying(fadeInId)) playSound(fadeInId, 0, fadeInRepetitions, 0);
  tweenVolume(fadeOutId, 0, tweenDuration);
  tweenVolume(fadeInId, fadeInVolume, tweenDuration);
  if (soundIsPlaying(fadeOutId)) {
    if (auto* juggler = ::engine::core::Engine::currentJuggler()) {
      host::Weak<SoundManager> self(this);
      // Waits as long as the fade lasts, then stops by id, so it acts on whatever record that id
      // has at that moment.
      juggler->delayCall(host::Function([self, fadeOutId]() {
                           if (host::Ref<SoundManager> manager = self.lock()) {
                             manager->stopSound(fadeOutId);
                           }
                         }),
                         tweenDuration);
    }
  }
}

// Reaches only the sounds playing now; later ones start at the volume given to playSound().
void SoundManager::setGlobalVolume(double volume) {
  for (auto& [id, rec] : currPlayingSounds) {
    setChannelVolume(channelOf(*rec), volume);
    rec->set("volume", volume);
  }
}

void SoundManager::muteAll(bool mute) {
  if (mute == _isMuted) return;
  for (auto& [id, rec] : currPlayingSounds) {
    // Muting leaves the recorded volume alone: a sound at 0.7 goes to 0 on its channel and returns
    // to 0.7 when unmuted.
    setChannelVolume(channelOf(*rec), mute ? 0 : rec->get("volume").toNumber());
  }
  _isMuted = mute;
}

host::Ref<host::media::SoundChannel> SoundManager::getSoundChannel(const std::string& id) const {
  host::PlainObject* rec = record(id);
  if (!rec) {
    throw host::Error(
        "You are trying to get a non-existent soundChannel. Play the sound first in order to "
        "assign a channel.");
  }
  return host::Ref<host::media::SoundChannel>(channelOf(*rec));
}

host::Ref<host::media::SoundTransform> SoundManager::getSoundTransform(
    const std::string& id) const {
  host::PlainObject* rec = record(id);
  if (!rec) {
    throw host::Error(
        "You are trying to get a non-existent soundTransform. Play the sound first in order to "
        "assign a transform.");
  }
  return channelOf(*rec)->soundTransform();
}

// Reads the record rather than the channel, so a muted sound still reports its intended volume.
double SoundManager::getSoundVolume(const std::string& id) const {
  host::PlainObject* rec = record(id);
  if (!rec) {
    throw host::Error(
        "You are trying to get a non-existent volume. Play the sound first in order to assign "
        "a volume.");
  }
  return rec->get("volume").toNumber();
}

host::Ref<host::media::Sound> SoundManager::silentSound() {
  // 10 ms of 16-bit stereo silence at 44.1 kHz, as a WAV file.
  const uint32_t frames = 441, channels = 2, rate = 44100, bytes = frames * channels * 2;
  std::vector<uint8_t> wav;
  // Copies exactly four characters, without the string's terminating null.
  auto tag = [&wav](const char* t) { wav.insert(wav.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 441 frames of 4 bytes make 1764 data bytes, so
  // 1800 is written for a file of 1808.
  putLe(wav, 36 + bytes, 4);
  tag("WAVE");
  tag("fmt ");
  // The format chunk is 16 bytes long: PCM, 2 channels, 44100 frames and 176400 bytes per second,
  // 4 bytes per frame, 16 bits per sample.
  putLe(wav, 16, 4);
  putLe(wav, 1, 2);
  putLe(wav, channels, 2);
  putLe(wav, rate, 4);
  putLe(wav, rate * channels * 2, 4);
  putLe(wav, channels * 2, 2);
  putLe(wav, 16, 2);
  tag("data");
  putLe(wav, bytes, 4);
  // Appends the samples as zero bytes; zero is silence in signed 16-bit PCM.
  wav.resize(wav.size() + bytes, 0);
  auto sound = host::make<host::media::Sound>();
  sound->loadCompressedData(wav);
  return sound;
}

// The map owns the record, so the returned pointer is good only while the id keeps it; null means
// the id is not playing.
host::PlainObject* SoundManager::record(const std::string& id) const {
  auto it = currPlayingSounds.find(id);
  return it == currPlayingSounds.end() ? nullptr : it->second.get();
}

// Gives null when the entry does not hold a SoundChannel, which setChannelVolume() accepts.
host::media::SoundChannel* SoundManager::channelOf(const host::PlainObject& record) {
  return dynamic_cast<host::media::SoundChannel*>(record.get("channel").objectPointer());
}

}  // namespace com::quillmoth::components::sound
