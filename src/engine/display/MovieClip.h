// An image that shows a sequence of textures, each frame for its own time,
// optionally playing a sound when a frame is reached. Nothing moves until a
// juggler advances it. A clip that does not loop stops on its last frame and
// dispatches "complete" once; a looping clip with a "complete" listener stops
// at the end of every pass to dispatch it, then carries on with the rest of
// the step.
//
// Ownership: the clip keeps its own list of the textures and sounds; it never
// disposes a texture.
#pragma once

#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/display/Image.h"
#include "host/media/Sound.h"
#include "host/media/SoundTransform.h"

namespace engine::display {

class MovieClip : public Image, public animation::IAnimatable {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Shows the first texture, sized to it. ArgumentError "Empty texture
  // array" for no textures, "Invalid fps: <fps>" unless fps > 0.
  explicit MovieClip(const std::vector<host::Ref<textures::Texture>>& textures, double fps = 12);

  // A negative duration means the default frame duration (1 / fps).
  void addFrame(const host::Ref<textures::Texture>& texture,
                const host::Ref<host::media::Sound>& sound = nullptr, double duration = -1);
  // Inserts before `frameID` (at the end for numFrames). The shown frame and
  // the time stay.
  void addFrameAt(int frameID, const host::Ref<textures::Texture>& texture,
                  const host::Ref<host::media::Sound>& sound = nullptr, double duration = -1);
  // IllegalOperationError "Movie clip must not be empty" for the last frame.
  // When the shown frame no longer exists, the clip moves to its new last
  // frame, at that frame's start.
  void removeFrameAt(int frameID);

  // Every frame lookup throws ArgumentError "Invalid frame id" for an id
  // outside 0 to numFrames - 1.
  host::Ref<textures::Texture> getFrameTexture(int frameID) const;
  // Shown from the next change of frame.
  void setFrameTexture(int frameID, const host::Ref<textures::Texture>& texture);
  host::Ref<host::media::Sound> getFrameSound(int frameID) const;
  void setFrameSound(int frameID, const host::Ref<host::media::Sound>& sound);
  double getFrameDuration(int frameID) const;
  void setFrameDuration(int frameID, double duration);

  void play();
  void pause();
  // Pauses and jumps to frame 0 (which plays its sound).
  void stop();

  void advanceTime(double passedTime) override;

  double totalTime() const;
  double currentTime() const { return mCurrentTime; }
  int numFrames() const { return int(mTextures.size()); }
  bool loop() const { return mLoop; }
  void setLoop(bool value) { mLoop = value; }
  bool muted() const { return mMuted; }
  void setMuted(bool value) { mMuted = value; }
  // Volume and panning of the sounds played while advancing.
  host::Ref<host::media::SoundTransform> soundTransform() const { return mSoundTransform; }
  void setSoundTransform(const host::Ref<host::media::SoundTransform>& value) {
    mSoundTransform = value;
  }
  int currentFrame() const { return mCurrentFrame; }
  // Shows the frame from its start and plays its sound (at full volume).
  void setCurrentFrame(int value);
  double fps() const { return 1.0 / mDefaultFrameDuration; }
  // Scales every duration and the current time to the new speed.
  void setFps(double value);
  bool isPlaying() const;
  bool isComplete() const;

 private:
  void init(const std::vector<host::Ref<textures::Texture>>& textures, double fps);
  void updateStartTimes();
  void checkFrameId(int frameID) const;

  std::vector<host::Ref<textures::Texture>> mTextures;
  std::vector<host::Ref<host::media::Sound>> mSounds;
  std::vector<double> mDurations;
  std::vector<double> mStartTimes;
  double mDefaultFrameDuration = 0;
  double mCurrentTime = 0;
  int mCurrentFrame = 0;
  bool mLoop = true;
  bool mPlaying = true;
  bool mMuted = false;
  host::Ref<host::media::SoundTransform> mSoundTransform;
};

}  // namespace engine::display
