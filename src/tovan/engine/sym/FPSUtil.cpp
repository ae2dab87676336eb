#include "tovan/engine/sym/FPSUtil.h"

#include <limits>

#include "host/core/ClassInfo.h"
#include "host/core/Math.h"
#include "host/utils/TimerFunctions.h"

namespace tovan::engine::sym {

namespace {
using host::kNaN;
double nowSeconds() { return host::utils::getTimer() / 1000.0; }
}  // namespace

FPSUtil::FPSUtil(int fps) : _fpsTime(kNaN), _currentTime(kNaN), _lastFrameTimestamp(kNaN) {
  setFps(fps);
}

const host::ClassInfo& FPSUtil::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym::FPSUtil", &Object::staticClassInfo());
  return info;
}
const host::ClassInfo& FPSUtil::classInfo() const { return staticClassInfo(); }

void FPSUtil::setFps(int value) {
  _fps = value;
  // Computed in this order, as the tick lengths the packages report depend on it. A rate of
  // 0 or below has no tick: an endless length.
  _fpsTime = value > 0 ? (1000.0 / value) * 0.001 : std::numeric_limits<double>::infinity();
  _currentTime = 0;
  _lastFrameTimestamp = nowSeconds();
}

bool FPSUtil::update() {
  if (_pause) return false;
  const double now = nowSeconds();
  _currentTime += now - _lastFrameTimestamp;
  _lastFrameTimestamp = now;
  if (_currentTime >= _fpsTime) {
    _currentTime -= _fpsTime;
    // Strictly greater: a rest of exactly one tick length is kept for the next frame.
    if (_currentTime > _fpsTime) _currentTime = 0;
    return true;
  }
  return false;
}

}  // namespace tovan::engine::sym
