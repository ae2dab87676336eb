/*
 * Appends one line for each timed start-up step to a file opened once, on first use. write uses
 * the file without a check, so its callers ask startTimesOn first. StartStep keeps that answer
 * from its construction; it takes durations from the steady clock, which clock adjustments don't
 * disturb, while write stamps the line with wall time.
 */
#include "host/runtime/StartTimes.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace host::runtime {
namespace {

struct Sink {
  std::mutex lock;
  std::FILE* file = nullptr;
  Sink() {
    if (const char* path = std::getenv("START_TIMES"); path && *path) file = std::fopen(path, "a");
  }
};

Sink& sink() {
  static Sink s;
  return s;
}

void write(const char* kind, std::string_view what, double seconds) {
  Sink& s = sink();
  const double wall =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::lock_guard guard(s.lock);
  std::fprintf(s.file, "%.6f %.6f %s %.*s\n", wall, seconds, kind, int(what.size()), what.data());
  // Flushed line by line, so finished steps are in the file even if the process ends abruptly.
  std::fflush(s.file);
}

}  // namespace

bool startTimesOn() { return sink().file != nullptr; }

// Off, a step reads no clock and copies nothing.
StartStep::StartStep(const char* kind, std::string_view what) : mKind(kind), mOn(startTimesOn()) {
  if (!mOn) return;
  mWhat = what;
  mStart = std::chrono::steady_clock::now();
}

StartStep::~StartStep() {
  if (mOn)
    write(mKind, mWhat,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count());
}

void startMark(const char* kind, std::string_view what) {
  if (startTimesOn()) write(kind, what, 0);
}

}  // namespace host::runtime
