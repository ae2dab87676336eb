#include "host/runtime/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>

#include "host/desktop/NativeApplication.h"
#include "host/errors/IllegalOperationError.h"
#include "host/events/EventDispatcher.h"

namespace host::runtime {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Clock readings closer than this count as equal, so that a due time computed
// as start + delay meets a frame time computed as frames x period.
constexpr double kEpsilon = 1e-6;

struct TimerEntry {
  double due;
  uint64_t sequence;
  std::shared_ptr<const RunLoop::Callback> callback;
  bool repeating;
  double period;
};

struct State {
  bool virtualClock = false;
  double frameRate = 30;
  uint64_t frames = 0;
  // Virtual clock: time = base + (frames - baseFrames) x 1000 / frameRate.
  double virtualBase = 0;
  uint64_t virtualBaseFrames = 0;
  // Real clock: time = realOffset + (steady now - realStart).
  SteadyClock::time_point realStart = SteadyClock::now();
  double realOffset = 0;
  double frameTime = 0;  // the reading of step 0 of the current frame
  bool inFrame = false;
  RunLoop::Callback inputHandler;
  uint32_t nextId = 1;
  uint64_t nextSequence = 0;
  std::unordered_map<uint32_t, TimerEntry> entries;
  std::map<std::pair<double, uint64_t>, uint32_t> order;

  State() = default;
  State& operator=(State&&) = default;
  // At the process's end: callbacks may hold objects (a load still running) whose destructors
  // cancel their own entries, so they are destroyed while the maps are still whole.
  ~State() {
    auto pending = std::move(entries);
    entries.clear();
    order.clear();
    pending.clear();
  }
};

State& state() {
  static State s;
  return s;
}

double realNow(const State& s) {
  return s.realOffset +
         std::chrono::duration<double, std::milli>(SteadyClock::now() - s.realStart).count();
}

double virtualNow(const State& s) {
  return s.virtualBase + static_cast<double>(s.frames - s.virtualBaseFrames) * 1000.0 / s.frameRate;
}

void enqueue(State& s, uint32_t id, TimerEntry entry) {
  entry.sequence = s.nextSequence++;
  s.order.emplace(std::make_pair(entry.due, entry.sequence), id);
  s.entries[id] = std::move(entry);
}

uint32_t newId(State& s) {
  uint32_t id;
  do {
    id = s.nextId++;
    if (s.nextId == 0) s.nextId = 1;
  } while (s.entries.count(id) != 0);
  return id;
}

double sanitize(double ms) { return std::isnan(ms) ? 0 : ms; }

// The first callback of the queue that is due at `time` and was scheduled
// before `limit` (with `oneOffOnly`, the first that does not repeat); 0 when there is none.
uint32_t nextDue(const State& s, double time, uint64_t limit, bool oneOffOnly = false) {
  for (const auto& [key, id] : s.order) {
    if (key.first > time + kEpsilon) break;
    if (key.second < limit && !(oneOffOnly && s.entries.at(id).repeating)) return id;
  }
  return 0;
}

// Runs the callbacks due at `time` that were scheduled before the call, in due-time order; with
// `oneOffOnly` the repeating ones keep their place for the frame.
void runDueCallbacks(State& s, double time, bool oneOffOnly) {
  const uint64_t limit = s.nextSequence;
  while (const uint32_t id = nextDue(s, time, limit, oneOffOnly)) {
    TimerEntry entry = std::move(s.entries[id]);
    s.order.erase({entry.due, entry.sequence});
    s.entries.erase(id);
    // Held here: the callback may cancel itself while it runs.
    const std::shared_ptr<const RunLoop::Callback> callback = entry.callback;
    if (entry.repeating) {
      double next = entry.due + entry.period;
      if (next <= time + kEpsilon) next = time + entry.period;
      entry.due = next;
      enqueue(s, id, std::move(entry));
    }
    (*callback)();
  }
}

// On the real clock, between two frames: a one-off callback (a timer, a finished load, a new GPU
// context) runs when it comes due instead of waiting for the next frame, so a chain of them
// (a load whose end starts the next, a 1 ms timer that schedules another) takes the time its
// steps take rather than a frame a step. Repeating timers keep their turn at the frame, once a
// frame. Returns at `frameStart`.
void waitForFrame(State& s, SteadyClock::time_point frameStart) {
  for (;;) {
    const uint32_t id = nextDue(s, std::numeric_limits<double>::infinity(), s.nextSequence, true);
    if (id == 0) break;
    const auto due =
        s.realStart +
        std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double, std::milli>(s.entries.at(id).due - s.realOffset));
    if (due >= frameStart) break;
    std::this_thread::sleep_until(due);
    runDueCallbacks(s, realNow(s), true);
    if (s.virtualClock) return;  // a callback switched the clock: the frame loop decides
  }
  std::this_thread::sleep_until(frameStart);
}

