/*
 * Steps an image through a list of textures by elapsed time. Textures, sounds, durations and start
 * times sit in parallel vectors with one entry per frame, and start times are the running sum of
 * the durations, rebuilt after each edit that affects them. advanceTime adds the step to
 * mCurrentTime, walks mCurrentFrame forward to match, then shows the frame reached and reports the
 * end of a pass. The list must never be empty, because totalTime and the walk index its last frame
 * without checking.
 */
#include "engine/display/MovieClip.h"

#include <cmath>
#include <string>

#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"

namespace engine::display {

namespace {

// Runs in the constructor's initialiser, so an empty list throws before the Image base is built
// and init can count on one frame.
const host::Ref<textures::Texture>& firstTexture(
    const std::vector<host::Ref<textures::Texture>>& textures) {
  if (textures.empty()) throw host::ArgumentError("Empty texture array");
  return textures.front();
}

void checkFps(double fps) {
  // Also NaN: a clip without a speed could never be advanced sensibly.
  if (!(fps > 0)) throw host::ArgumentError("Invalid fps: " + host::numberToString(fps));
}

}  // namespace

const host::ClassInfo& MovieClip::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.display::MovieClip", &Image::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("totalTime", &MovieClip::totalTime);
        t.add("currentTime", &MovieClip::currentTime);
        t.add("numFrames", &MovieClip::numFrames);
        t.add("loop", &MovieClip::loop, &MovieClip::setLoop);
        t.add("muted", &MovieClip::muted, &MovieClip::setMuted);
        t.add("soundTransform", &MovieClip::soundTransform, &MovieClip::setSoundTransform);
        t.add("currentFrame", &MovieClip::currentFrame, &MovieClip::setCurrentFrame);
        t.add("fps", &MovieClip::fps, &MovieClip::setFps);
        t.add("isPlaying", &MovieClip::isPlaying);
        t.add("isComplete", &MovieClip::isComplete);
      });
  return info;
}

const host::ClassInfo& MovieClip::classInfo() const { return staticClassInfo(); }

MovieClip::MovieClip(const std::vector<host::Ref<textures::Texture>>& textures, double fps)
    : Image(firstTexture(textures)) {
  // The base already shows the first texture, so init sets up the lists and the clock without
  // calling setTexture.
  init(textures, fps);
}

void MovieClip::init(const std::vector<host::Ref<textures::Texture>>& textures, double fps) {
  checkFps(fps);
  mDefaultFrameDuration = 1.0 / fps;
  mLoop = true;
  mPlaying = true;
  mCurrentTime = 0.0;
  mCurrentFrame = 0;
  mTextures = textures;
  mSounds.assign(textures.size(), nullptr);
  mDurations.assign(textures.size(), mDefaultFrameDuration);
  mStartTimes.resize(textures.size());
  // At 4 fps, three frames start at 0, 0.25 and 0.5.
  for (size_t i = 0; i < textures.size(); ++i) mStartTimes[i] = double(i) * mDefaultFrameDuration;
}

void MovieClip::checkFrameId(int frameID) const {
  if (frameID < 0 || frameID >= numFrames()) throw host::ArgumentError("Invalid frame id");
}

void MovieClip::addFrame(const host::Ref<textures::Texture>& texture,
                         const host::Ref<host::media::Sound>& sound, double duration) {
  addFrameAt(numFrames(), texture, sound, duration);
}

void MovieClip::addFrameAt(int frameID, const host::Ref<textures::Texture>& texture,
                           const host::Ref<host::media::Sound>& sound, double duration) {
  // Unlike checkFrameId, this accepts numFrames itself, which is how addFrame appends.
  if (frameID < 0 || frameID > numFrames()) throw host::ArgumentError("Invalid frame id");
  // Only a negative value stands for the default; a duration of 0 is kept as given.
  if (duration < 0) duration = mDefaultFrameDuration;
  mTextures.insert(mTextures.begin() + frameID, texture);
  mSounds.insert(mSounds.begin() + frameID, sound);
  mDurations.insert(mDurations.begin() + frameID, duration);
  updateStartTimes();
}

