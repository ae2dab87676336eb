// Drives the run loop on the virtual clock: a fresh loop (empty timer queue,
// no enter-frame listeners, no frames yet) at the given frame rate, put back
// to a fresh state when the clock goes out of scope.
//
//   testsupport::VirtualClock clock;      // 30 fps
//   host::utils::setTimeout(f, 100);
//   clock.step(3);                        // frames at 33.3, 66.7, 100 ms: f runs in the third
//   clock.advanceTo(1000);                // frames until the clock reads 1000 ms
#pragma once

#include <cstdint>

namespace testsupport {

class VirtualClock {
 public:
  explicit VirtualClock(double frameRate = 30);
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  // Runs `frames` frames.
  void step(uint64_t frames = 1);
  // Runs frames until the clock reads at least `ms`.
  void advanceTo(double ms);
  // The clock's reading, in ms.
  double now() const;
  uint64_t frames() const;
};

}  // namespace testsupport
