/*
 * Moves a movie clip by tweening a whole frame number kept in the plugin and sending the clip
 * there. onInitTween stores the clip and its current frame, and tweenFrame adds a record whose
 * target is the plugin itself. On a render, setChangeFactor first lets that record update the
 * frame, then passes the result to gotoAndStop. The label variant only works out the end frame and
 * shares the rest.
 */
#include "com/tweenkit/plugins/FramePlugin.h"

#include <cmath>

#include "com/tweenkit/BasicTween.h"

namespace com::tweenkit::plugins {

const host::ClassInfo& FramePlugin::staticClassInfo() {
  static const host::ClassInfo info(
      "com.tweenkit.plugins::FramePlugin", &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        // The record made in tweenFrame writes the frame through this name, so the two must match.
        t.add("frame", &FramePlugin::frameNumber, &FramePlugin::setFrameNumber);
      },
      &host::makeInstance<FramePlugin>);
  return info;
}
const host::ClassInfo& FramePlugin::classInfo() const { return staticClassInfo(); }

FramePlugin::FramePlugin() {
  propName = "frame";
  overwriteProps = {"frame", "frameLabel"};
  // Makes updateTweens round: from frame 1 to 10, a ratio of 0.5 gives 5.5 and so frame 6.
  round = true;
}

bool FramePlugin::onInitTween(const host::Value& target, const host::Value& value, BasicTween&) {
  const auto clip = target.as<host::display::MovieClip>();
  if (!clip || std::isnan(value.toNumber())) return false;
  _target = clip;
  frame = clip->currentFrame();
  tweenFrame(value);
  return true;
}

void FramePlugin::tweenFrame(const host::Value& end) {
  // Adds nothing when the end equals the current frame, so the list may still be empty afterwards.
  addTween(host::Value(this), "frame", frame, end, "frame");
  // The record's target is this plugin, which holds the record: held weakly, no cycle.
  if (!_tweens.empty()) _tweens.back()->holdTargetWeakly();
}

void FramePlugin::setChangeFactor(double n) {
  updateTweens(n);
  // Without a record the frame keeps its starting value, and the clip is held there.
  _target->gotoAndStop(host::Value(frame));
}

const host::ClassInfo& FrameLabelPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::FrameLabelPlugin",
                                    &FramePlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<FrameLabelPlugin>);
  return info;
}
const host::ClassInfo& FrameLabelPlugin::classInfo() const { return staticClassInfo(); }

FrameLabelPlugin::FrameLabelPlugin() { propName = "frameLabel"; }

bool FrameLabelPlugin::onInitTween(const host::Value&, const host::Value& value,
                                   BasicTween& tween) {
  const auto clip = tween.target.as<host::display::MovieClip>();
  if (!clip) return false;
  _target = clip;
  frame = clip->currentFrame();
  const std::string label = value.toString();
  int32_t endFrame = clip->currentFrame();
  const std::vector<host::display::FrameLabel> labels = clip->currentLabels();
  // Searching from the back makes the last of several equal labels win. With no match, endFrame
  // stays at the current frame and no record is made.
  for (size_t i = labels.size(); i-- > 0;) {
    if (labels[i].name == label) {
      endFrame = labels[i].frame;
      break;
    }
  }
  if (endFrame != frame) tweenFrame(host::Value(endFrame));
  return true;
}

}  // namespace com::tweenkit::plugins
