// The run loop: the clock, the due-callback queue and the frame sequence.
//
// One frame (runFrame):
//   0. The clock advances: with the virtual clock (headless runs and tests)
//      by exactly one frame period, 1000 / frameRate ms, so the first frame
//      reads 33 at 30 fps; with the real clock to the time elapsed since the
//      loop started.
//   1. The input handler delivers the native input queued since the last
//      frame.
//   2. Due callbacks (timers, timeouts, sound completions) run in due-time
//      order, ties in scheduling order. Only callbacks scheduled before this
//      step began run in it, so a repeating one runs at most once per frame.
//   3. Every dispatcher listening for "enterFrame" receives it.
// Between frames on the real clock (run), a callback that is not repeating
// runs as soon as it is due rather than at the next frame's step 2. The
// virtual clock has no time between frames: everything waits for a frame.
// Everything runs on the calling thread. A callback or listener that throws
// ends the frame there; the error reaches the caller of runFrame, and the
// callbacks not run yet stay due for the next frame.
//
// Tests drive the loop with the virtual clock: runFrames(n) and the clock's
// reading (now(), getTimer()) are then exact and repeatable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace host::runtime {

class RunLoop {
 public:
  RunLoop() = delete;

  using Callback = std::function<void()>;

  // The clock, in milliseconds since the loop started, with fractions. With
  // the virtual clock it moves only at step 0 of a frame; with the real clock
  // it reads the time of the call.
  static double now();
  // Whole milliseconds of now().
  static int32_t getTimer();
  static bool isVirtualClock();
  // The virtual clock starts at 0 when switched on before the first frame;
  // any other switch keeps the reading.
  static void setVirtualClock(bool virtualClock);
  // Frames per second, 30 at start; clamped to 0.01 to 1000 (NaN is ignored).
  static double frameRate();
  static void setFrameRate(double framesPerSecond);
  // Frames run so far.
  static uint64_t frameCount();

  static void runFrame();
  static void runFrames(uint64_t count);
  // Runs frames until keepRunning returns false (asked after each frame):
  // paced at the frame rate with the real clock, back to back with the
  // virtual one.
  static void run(const std::function<bool()>& keepRunning);

  // Step 1: delivers queued native input (the window or a script sets it).
  static void setInputHandler(Callback handler);

  // Runs `callback` at the first frame whose clock reading has reached
  // `dueTime` (ms on the clock). Returns an id, never 0.
  static uint32_t schedule(double dueTime, Callback callback);
  // Runs `callback` every `period` ms from `firstDueTime` until cancelled:
  // the next run is due one period after the previous due time, or one period
  // after now when the loop fell behind, so a late frame never runs it twice.
  static uint32_t scheduleRepeating(double firstDueTime, double period, Callback callback);
  // Takes a callback out of the queue; false when it was not there.
  static bool cancel(uint32_t id);
  static bool isScheduled(uint32_t id);
  // The earliest due time in the queue.
  static std::optional<double> nextDueTime();
  // Callbacks in the queue.
  static size_t scheduledCount();

  // Back to the start: real clock at 0, 30 fps, no frames, empty queue, no
  // input handler, no enter-frame listeners.
  static void resetForTests();
};

}  // namespace host::runtime