// Found by name by code that follows the application's activation.
[[maybe_unused]] const ClassInfo& sNativeApplicationClass =
    desktop::NativeApplication::staticClassInfo();

}  // namespace

double RunLoop::now() {
  const State& s = state();
  return s.virtualClock ? virtualNow(s) : realNow(s);
}

int32_t RunLoop::getTimer() { return static_cast<int32_t>(std::floor(std::max(0.0, now()))); }

bool RunLoop::isVirtualClock() { return state().virtualClock; }

void RunLoop::setVirtualClock(bool virtualClock) {
  State& s = state();
  if (virtualClock == s.virtualClock) return;
  // Before the first frame the virtual clock starts at 0, so headless runs
  // read the same times whenever they switch; later switches keep the
  // reading.
  const double reading = s.frames == 0 && virtualClock ? 0 : now();
  s.virtualClock = virtualClock;
  if (virtualClock) {
    s.virtualBase = reading;
    s.virtualBaseFrames = s.frames;
  } else {
    s.realOffset = reading;
    s.realStart = SteadyClock::now();
  }
}

double RunLoop::frameRate() { return state().frameRate; }

void RunLoop::setFrameRate(double framesPerSecond) {
  if (std::isnan(framesPerSecond)) return;
  State& s = state();
  s.virtualBase = virtualNow(s);
  s.virtualBaseFrames = s.frames;
  s.frameRate = std::clamp(framesPerSecond, 0.01, 1000.0);
}

uint64_t RunLoop::frameCount() { return state().frames; }

void RunLoop::runFrame() {
  State& s = state();
  if (s.inFrame) throw errors::IllegalOperationError("A frame is already running.");
  s.inFrame = true;
  struct Leave {
    State& s;
    ~Leave() { s.inFrame = false; }
  } leave{s};
  ++s.frames;
  s.frameTime = now();
  if (s.inputHandler) {
    const Callback handler = s.inputHandler;
    handler();
  }
  runDueCallbacks(s, s.frameTime, false);
  events::EventDispatcher::broadcastEnterFrame();
}

void RunLoop::runFrames(uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) runFrame();
}

void RunLoop::run(const std::function<bool()>& keepRunning) {
  auto next = SteadyClock::now();
  do {
    runFrame();
    if (isVirtualClock()) continue;
    const auto period = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double, std::milli>(1000.0 / frameRate()));
    next += period;
    const auto current = SteadyClock::now();
    if (next < current - period) next = current;  // far behind: do not try to catch up
    waitForFrame(state(), next);
  } while (keepRunning());
}

void RunLoop::setInputHandler(Callback handler) { state().inputHandler = std::move(handler); }

uint32_t RunLoop::schedule(double dueTime, Callback callback) {
  State& s = state();
  const uint32_t id = newId(s);
  enqueue(s, id,
          {sanitize(dueTime), 0, std::make_shared<const Callback>(std::move(callback)), false, 0});
  return id;
}

uint32_t RunLoop::scheduleRepeating(double firstDueTime, double period, Callback callback) {
  State& s = state();
  const uint32_t id = newId(s);
  enqueue(s, id,
          {sanitize(firstDueTime), 0, std::make_shared<const Callback>(std::move(callback)), true,
           std::max(0.0, sanitize(period))});
  return id;
}

bool RunLoop::cancel(uint32_t id) {
  State& s = state();
  const auto it = s.entries.find(id);
  if (it == s.entries.end()) return false;
  s.order.erase({it->second.due, it->second.sequence});
  s.entries.erase(it);
  return true;
}

bool RunLoop::isScheduled(uint32_t id) { return state().entries.count(id) != 0; }

size_t RunLoop::scheduledCount() { return state().entries.size(); }

std::optional<double> RunLoop::nextDueTime() {
  const State& s = state();
  if (s.order.empty()) return std::nullopt;
  return s.order.begin()->first.first;
}

void RunLoop::resetForTests() {
  State& s = state();
  // Destroyed outside the state: callbacks may hold objects whose
  // destructors cancel their own entries. Ids keep counting, so that such an
  // object can never cancel a newer entry.
  auto entries = std::move(s.entries);
  const uint32_t nextId = s.nextId;
  s = State();
  s.nextId = nextId;
  entries.clear();
  events::EventDispatcher::resetForTests();
}

}  // namespace host::runtime
