// A package's frame-rate gate: on each host frame it says whether one of the package's ticks
// is due, from the host's millisecond clock. At most one tick per host frame; a backlog of
// more than one further tick is dropped, not caught up. A rate ≤ 0 never ticks.
#pragma once

#include "host/core/Object.h"

namespace tovan::engine::sym {

class FPSUtil : public host::Object {
 public:
  explicit FPSUtil(int fps);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual int fps() const { return _fps; }
  // Restarts the gate: the gathered time is 0 and the clock reference is now.
  virtual void setFps(int value);
  // Whether a tick is due at this host frame.
  virtual bool update();
  virtual void pause() { _pause = true; }
  virtual void resume() { _pause = false; }

  double fpsTime() const { return _fpsTime; }
  double currentTime() const { return _currentTime; }

 private:
  int _fps = 0;
  bool _pause = false;
  double _fpsTime;
  double _currentTime;
  double _lastFrameTimestamp;
};

}  // namespace tovan::engine::sym
