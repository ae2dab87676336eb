/*
 * Keeps a current frame between 1 and the total, and a list of labels that name frames. A label's
 * frame is checked when it is added, so a jump by label uses it as it stands, while a jump by
 * number is clamped on arrival.
 */
#include "host/display/MovieClip.h"

#include <algorithm>
#include <cmath>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"

namespace host::display {

MovieClip::MovieClip(int32_t totalFrames) : mTotalFrames(std::max(1, totalFrames)) {}

const ClassInfo& MovieClip::staticClassInfo() {
  static const ClassInfo info("host.display::MovieClip", &Sprite::staticClassInfo(),
                              ClassKind::Dynamic, [](PropertyTable& t) {
                                t.add("currentFrame", &MovieClip::currentFrame);
                                t.add("totalFrames", &MovieClip::totalFrames);
                              });
  return info;
}
const ClassInfo& MovieClip::classInfo() const { return staticClassInfo(); }

void MovieClip::addFrameLabel(std::string name, int32_t frame) {
  if (frame < 1 || frame > mTotalFrames) {
    throw ArgumentError("Frame " + std::to_string(frame) + " is not in this movie clip.");
  }
  mLabels.push_back({std::move(name), frame});
}

void MovieClip::gotoAndStop(const Value& frame) {
  int32_t target = mCurrentFrame;
  if (const std::string* label = frame.stringPointer()) {
    auto it = std::find_if(mLabels.begin(), mLabels.end(),
                           [label](const FrameLabel& l) { return l.name == *label; });
    if (it == mLabels.end()) throw ArgumentError("Frame label " + *label + " not found.");
    target = it->frame;
  } else {
    const double n = frame.toNumber();
    if (std::isnan(n)) throw ArgumentError("Frame " + frame.toString() + " not found.");
    // Clamped while still a double, so infinities and huge values never reach the int conversion.
    // With 10 frames, 3.9 goes to 3, -2 to 1 and infinity to 10.
    target = static_cast<int32_t>(std::clamp(std::trunc(n), 1.0, double(mTotalFrames)));
  }
  if (target == mCurrentFrame) return;
  mCurrentFrame = target;
  invalidate();
}

}  // namespace host::display