void MovieClip::removeFrameAt(int frameID) {
  checkFrameId(frameID);
  // Tested before anything is erased: with no frames, the size - 1 in totalTime would wrap around.
  if (numFrames() == 1) throw host::errors::IllegalOperationError("Movie clip must not be empty");
  mTextures.erase(mTextures.begin() + frameID);
  mSounds.erase(mSounds.begin() + frameID);
  mDurations.erase(mDurations.begin() + frameID);
  updateStartTimes();
  // The shown frame is kept unless it no longer exists: then the clip stays
  // on the new last frame instead of pointing past the end.
  if (mCurrentFrame >= numFrames()) {
    mCurrentFrame = numFrames() - 1;
    // Relies on the start times rebuilt above. With frame 2 of three shown, removing any frame
    // leaves two, so the clip moves to frame 1 and its start.
    mCurrentTime = mStartTimes[size_t(mCurrentFrame)];
    setTexture(mTextures[size_t(mCurrentFrame)]);
  }
}

host::Ref<textures::Texture> MovieClip::getFrameTexture(int frameID) const {
  checkFrameId(frameID);
  return mTextures[size_t(frameID)];
}

void MovieClip::setFrameTexture(int frameID, const host::Ref<textures::Texture>& texture) {
  checkFrameId(frameID);
  mTextures[size_t(frameID)] = texture;
}

host::Ref<host::media::Sound> MovieClip::getFrameSound(int frameID) const {
  checkFrameId(frameID);
  return mSounds[size_t(frameID)];
}

void MovieClip::setFrameSound(int frameID, const host::Ref<host::media::Sound>& sound) {
  checkFrameId(frameID);
  mSounds[size_t(frameID)] = sound;
}

double MovieClip::getFrameDuration(int frameID) const {
  checkFrameId(frameID);
  return mDurations[size_t(frameID)];
}

void MovieClip::setFrameDuration(int frameID, double duration) {
  checkFrameId(frameID);
  mDurations[size_t(frameID)] = duration;
  // Later frames shift with the new duration. The current time is not rescaled, unlike in setFps.
  updateStartTimes();
}

// Sets the flag without rewinding: a non-looping clip at its end needs stop or setCurrentFrame to
// go back.
void MovieClip::play() { mPlaying = true; }

void MovieClip::pause() { mPlaying = false; }

void MovieClip::stop() {
  mPlaying = false;
  setCurrentFrame(0);
}

void MovieClip::updateStartTimes() {
  const size_t n = mDurations.size();
  mStartTimes.resize(n);
  if (n == 0) return;
  mStartTimes[0] = 0;
  // Durations 0.1, 0.2 and 0.3 give starts 0, 0.1 and 0.3.
  for (size_t i = 1; i < n; ++i) mStartTimes[i] = mStartTimes[i - 1] + mDurations[i - 1];
}

