/*
 * Forwards to the static RunLoop. That state is shared, so only one clock should exist at a time:
 * making or destroying another resets the loop under the first.
 */
#include "support/VirtualClock.h"

#include "host/runtime/RunLoop.h"

namespace testsupport {

using host::runtime::RunLoop;

VirtualClock::VirtualClock(double frameRate) {
  RunLoop::resetForTests();
  RunLoop::setVirtualClock(true);
  RunLoop::setFrameRate(frameRate);
}

VirtualClock::~VirtualClock() { RunLoop::resetForTests(); }

void VirtualClock::step(uint64_t frames) { RunLoop::runFrames(frames); }

// A time already reached runs no frame.
void VirtualClock::advanceTo(double ms) {
  // The same tolerance as the loop's own due-time test.
  while (RunLoop::now() < ms - 1e-6) RunLoop::runFrame();
}

double VirtualClock::now() const { return RunLoop::now(); }

uint64_t VirtualClock::frames() const { return RunLoop::frameCount(); }

}  // namespace testsupport
