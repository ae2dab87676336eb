/*
 * Moves a sprite through timeline frames by elapsed time. advanceTime turns the play time into a
 * frame, applies the stop frame and calls updateFrame, which draws the layers and then announces
 * the labels passed; the layers themselves are advanced last, with the same dt. goTo ends in
 * updateFrame too, but with a dt of 0, which marks a jump. stopAt and loop only set what the next
 * advance reads.
 */
#include "reel/display/Movie.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "reel/display/Layer.h"
#include "reel/display/MoviePlayerNode.h"

namespace reel::display {

host::geom::Point Movie::sHelperPoint;
host::geom::Matrix Movie::sHelperMatrix;

Movie::Movie(const host::Ref<mold::MovieMold>& src, double frameRate, Library& library)
    : mLabelPassed(host::make<signals::Signal>()),
      mPlayTime(std::numeric_limits<double>::quiet_NaN()) {
  setName(src->id.value_or(""));
  mLabels = src->labels;
  // Kept only when both tables have the same size, since emitLabels checks its index against
  // mLabels alone before reading either.
  if (src->labelValues && mLabels && src->labelValues->size() == mLabels->size())
    mLabelValues = src->labelValues;
  mFrameRate = frameRate;
  if (src->flipbook()) {
    mLayers.push_back(createLayer(*this, src->layers[0], library, true));
    mNumFrames = src->layers[0]->frames();
  } else {
    mLayers.reserve(src->layers.size());
    for (const auto& layer : src->layers) {
      mLayers.push_back(createLayer(*this, layer, library, false));
      mNumFrames = std::max(mNumFrames, layer->frames());
    }
  }
  mDuration = mNumFrames / mFrameRate;
  // Needs the layers, frame count and rate set above. mFrame is still NO_FRAME, so frame 0 is
  // drawn as a change; a description without frames throws here.
  updateFrame(0, 0);
  addEventListener(engine::events::Event::REMOVED_FROM_STAGE,
                   host::Function(this, &Movie::onRemovedFromStage));
}

Movie::~Movie() = default;

const host::ClassInfo& Movie::staticClassInfo() {
  static const host::ClassInfo info("reel.display::Movie",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}
const host::ClassInfo& Movie::classInfo() const { return staticClassInfo(); }

host::Ref<Layer> Movie::createLayer(Movie& movie, const host::Ref<mold::LayerMold>& src,
                                    Library& library, bool flipbook) {
  return host::make<Layer>(movie, src, library, flipbook);
}

void Movie::onRemovedFromStage(engine::events::Event*) {
  dispatchEventWith(engine::events::Event::REMOVE_FROM_JUGGLER);
}

int32_t Movie::getFrameForLabel(const std::string& label) const {
  if (!mLabels) return -1;
  for (size_t frame = 0; frame < mLabels->size(); ++frame) {
    const auto& list = (*mLabels)[frame];
    if (list && std::find(list->begin(), list->end(), label) != list->end()) return int32_t(frame);
  }
  return -1;
}

int32_t Movie::extractFrame(const host::Value& position) const {
  if (position.isNumber()) {
    const double n = position.toNumber();
    if (n == std::trunc(n) && n >= INT32_MIN && n <= INT32_MAX) return int32_t(n);
  } else if (const std::string* label = position.stringPointer()) {
    const int32_t frame = getFrameForLabel(*label);
    if (frame >= 0) return frame;
    throw host::Error("No such label '" + *label + "'");
  }
  throw host::Error("Movie position must be an int frame or String label");
}

Movie& Movie::loop() {
  mState = PLAYING;
  mStopFrame = NO_FRAME;
  return *this;
}

// LAST_FRAME is looked up as a label: a timeline that lacks it makes extractFrame throw before any
// state changes.
Movie& Movie::playOnce() { return playTo(LAST_FRAME); }

Movie& Movie::goTo(const host::Value& position) {
  updateFrame(extractFrame(position), 0);
  return *this;
}

Movie& Movie::playTo(const host::Value& position) {
  stopAt(position);
  return play();
}

Movie& Movie::stopAt(const host::Value& position) {
  mStopFrame = extractFrame(position);
  return *this;
}

// Stays stopped when already on the stop frame, so replaying after playOnce needs a goTo elsewhere
// first, or loop, which clears the stop frame.
Movie& Movie::play() {
  mState = mFrame == mStopFrame ? STOPPED : PLAYING;
  return *this;
}

Movie& Movie::stop() {
  mState = STOPPED;
  return *this;
}

Movie& Movie::playChildrenOnly() {
  mState = PLAYING_CHILDREN_ONLY;
  return *this;
}

void Movie::addedToLayer() {
  goTo(0);
  // A parent draws before it advances its layers, so a movie switched in by that drawing could
  // otherwise consume the same dt at once.
  mSkipAdvanceTime = true;
}

void Movie::advanceTime(double dt) {
  if (dt < 0) throw host::Error("Invalid time [dt=" + host::numberToString(dt) + "]");
  if (mSkipAdvanceTime) {
    mSkipAdvanceTime = false;
    return;
  }
  if (mState == STOPPED) return;
  if (mState == PLAYING && mNumFrames > 1) {
    const double t = mPlayTime += dt;
    // The time is cut to tenths of a second for this test, so the last frame is held slightly past
    // the end. With 10 frames at 10 fps, a t of 1.05 counts as 1.0 and the clamp gives frame 9;
    // 1.15 counts as 1.1 and wraps to 0.15, frame 1.
    if (host::toInt32(t * 10) / 10.0 > mDuration) mPlayTime = std::fmod(mPlayTime, mDuration);
    int32_t newFrame = std::clamp(host::toInt32(mPlayTime * mFrameRate), 0, mNumFrames - 1);
    if (mStopFrame != NO_FRAME) {
      // Counted forward, through the end if the stop frame lies behind: with 10 frames at 10 fps,
      // frame 8 and stop frame 2, 4 remain. The elapsed count uses t from before the wrap, so 1.25
      // gives 12 - 8 = 4 and the movie stops on 2.
      const int32_t framesRemaining =
          mFrame <= mStopFrame ? mStopFrame - mFrame : mStopFrame + (mNumFrames - mFrame);
      const int32_t framesElapsed = host::toInt32(t * mFrameRate) - mFrame;
      if (framesElapsed >= framesRemaining) {
        mState = STOPPED;
        newFrame = mStopFrame;
      }
    }
    updateFrame(newFrame, dt);
    if (host::toInt32(mPlayTime * mFrameRate) >= mNumFrames - 1)
      dispatchEventWith(engine::events::Event::COMPLETE);
  }
  // Layers may be walked while a listener changes nothing about them: the
  // list is fixed for the movie's life.
  for (const auto& layer : mLayers) layer->advanceTime(dt);
}

void Movie::updateFrame(int32_t newFrame, double dt) {
  if (newFrame < 0 || newFrame >= mNumFrames)
    throw host::Error("Invalid frame [frame=" + std::to_string(newFrame) + " validRange=0-" +
                      std::to_string(mNumFrames - 1) + "]");
  // A goTo made by a label listener lands here: the latest request wins, and the outer call
  // carries it out at its end.
  if (mIsUpdatingFrame) {
    mPendingFrame = newFrame;
    return;
  }
  mPendingFrame = NO_FRAME;
  mIsUpdatingFrame = true;
  // The dt test catches full turns that land on the same or a later frame. A goTo to an earlier
  // frame counts as a loop too.
  const bool wrapped = dt >= mDuration || newFrame < mFrame;
  if (newFrame != mFrame) {
    if (wrapped)
      for (const auto& layer : mLayers) layer->movieLooped();
    for (const auto& layer : mLayers) layer->drawFrame(newFrame);
  }
  int32_t first, count;
  // A jump resets the time to the frame's start and announces that frame alone; for a timed step
  // advanceTime has already moved the play time.
  if (dt <= 0) {
    mPlayTime = newFrame / mFrameRate;
    mFrame = newFrame;
    first = newFrame;
    count = 1;
  } else {
    const int32_t prev = mFrame;
    mFrame = newFrame;
    first = prev + 1 >= mNumFrames ? 0 : prev + 1;
    // From frame 8 to frame 1 of 10 this is 1 - 8 + 10 = 3, starting at 9: frames 9, 0 and 1.
    count = newFrame - prev + (wrapped ? mNumFrames : 0);
  }
  try {
    emitLabels(first, count);
  } catch (...) {
    // A throwing listener leaves the movie usable: no update is left running.
    mIsUpdatingFrame = false;
    mPendingFrame = NO_FRAME;
    throw;
  }
  mIsUpdatingFrame = false;
  if (mPendingFrame != NO_FRAME) updateFrame(mPendingFrame, 0);
}

void Movie::emitLabels(int32_t first, int32_t count) {
  if (!mLabels) return;
  int32_t frame = first;
  for (int32_t i = 0; i < count; ++i) {
    if (mPendingFrame != NO_FRAME) return;
    if (frame >= 0 && size_t(frame) < mLabels->size()) {
      if (mLabelValues) {
        for (const host::Value& label : (*mLabelValues)[frame]) {
          mLabelPassed->emit(label);
          if (mPendingFrame != NO_FRAME) return;
        }
      } else if (const auto& list = (*mLabels)[frame]) {
        for (const std::string& label : *list) {
          mLabelPassed->emit(host::Value(label));
          if (mPendingFrame != NO_FRAME) return;
        }
      }
    }
    frame = frame + 1 >= mNumFrames ? 0 : frame + 1;
  }
}

host::geom::Rectangle Movie::getBounds(const engine::display::DisplayObject* targetSpace,
                                       host::geom::Rectangle* resultRect) const {
  host::geom::Rectangle local;
  host::geom::Rectangle& result = resultRect ? *resultRect : local;
  result.setEmpty();
  for (const auto& layer : mLayers) layer->expandBounds(targetSpace, result);
  // With nothing to measure, the result is a zero-size rectangle at the movie's origin in the
  // target space.
  if (result.isEmpty()) {
    getTransformationMatrix(targetSpace, &sHelperMatrix);
    sHelperPoint = sHelperMatrix.transformPoint(host::geom::Point(0, 0));
    result.setTo(sHelperPoint.x, sHelperPoint.y, 0, 0);
  }
  return result;
}

}  // namespace reel::display
