/*
 * Sends debug text through one shared sink, or to standard error while that sink is empty, with
 * TraceCapture swapping in a sink of its own for as long as it lives.
 */
#include "host/core/Trace.h"

#include <cstdio>

#include "host/core/ResetForTests.h"

namespace host {

namespace {

TraceSink& currentSink() {
  static TraceSink sink;
  return sink;
}

}  // namespace

TraceSink setTraceSink(TraceSink sink) {
  TraceSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

void traceLine(std::string_view line) {
  if (const TraceSink& sink = currentSink()) {
    sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void traceValues(std::span<const Value> values) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += ' ';
    line += values[i].toString();
  }
  traceLine(line);
}

// The sink captures this, so the object must stay put; nested captures must end in reverse order,
// as each puts back the sink it found.
TraceCapture::TraceCapture()
    : previous_(setTraceSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

TraceCapture::~TraceCapture() { setTraceSink(std::move(previous_)); }

std::string TraceCapture::text() const {
  std::string all;
  for (const std::string& line : lines_) {
    all += line;
    all += '\n';
  }
  return all;
}

void resetCoreForTests() { setTraceSink({}); }

}  // namespace host
