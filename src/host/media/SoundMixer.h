// Global control of sound output: a transform applied on top of every
// channel's own, stopping everything, and the playback mode. Static only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"

namespace host::media {

class SoundChannel;
class SoundTransform;

class SoundMixer {
 public:
  SoundMixer() = delete;

  // A copy of the global transform. Its volume multiplies every channel's;
  // its pan is added to every channel's (the sum clamped to -1..1).
  static Ref<SoundTransform> soundTransform();
  // Takes a copy (null means full volume, centred) and applies it at once.
  static void setSoundTransform(const SoundTransform* value);
  // Stops every playing channel; none dispatches "soundComplete".
  static void stopAll();
  // "media" at start; kept as given ("ambient" and "voice" are the others).
  // The desktop output is the same in every mode.
  static const std::string& audioPlaybackMode();
  static void setAudioPlaybackMode(std::string_view value);

  // internal:
  static double volume();
  static double pan();
  // The channels playing now; the runtime keeps them alive until they end.
  static void attach(const Ref<SoundChannel>& channel);
  static void detach(const SoundChannel* channel);
  static const std::vector<Ref<SoundChannel>>& playingChannels();
  // Stops everything, forgets the settings and closes the output device.
  static void resetForTests();
};

}  // namespace host::media
