#include "com/tweenkit/TweenRuntime.h"

#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/core/SimpleTimeline.h"
#include "host/display/Shape.h"

namespace com::tweenkit {

TweenRuntime::TweenRuntime() : rootFrame(host::kNaN), defaultEase(BasicTween::easeOutFunction()) {}

TweenRuntime& runtime() {
  static TweenRuntime instance;
  return instance;
}

void resetForTests() {
  TweenRuntime& rt = runtime();
  // Taken out first: releasing tweens may run code that reads the runtime.
  TweenRuntime old = std::move(rt);
  rt = TweenRuntime();
  old.masterList.clear();
}

}  // namespace com::tweenkit
