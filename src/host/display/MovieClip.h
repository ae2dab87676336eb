// A native movie clip: a sprite with a timeline of frames (1 to totalFrames)
// and frame labels, both set by code. It draws its children whatever the
// frame; the frame and labels serve code that steps through a timeline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Value.h"
#include "host/display/Sprite.h"

namespace host::display {

struct FrameLabel {
  std::string name;
  int32_t frame;
};

class MovieClip : public Sprite {
 public:
  // At least one frame.
  explicit MovieClip(int32_t totalFrames = 1);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  int32_t totalFrames() const { return mTotalFrames; }
  int32_t currentFrame() const { return mCurrentFrame; }
  // Every label, in the order they were added.
  const std::vector<FrameLabel>& currentLabels() const { return mLabels; }
  // Labels a frame (1 to totalFrames; ArgumentError otherwise).
  void addFrameLabel(std::string name, int32_t frame);
  // Goes to a frame number (clamped to 1 to totalFrames) or to the frame of
  // a label (the first of that name); ArgumentError for an unknown label.
  void gotoAndStop(const Value& frame);

 private:
  int32_t mTotalFrames;
  int32_t mCurrentFrame = 1;
  std::vector<FrameLabel> mLabels;
};

}  // namespace host::display
