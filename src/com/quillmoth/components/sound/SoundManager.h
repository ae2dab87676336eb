// The game's single sound player: sounds are registered once under short ids, played by id with
// a volume, a repetition count and a panning, muted and unmuted as a whole, and stopped all at
// once when the music changes.
//
// One playing record per id: a second play of the same id replaces the record, and the older
// channel plays on to its end out of reach of stop and mute. A record is a dynamic object with
// "channel", "sound" and "volume", so the engine's juggler can tween its "volume".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "host/core/Object.h"
#include "host/core/PlainObject.h"
#include "host/media/Sound.h"
#include "host/media/SoundChannel.h"
#include "host/media/SoundTransform.h"

namespace host::events {
class Event;
}

namespace com::quillmoth::components::sound {

// The game's sound ids and the asset names of their sounds (base names of files in
// "assets/sound/"), in the order the splash registers them.
struct SoundEntry {
  const char* id;
  const char* asset;
};
inline constexpr SoundEntry kSoundTable[14] = {
    {"music01", "music01"},       {"music02", "music02"},
    {"music03", "music03"},       {"Bullet", "bullet1"},
    {"button", "button"},         {"battle_lost", "battle_lost_02"},
    {"winwinwin", "winwinwin"},   {"hit", "hit"},
    {"skill_blow", "skill_blow"}, {"skill_heal", "skill_heal"},
    {"skill_wind", "skill_wind"}, {"hurt", "Hurt"},
    {"winner", "winner"},         {"fullscreen", "fullscreen"},
};

class SoundManager : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  SoundManager();

  // The single instance, made on first use.
  static SoundManager* get();

  // Drops both registries.
  virtual void dispose();
  // Registers `sound` under `id`, replacing an earlier registration. A null sound is stored and
  // counts as not registered.
  virtual void addSound(const std::string& id, const host::Ref<host::media::Sound>& sound);
  virtual void removeSound(const std::string& id);
  virtual bool soundIsAdded(const std::string& id) const;
  virtual bool soundIsPlaying(const std::string& id) const;
  // Plays the sound from its start, `repetitions` times, silently while muted.
  virtual void playSound(const std::string& id, double volume = 1, int32_t repetitions = 1,
                         double panning = 0);
  // A channel's "soundComplete": forgets every record of that channel.
  virtual void removeSoundFromDictionary(host::events::Event* event);
  virtual void stopSound(const std::string& id);
  virtual void stopAllSounds();
  virtual void setVolume(const std::string& id, double volume);
  // Moves the record's volume over `tweenDuration` seconds on the engine's juggler; the channel
  // follows only while the manager is not muted.
  virtual void tweenVolume(const std::string& id, double volume = 0, double tweenDuration = 2);
  virtual void crossFade(const std::string& fadeOutId, const std::string& fadeInId,
                         double tweenDuration = 2, double fadeInVolume = 1,
                         int32_t fadeInRepetitions = 1);
  virtual void setGlobalVolume(double volume);
  virtual void muteAll(bool mute = true);
  virtual host::Ref<host::media::SoundChannel> getSoundChannel(const std::string& id) const;
  virtual host::Ref<host::media::SoundTransform> getSoundTransform(const std::string& id) const;
  virtual double getSoundVolume(const std::string& id) const;
  virtual bool isMuted() const { return _isMuted; }

  // internal:
  // A sound that plays silence, registered in place of a file that is missing or undecodable so
  // that the game's plays of its id stay harmless.
  static host::Ref<host::media::Sound> silentSound();
  static void resetForTests();

 private:
  host::PlainObject* record(const std::string& id) const;
  static host::media::SoundChannel* channelOf(const host::PlainObject& record);

  bool _isMuted = false;
  // Each channel's "soundComplete" listener, made once with the manager.
  host::Function mOnSoundComplete;
  std::map<std::string, host::Ref<host::media::Sound>> sounds;
  std::map<std::string, host::Ref<host::PlainObject>> currPlayingSounds;
};

}  // namespace com::quillmoth::components::sound
