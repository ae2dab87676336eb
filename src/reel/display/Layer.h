// One layer of a playing movie (internal to the package): one display per
// keyframe, made once and added to the movie; the display of the keyframe the
// current frame falls in is shown and placed, interpolated with its ease when
// the keyframe is tweened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/display/DisplayObject.h"
#include "reel/mold/LayerMold.h"

namespace reel::display {

class Library;
class Movie;

class Layer : public engine::animation::IAnimatable {
 public:
  // A layer without keyframes throws the index-out-of-range error; a symbol
  // the library lacks throws its error.
  Layer(Movie& movie, const host::Ref<mold::LayerMold>& src, Library& library, bool flipbook);
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The movie wrapped: the keyframe search starts over.
  void movieLooped();
  // Advances the shown display when it is animated.
  void advanceTime(double dt) override;
  void drawFrame(int32_t frame);
  // internal:
  host::geom::Rectangle& expandBounds(const engine::display::DisplayObject* targetSpace,
                                      host::geom::Rectangle& resultRect) const;

 private:
  host::Ref<mold::LayerMold> mSrc;
  int32_t mNumFrames;
  // None for a layer with nothing to show.
  std::optional<std::vector<host::Ref<engine::display::DisplayObject>>> mDisplays;
  host::Ref<engine::display::DisplayObject> mCurrentDisplay;
  // The current display when it is animated (found once per switch, not per step).
  engine::animation::IAnimatable* mCurrentAnimatable = nullptr;
  int32_t mKeyframeIdx = 0;
  bool mNeedsKeyframeUpdate = false;
  std::string mName;
};

}  // namespace reel::display
