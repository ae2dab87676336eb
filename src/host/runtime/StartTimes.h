#pragma once
// The start-up's steps on the clock. With START_TIMES naming a file in the environment, each step
// measured here (the display made, a file read, a picture decoded, a texture uploaded, a sound
// decoded, the font opened, the store opened, a frame run) appends one line to that file:
//   <wall seconds since 1970 at its end> <seconds it took> <kind> <what>
// so that a benchmark can lay the start out from its own launch time. Without it nothing is
// measured or written. Lines come from any thread (pictures decode on workers).
#include <chrono>
#include <string>
#include <string_view>

namespace host::runtime {

bool startTimesOn();

// Measures from its making to its end; writes its line then, when start times are on.
class StartStep {
 public:
  StartStep(const char* kind, std::string_view what);
  ~StartStep();
  StartStep(const StartStep&) = delete;
  StartStep& operator=(const StartStep&) = delete;

 private:
  const char* mKind;
  std::string mWhat;
  std::chrono::steady_clock::time_point mStart;
  bool mOn;
};

// A step of no length (the process reached main, a frame began).
void startMark(const char* kind, std::string_view what);

}  // namespace host::runtime
