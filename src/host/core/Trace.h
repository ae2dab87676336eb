// Debug output. Every trace line goes through one sink: standard error by
// default; tests install their own (TraceCapture) to read what was traced.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Value.h"

namespace host {

using TraceSink = std::function<void(std::string_view line)>;

// Installs a sink (an empty one restores the default) and returns the previous.
TraceSink setTraceSink(TraceSink sink);

void traceLine(std::string_view line);
// The values' texts joined by single spaces, as one line.
void traceValues(std::span<const Value> values);

template <class... A>
void trace(A&&... args) {
  if constexpr (sizeof...(A) == 0) {
    traceLine("");
  } else {
    const Value values[] = {Value(std::forward<A>(args))...};
    traceValues(values);
  }
}

// Collects trace lines while it exists, then restores the previous sink.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::vector<std::string>& lines() const noexcept { return lines_; }
  // All lines, each followed by "\n".
  std::string text() const;
  void clear() noexcept { lines_.clear(); }

 private:
  TraceSink previous_;
  std::vector<std::string> lines_;
};

}  // namespace host
