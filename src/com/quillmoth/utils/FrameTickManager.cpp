/*
 * Runs delayed and repeated callbacks from one 10 ms timer, in logical steps of fixed length.
 * onTick turns the elapsed time into whole steps and calls doTick for each, which runs the entries
 * that are due. During a step _correctTime holds that step's time, and 0 means no step is running;
 * add and doTick then read the real clock. A callback is identified by its function, so one
 * function has at most one entry in the queue.
 */
#include "com/quillmoth/utils/FrameTickManager.h"

#include <algorithm>
#include <cmath>

#include "host/events/TimerEvent.h"
#include "host/utils/TimerFunctions.h"

namespace com::quillmoth::utils {

namespace {
host::Ref<FrameTickManager>& shared() {
  static host::Ref<FrameTickManager> instance;
  return instance;
}
}  // namespace

FrameTickManager& FrameTickManager::instance() {
  auto& s = shared();
  if (!s) {
    s = host::make<FrameTickManager>();
    s->init(30);
  }
  return *s;
}

FrameTickManager::~FrameTickManager() {
  if (mTimer) mTimer->stop();
}

void FrameTickManager::init(int32_t time) {
  // Later calls change nothing: the first step length stays and the queue isn't cleared.
  if (_ticker) return;
  _ticker = true;
  _timeQueue.clear();
  _stepTime = std::max(time, 1);
  _lastTime = host::utils::getTimer();
  mTimer = host::make<host::utils::Timer>(10, 0);
  mTimer->addEventListener(host::events::TimerEvent::TIMER,
                           host::Function(this, &FrameTickManager::onTick));
  mTimer->start();
}

void FrameTickManager::onTick() {
  int32_t elapsed = host::utils::getTimer() - _lastTime;
  if (elapsed < _stepTime) return;
  // With 30 ms steps and 70 ms elapsed, two steps run, at +30 and +60; the remaining 10 ms count
  // toward the next call.
  int32_t n = elapsed / _stepTime;
  int32_t last = _lastTime;
  for (int32_t i = 1; i <= n; ++i) {
    _correctTime = last + i * _stepTime;
    doTick();
  }
  _lastTime = last + n * _stepTime;
  _correctTime = 0;
}

void FrameTickManager::doTick() {
  int32_t t = _correctTime != 0 ? _correctTime : host::utils::getTimer();
  // The entries queued now; anything registered from here on waits for the
  // next step, so a callback that registers itself again cannot loop.
  std::vector<std::shared_ptr<TimeVO>> walk = _timeQueue;
  for (const auto& vo : walk) {
    // The walk is a copy, so an entry that an earlier callback cleared or replaced is still in it;
    // the flag keeps it from running.
    if (!vo->queued) continue;
    // A delay of 20 is shorter than the shared 30 ms step, so it is due at every step without a
    // time test.
    bool due = vo->delay < 21 || double(t) - vo->startTime >= double(vo->delay) * vo->index;
    if (!due) continue;
    // A one-shot leaves the queue before its call, so if the callback registers itself again, the
    // new entry stays.
    if (!vo->repeat) {
      auto it = std::find(_timeQueue.begin(), _timeQueue.end(), vo);
      if (it != _timeQueue.end()) take(static_cast<size_t>(it - _timeQueue.begin()));
    }
    vo->func.call(vo->args);
    // Missed periods are skipped, not made up: with delay 100 and 250 ms since the start, index
    // becomes 3 and the next call is due at 300.
    vo->index = (t - vo->startTime) / vo->delay + 1;
  }
}

void FrameTickManager::doTimeout(const host::Function& func, int32_t delay,
                                 std::vector<host::Value> args) {
  add(func, delay, std::move(args), false);
}

void FrameTickManager::doInterval(const host::Function& func, int32_t delay,
                                  std::vector<host::Value> args) {
  add(func, delay, std::move(args), true);
}

void FrameTickManager::add(const host::Function& func, int32_t delay, std::vector<host::Value> args,
                           bool repeat) {
  // Registering a function again replaces its entry and restarts its delay.
  clearDoTime(func);
  auto vo = std::make_shared<TimeVO>();
  vo->func = func;
  // The minimum also keeps the division by delay in doTick from dividing by zero.
  vo->delay = std::max(delay, 20);
  vo->args = std::move(args);
  // Inside a callback the start is the step's time, so a one-shot that renews itself doesn't drift
  // when steps run late.
  vo->startTime = _correctTime != 0 ? _correctTime : host::utils::getTimer();
  vo->index = 1;
  vo->repeat = repeat;
  vo->queued = true;
  _timeQueue.push_back(std::move(vo));
}

void FrameTickManager::clearDoTime(const host::Function& func) {
  for (size_t i = 0; i < _timeQueue.size(); ++i) {
    if (_timeQueue[i]->func == func) {
      take(i);
      return;
    }
  }
}

void FrameTickManager::take(size_t position) {
  // The flag is lowered before the erase, because doTick's copy may still hold the entry.
  _timeQueue[position]->queued = false;
  _timeQueue.erase(_timeQueue.begin() + static_cast<std::ptrdiff_t>(position));
}

void FrameTickManager::resetForTests() {
  auto& s = shared();
  if (s && s->mTimer) s->mTimer->stop();
  // Dropping the instance makes the next instance() call build a new one with an empty queue.
  s = nullptr;
}

}  // namespace com::quillmoth::utils
