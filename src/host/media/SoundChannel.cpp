#include "host/media/SoundChannel.h"

#include <cmath>

#include "host/core/ClassInfo.h"
#include "host/events/Event.h"
#include "host/media/AudioOutput.h"
#include "host/media/SoundMixer.h"
#include "host/media/SoundTransform.h"
#include "host/runtime/RunLoop.h"

namespace host::media {

using runtime::RunLoop;

namespace {

// The "soundComplete" event handed to the next channel that ends. One event serves every
// completion that left nothing behind; one that a listener kept (or whose propagation it
// stopped) stays as it is and a fresh event takes its place, as if each had made its own.
Ref<events::Event>& completeEvent() {
  static Ref<events::Event> event;
  if (!event || event->refCount() != 1 || event->target() != nullptr || event->propagationStopped())
    event = make<events::Event>(std::string(events::Event::SOUND_COMPLETE));
  return event;
}

}  // namespace

const ClassInfo& SoundChannel::staticClassInfo() {
  static const ClassInfo info(
      "host.media::SoundChannel", &events::EventDispatcher::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) {
        t.add("position", &SoundChannel::position);
        t.add("soundTransform", &SoundChannel::soundTransform, &SoundChannel::setSoundTransform);
      });
  return info;
}

const ClassInfo& SoundChannel::classInfo() const { return staticClassInfo(); }

SoundChannel::SoundChannel(std::shared_ptr<const PcmData> data, double startTime, int32_t plays,
                           int output, const SoundTransform* transform)
    : mData(std::move(data)),
      mStartTime(startTime),
      mPlays(plays),
      mOutput(output),
      mStartedAt(RunLoop::now()) {
  if (transform != nullptr) {
    mVolume = transform->volume();
    mPan = transform->pan();
  }
  applyLevels();
  const double segment = mData->lengthMs() - mStartTime;
  const double duration = segment > 0 ? segment * mPlays : 0;
  // The queue holds the channel weakly; the mixer's list keeps it alive.
  mCompletion = RunLoop::schedule(mStartedAt + duration, [self = Weak<SoundChannel>(this)] {
    if (Ref<SoundChannel> channel = self.lock()) channel->finish(true);
  });
  SoundMixer::attach(Ref<SoundChannel>(this));
}

SoundChannel::~SoundChannel() {
  // Only reached while playing when the runtime itself is torn down; the
  // queued end holds the channel weakly and will find nothing.
  if (mOutput >= 0) AudioOutput::instance().halt(mOutput);
}

double SoundChannel::position() const {
  if (!mPlaying) return mStoppedAt;
  const double length = mData->lengthMs();
  const double segment = length - mStartTime;
  const double elapsed = RunLoop::now() - mStartedAt;
  if (segment <= 0 || elapsed >= segment * mPlays) return length;
  return mStartTime + std::fmod(elapsed > 0 ? elapsed : 0, segment);
}

Ref<SoundTransform> SoundChannel::soundTransform() const {
  return make<SoundTransform>(mVolume, mPan);
}

void SoundChannel::setSoundTransform(const SoundTransform* value) {
  mVolume = value != nullptr ? value->volume() : 1;
  mPan = value != nullptr ? value->pan() : 0;
  applyLevels();
}

void SoundChannel::stop() { finish(false); }

int SoundChannel::outputVolume() const {
  return mPlaying && mOutput >= 0 ? AudioOutput::instance().mixerVolume(mOutput) : 0;
}

void SoundChannel::applyLevels() {
  if (mPlaying && mOutput >= 0) {
    AudioOutput::instance().setLevels(mOutput, mVolume * SoundMixer::volume(),
                                      mPan + SoundMixer::pan());
  }
}

void SoundChannel::finish(bool complete) {
  if (!mPlaying) return;
  mStoppedAt = complete ? mData->lengthMs() : position();
  mPlaying = false;
  AudioOutput::instance().halt(mOutput);
  mOutput = -1;
  if (!complete) RunLoop::cancel(mCompletion);
  mCompletion = 0;
  const Ref<SoundChannel> self(this);  // the mixer's list may hold the last Ref
  SoundMixer::detach(this);
  if (!complete) return;
  const Ref<events::Event> event = completeEvent();
  dispatchEvent(event);
  // Nobody kept it: ready for the next channel.
  if (event->refCount() == 2) {
    event->setTarget(nullptr);
    event->setEventPhase(0);
  }
}

}  // namespace host::media
