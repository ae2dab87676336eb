// A timeline that keeps its children in a linked list, newest at the head,
// and renders them from its own time. The two root timelines (seconds and
// frames) are SimpleTimelines that remove their completed children.
#pragma once

#include "com/tweenkit/core/TweenCore.h"

namespace com::tweenkit::core {

class SimpleTimeline : public TweenCore {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  explicit SimpleTimeline(const host::Ref<host::PlainObject>& vars = nullptr);
  ~SimpleTimeline() override;

  // Links the tween at the head (moving it from any other timeline) and
  // re-enables it when it was disabled.
  virtual void addChild(const host::Ref<TweenCore>& tween);
  // Unlinks a linked tween; disables it unless skipDisable.
  virtual void remove(TweenCore* tween, bool skipDisable = false);
  void renderTime(double time, bool suppressEvents = false, bool force = false) override;
  double rawTime() const { return cachedTotalTime; }

  host::Ref<TweenCore> _firstChild;
  TweenCore* _lastChild = nullptr;  // only ever cleared: children join at the head
  bool autoRemoveChildren = false;
};

}  // namespace com::tweenkit::core
