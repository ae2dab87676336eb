/*
 * Keeps the clock in use in one shared pointer, created on first access and swapped by set(). The
 * base class reads the system clock and the host timer; the started variant overrides only the
 * wall time, so uptime and local dates behave as in the base.
 */
#include "com/quillmoth/utils/GameClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "host/utils/TimerFunctions.h"

namespace com::quillmoth::utils {

namespace {

std::shared_ptr<GameClock>& slot() {
  static std::shared_ptr<GameClock> clock = std::make_shared<GameClock>();
  return clock;
}

class StartedClock : public GameClock {
 public:
  explicit StartedClock(double startMs)
      : mStartMs(startMs), mTimerAtStart(host::utils::getTimer()) {}
  // Started at 5000 with the timer at 200, it reads 5150 once the timer shows 350.
  double wallMs() const override { return mStartMs + (host::utils::getTimer() - mTimerAtStart); }

 private:
  double mStartMs;
  double mTimerAtStart;
};

}  // namespace

double GameClock::wallMs() const {
  using namespace std::chrono;
  return static_cast<double>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double GameClock::uptimeMs() const { return host::utils::getTimer(); }

LocalDate GameClock::localDate(double wallMs) const {
  // Rounds down rather than toward zero: -1 ms belongs to second -1, not to second 0.
  const auto seconds = static_cast<std::time_t>(std::floor(wallMs / 1000));
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

GameClock& GameClock::current() { return *slot(); }

void GameClock::set(std::shared_ptr<GameClock> clock) {
  slot() = clock ? std::move(clock) : std::make_shared<GameClock>();
}

std::shared_ptr<GameClock> GameClock::startingAt(double startMs) {
  return std::make_shared<StartedClock>(startMs);
}

}  // namespace com::quillmoth::utils