void MovieClip::advanceTime(double passedTime) {
  // The rest of a pass that ended with "complete" is carried by looping here
  // rather than by a call per pass. An infinite step is ignored: it would
  // wrap a looping clip without end.
  for (;;) {
    // Tested again on every round, because a "complete" listener may have paused the clip; the
    // rest of the step is then dropped. The negated comparison also turns away NaN.
    if (!mPlaying || !(passedTime > 0) || std::isinf(passedTime)) return;

    // Taken before the rewind below, so going from the last frame back to frame 0 counts as a
    // change of texture.
    const int previousFrame = mCurrentFrame;
    const double total = totalTime();
    double restTime = 0.0;
    bool complete = false;

    // A looping clip left exactly at its end, as after a reported pass, starts over here.
    if (mLoop && mCurrentTime >= total) {
      mCurrentTime = 0.0;
      mCurrentFrame = 0;
    }

    // A non-looping clip that has reached its end skips this block, which keeps it from reporting
    // "complete" again.
    if (mCurrentTime < total) {
      mCurrentTime += passedTime;
      const int finalFrame = numFrames() - 1;

      // A time exactly on a boundary stays in the earlier frame. With three frames of 0.25, a step
      // of 0.9 from 0 passes frames 1 and 2; a loop without a listener then subtracts 0.75 and
      // ends in frame 0 at 0.15.
      while (mCurrentTime >
             mStartTimes[size_t(mCurrentFrame)] + mDurations[size_t(mCurrentFrame)]) {
        bool walkEnds = false;
        if (mCurrentFrame == finalFrame) {
          // Without a listener there is nothing to stop for, so any number of passes can wrap
          // inside this walk.
          if (mLoop && !hasEventListener(events::Event::COMPLETE)) {
            mCurrentTime -= total;
            mCurrentFrame = 0;
          } else {
            walkEnds = true;
            // The excess is saved before the time is clamped to the total: 0.9 against 0.75 leaves
            // 0.15 for the next round.
            restTime = mCurrentTime - total;
            complete = true;
            mCurrentFrame = finalFrame;
            mCurrentTime = total;
          }
        } else {
          mCurrentFrame++;
        }

        // Frames passed within one step are heard unless muted, although only the last one reached
        // is shown.
        const host::Ref<host::media::Sound>& sound = mSounds[size_t(mCurrentFrame)];
        if (sound && !mMuted) sound->play(0, 0, mSoundTransform.get());
        if (walkEnds) break;
      }

      // Catches a step that lands exactly on the end: at 0.75 of 0.75 the walk stops without
      // taking its end branch, so nothing else has set the flag.
      if (mCurrentFrame == finalFrame && mCurrentTime == total) complete = true;
    }

    // The texture changes once, however many frames the walk passed.
    if (mCurrentFrame != previousFrame) setTexture(mTextures[size_t(mCurrentFrame)]);
    // Dispatched once frame, time and texture are settled, so a listener sees the final state and
    // may pause or jump.
    if (complete) dispatchEventWith(events::Event::COMPLETE);
    // mLoop is read afresh because the listener may have changed it. A rest above 0 arises only
    // when the walk was cut short at the end.
    if (!(mLoop && restTime > 0)) return;
    passedTime = restTime;
  }
}

double MovieClip::totalTime() const {
  const size_t last = mTextures.size() - 1;
  return mStartTimes[last] + mDurations[last];
}

void MovieClip::setCurrentFrame(int value) {
  // Checked first: an invalid frame leaves the clip as it was.
  checkFrameId(value);
  mCurrentFrame = value;
  mCurrentTime = 0.0;
  // The time becomes the frame's start: frame 2 after two frames of 0.25 gives 0.5. Setting the
  // frame already shown also restarts it and its sound.
  for (int i = 0; i < value; ++i) mCurrentTime += getFrameDuration(i);
  setTexture(mTextures[size_t(mCurrentFrame)]);
  const host::Ref<host::media::Sound>& sound = mSounds[size_t(mCurrentFrame)];
  if (!mMuted && sound) sound->play();
}

void MovieClip::setFps(double value) {
  checkFps(value);
  const double newFrameDuration = 1.0 / value;
  // The factor needs the old default, so it is taken before that is replaced. Going from 12 to 24
  // fps gives 0.5: a frame of 0.2 lasts 0.1 and a current time of 0.3 becomes 0.15, the same
  // relative place in the clip.
  const double acceleration = newFrameDuration / mDefaultFrameDuration;
  mCurrentTime *= acceleration;
  mDefaultFrameDuration = newFrameDuration;
  for (double& duration : mDurations) duration *= acceleration;
  updateStartTimes();
}

bool MovieClip::isPlaying() const {
  if (!mPlaying) return false;
  // A non-looping clip at its end counts as not playing even though mPlaying is still true.
  return mLoop || mCurrentTime < totalTime();
}

// Worked out from the time rather than stored, so switching looping on or adding a frame that
// lasts some time makes an ended clip incomplete again.
bool MovieClip::isComplete() const { return !mLoop && mCurrentTime >= totalTime(); }

}  // namespace engine::display
