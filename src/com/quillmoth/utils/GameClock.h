// The game's one source of time: the wall clock, the local calendar date of a
// wall-clock instant and the time since the game process started. Every rule
// that depends on time (stamina, new days) reads it here, so a test or the
// app's start-up can put in a clock of its own.
#pragma once

#include <cstdint>
#include <memory>

namespace com::quillmoth::utils {

// A local calendar date; weekday 0 is Sunday.
struct LocalDate {
  int32_t year = 0;
  int32_t month = 0;  // 1-12
  int32_t day = 0;    // 1-31
  int32_t weekday = 0;
};

class GameClock {
 public:
  virtual ~GameClock() = default;

  // Milliseconds since 1970 (UTC); the system clock.
  virtual double wallMs() const;
  // Milliseconds since the game process started; the runtime's getTimer().
  virtual double uptimeMs() const;
  // The local date at a wall-clock instant; the system's time zone.
  virtual LocalDate localDate(double wallMs) const;

  // The clock in use (the system's until another is set); set(null) restores it.
  static GameClock& current();
  static void set(std::shared_ptr<GameClock> clock);
  // A clock whose wall time reads `startMs` at this call and then moves on with the
  // runtime's clock (the virtual one in a headless run): the app's --now, the screen tests.
  static std::shared_ptr<GameClock> startingAt(double startMs);
};

}  // namespace com::quillmoth::utils
