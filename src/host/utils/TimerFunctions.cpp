/*
 * Runs closures later through the run loop and keeps one table from the ids given to callers to
 * the loop's own. Both setters go through add, which fills the table, and both clearing functions
 * look ids up there. A timeout's entry goes when it fires, an interval's when it is cleared or its
 * closure has expired.
 */
#include "host/utils/TimerFunctions.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "host/runtime/RunLoop.h"

namespace host::utils {

namespace {

using runtime::RunLoop;

// Our ids are not the run loop's, so that a stale or wrong id given to
// clearTimeout can never cancel a timer or a sound completion.
struct Calls {
  uint32_t nextId = 1;
  std::unordered_map<uint32_t, uint32_t> loopIds;
};

Calls& calls() {
  static Calls c;
  return c;
}

// Infinity passes through unchanged.
double sanitize(double delay) { return std::isnan(delay) || delay < 0 ? 0 : delay; }

uint32_t newId() {
  Calls& c = calls();
  uint32_t id;
  // After 4294967295 the counter returns to 1, skipping 0, and the loop passes over ids still in
  // use.
  do {
    id = c.nextId++;
    if (c.nextId == 0) c.nextId = 1;
  } while (c.loopIds.count(id) != 0);
  return id;
}

uint32_t add(const Function& closure, double delay, std::vector<Value> args, bool repeat) {
  if (!closure) throw runtime_errors::nullReference();
  delay = sanitize(delay);
  const uint32_t id = newId();
  auto run = [id, closure, args = std::move(args), repeat] {
    if (repeat && closure.expired()) {
      clearInterval(id);
      return;
    }
    // Removed before the call, so a closure that clears its own id finds nothing to cancel.
    if (!repeat) calls().loopIds.erase(id);
    closure.call(args);
  };
  const double due = RunLoop::now() + delay;
  calls().loopIds[id] = repeat ? RunLoop::scheduleRepeating(due, delay, std::move(run))
                               : RunLoop::schedule(due, std::move(run));
  return id;
}

}  // namespace

int32_t getTimer() { return RunLoop::getTimer(); }

uint32_t setTimeout(const Function& closure, double delay, std::vector<Value> args) {
  return add(closure, delay, std::move(args), false);
}

uint32_t setInterval(const Function& closure, double delay, std::vector<Value> args) {
  return add(closure, delay, std::move(args), true);
}

void clearTimeout(uint32_t id) {
  Calls& c = calls();
  const auto it = c.loopIds.find(id);
  if (it == c.loopIds.end()) return;
  // Copied first, because erasing the entry invalidates the iterator.
  const uint32_t loopId = it->second;
  c.loopIds.erase(it);
  RunLoop::cancel(loopId);
}

void clearInterval(uint32_t id) { clearTimeout(id); }

}  // namespace host::utils
