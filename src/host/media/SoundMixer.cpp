/*
 * Holds the process-wide volume, pan and mode, and a strong reference to each playing channel. A
 * channel attaches itself when constructed and detaches when it finishes; its applyLevels reads
 * the global volume and pan back from here, so a new transform is stored first and then pushed
 * through the list.
 */
#include "host/media/SoundMixer.h"

#include <algorithm>

#include "host/media/AudioOutput.h"
#include "host/media/SoundChannel.h"
#include "host/media/SoundTransform.h"

namespace host::media {

namespace {

struct MixerState {
  double volume = 1;
  double pan = 0;
  std::string mode = "media";
  std::vector<Ref<SoundChannel>> playing;
};

MixerState& state() {
  static MixerState mixer;
  return mixer;
}

}  // namespace

Ref<SoundTransform> SoundMixer::soundTransform() {
  return make<SoundTransform>(state().volume, state().pan);
}

void SoundMixer::setSoundTransform(const SoundTransform* value) {
  state().volume = value != nullptr ? value->volume() : 1;
  state().pan = value != nullptr ? value->pan() : 0;
  // The channels' own values stay untouched: one at volume 0.5 under a global 0.5 goes out at
  // 0.25.
  for (const Ref<SoundChannel>& channel : state().playing) channel->applyLevels();
}

void SoundMixer::stopAll() {
  // Taken out first: stopping detaches each channel from this list.
  const std::vector<Ref<SoundChannel>> playing = std::move(state().playing);
  state().playing.clear();
  for (const Ref<SoundChannel>& channel : playing) channel->stop();
}

const std::string& SoundMixer::audioPlaybackMode() { return state().mode; }

void SoundMixer::setAudioPlaybackMode(std::string_view value) { state().mode = value; }

double SoundMixer::volume() { return state().volume; }

double SoundMixer::pan() { return state().pan; }

void SoundMixer::attach(const Ref<SoundChannel>& channel) { state().playing.push_back(channel); }

void SoundMixer::detach(const SoundChannel* channel) {
  auto& playing = state().playing;
  const auto found = std::find(playing.begin(), playing.end(), channel);
  // Not finding the channel is normal during stopAll, which empties the list first.
  if (found != playing.end()) playing.erase(found);
}

const std::vector<Ref<SoundChannel>>& SoundMixer::playingChannels() { return state().playing; }

void SoundMixer::resetForTests() {
  // Channels end while the list and the device still exist; the device closes last.
  stopAll();
  state() = MixerState{};
  AudioOutput::instance().close();
}

}  // namespace host::media
