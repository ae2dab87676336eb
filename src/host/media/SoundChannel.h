// One playing instance of a Sound. It plays until its end, `stop` or
// SoundMixer::stopAll; only reaching the end dispatches "soundComplete". The
// end is timed by the run loop's clock (the virtual clock when headless), and
// the event arrives on the main thread in step 2 of the frame that reaches
// it, never from the audio thread. The runtime keeps a playing channel alive
// until it ends, whoever else holds it.
#pragma once

#include <cstdint>
#include <memory>

#include "host/events/EventDispatcher.h"

namespace host::media {

struct PcmData;
class SoundTransform;

class SoundChannel : public events::EventDispatcher {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Milliseconds into the sound: where the current repetition is while
  // playing, where it stopped, or the sound's end once complete.
  double position() const;
  // A copy of the channel's transform.
  Ref<SoundTransform> soundTransform() const;
  // Takes a copy (null means full volume, centred).
  void setSoundTransform(const SoundTransform* value);
  void stop();

  // internal:
  // Made by Sound::play; starts at once. `output` is the mixer channel (or -1
  // when nothing is heard, e.g. a start past the end).
  SoundChannel(std::shared_ptr<const PcmData> data, double startTime, int32_t plays, int output,
               const SoundTransform* transform);
  ~SoundChannel() override;
  bool isPlaying() const { return mPlaying; }
  // The mixer's volume for this channel, 0..128 (0 when not playing).
  int outputVolume() const;
  // Applies the channel's and the mixer's transforms to the output.
  void applyLevels();
  // Ends playback: with "soundComplete" when it reached its end.
  void finish(bool complete);

 private:
  void onDue();

  std::shared_ptr<const PcmData> mData;
  double mStartTime;
  int32_t mPlays;
  int mOutput;
  double mVolume = 1;
  double mPan = 0;
  double mStartedAt;         // the clock when playback began
  double mStoppedAt = 0;     // position once stopped
  uint32_t mCompletion = 0;  // the run loop's id of the end
  bool mPlaying = true;
};

}  // namespace host::media
