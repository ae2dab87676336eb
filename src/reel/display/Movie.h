// One timeline animation of a loaded library: a sprite whose children are the
// displays of its layers, stepped through its frames by elapsed time. Labels
// passed are announced through `labelPassed`; reaching the last frame
// dispatches "complete". Nested movies are advanced by their layers, so only
// top-level movies need a driver (a juggler or a MoviePlayer); a movie leaving
// the stage asks its juggler to drop it.
//
// Ownership: the movie owns its layers and, as children, every keyframe
// display, made once with the movie. It shares the description's keyframe
// lists and label table. Stepping allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/display/Sprite.h"
#include "host/geom/Matrix.h"
#include "host/geom/Point.h"
#include "reel/mold/MovieMold.h"
#include "signals/AbstractSignal.h"

namespace engine::events {
class Event;
}

namespace reel::display {

class Layer;
class Library;
class MoviePlayerNode;

class Movie : public engine::display::Sprite, public engine::animation::IAnimatable {
 public:
  static constexpr const char* FIRST_FRAME = "reel.movie.FIRST_FRAME";
  static constexpr const char* LAST_FRAME = "reel.movie.LAST_FRAME";
  static constexpr int32_t NO_FRAME = -1;
  static constexpr int32_t STOPPED = 0;
  static constexpr int32_t PLAYING_CHILDREN_ONLY = 1;
  static constexpr int32_t PLAYING = 2;

  // Builds every layer's displays through the library and shows frame 0.
  Movie(const host::Ref<mold::MovieMold>& src, double frameRate, Library& library);
  ~Movie() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Emits each frame label the timeline passes (a string).
  const host::Ref<signals::Signal>& labelPassed() const { return mLabelPassed; }

  int32_t frame() const { return mFrame; }
  int32_t numFrames() const { return mNumFrames; }
  bool isPlaying() const { return mState == PLAYING; }
  bool hasLabel(const std::string& label) const { return getFrameForLabel(label) >= 0; }
  // The lowest frame carrying the label; -1 when none does.
  int32_t getFrameForLabel(const std::string& label) const;
  // A position is an integral frame number or a label.
  Movie& loop();
  Movie& playOnce();
  Movie& goTo(const host::Value& position);
  Movie& playTo(const host::Value& position);
  Movie& stopAt(const host::Value& position);
  Movie& play();
  Movie& stop();
  Movie& playChildrenOnly();
  // dt in seconds; "Invalid time [dt=<dt>]" when negative.
  void advanceTime(double dt) override;
  host::geom::Rectangle getBounds(const engine::display::DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;

  // internal:
  // Its layer switched to it: back to frame 0, the next advance skipped.
  void addedToLayer();
  // Written by the movie player only.
  host::Ref<MoviePlayerNode> playerData;

 protected:
  int32_t extractFrame(const host::Value& position) const;
  void updateFrame(int32_t newFrame, double dt);
  virtual host::Ref<Layer> createLayer(Movie& movie, const host::Ref<mold::LayerMold>& src,
                                       Library& library, bool flipbook);

 private:
  void onRemovedFromStage(engine::events::Event* event);
  void emitLabels(int32_t first, int32_t count);

  host::Ref<signals::Signal> mLabelPassed;
  bool mIsUpdatingFrame = false;
  int32_t mPendingFrame = NO_FRAME;
  int32_t mFrame = NO_FRAME;
  int32_t mStopFrame = NO_FRAME;
  int32_t mState = PLAYING;
  double mPlayTime;
  double mDuration = 0;
  std::vector<host::Ref<Layer>> mLayers;
  int32_t mNumFrames = 0;
  double mFrameRate = 0;
  std::shared_ptr<const mold::MovieMold::Labels> mLabels;
  std::shared_ptr<const mold::MovieMold::LabelValues> mLabelValues;
  bool mSkipAdvanceTime = false;

  // Scratch of getBounds for a movie showing nothing.
  static host::geom::Point sHelperPoint;
  static host::geom::Matrix sHelperMatrix;
};

}  // namespace reel::display
