// The shared scheduler of timed callbacks. A host timer ticks every 10 ms;
// each tick runs every fixed step of `_stepTime` ms that has passed since the
// last one (catching up after a stall, each step with its own clock value).
// In a step an entry is due when its delay is below 21 ms or when its next
// multiple of the delay since registration has come; it then runs once, and
// its next run is the next multiple after the step's time.
//
// A callback may clear itself or others and register new ones while it runs:
// the step walks the entries queued when it began and skips those cleared
// since; entries registered during a step wait for the next one.
#pragma once

#include <cstdint>
#include <vector>

#include "com/quillmoth/utils/ITickManager.h"
#include "host/core/Object.h"
#include "host/utils/Timer.h"

namespace com::quillmoth::utils {

class FrameTickManager : public host::Object, public ITickManager {
 public:
  // The shared scheduler; the first read creates it and calls init(30).
  static FrameTickManager& instance();

  void init(int32_t time) override;
  void doTimeout(const host::Function& func, int32_t delay,
                 std::vector<host::Value> args = {}) override;
  void doInterval(const host::Function& func, int32_t delay,
                  std::vector<host::Value> args = {}) override;
  // Removes the first entry holding func; nothing when there is none.
  void clearDoTime(const host::Function& func) override;

  // internal:
  FrameTickManager() = default;
  ~FrameTickManager() override;
  void doTick();
  void onTick();
  size_t queueLength() const { return _timeQueue.size(); }
  // Stops the host timer and drops the shared scheduler.
  static void resetForTests();

 private:
  struct TimeVO {
    host::Function func;
    int32_t delay;
    std::vector<host::Value> args;
    int32_t startTime;
    int32_t index;
    bool repeat;
    bool queued;
  };

  void add(const host::Function& func, int32_t delay, std::vector<host::Value> args, bool repeat);
  void take(size_t position);

  bool _ticker = false;  // started
  int32_t _lastTime = 0;
  int32_t _stepTime = 30;
  int32_t _correctTime = 0;
  std::vector<std::shared_ptr<TimeVO>> _timeQueue;
  host::Ref<host::utils::Timer> mTimer;
};

}  // namespace com::quillmoth::utils
