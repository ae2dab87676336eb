// The lines a reproducible run is checked against: each scene the game shows ("scene <name>")
// and each operation of the game service once its store entries are saved ("commit
// <operation> <key>=<value> …", in the order written). Nothing is written until a sink is
// set: the app writes them to standard output, one flushed line each, so that a run killed
// after a line was printed has that operation in its store.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Value.h"

namespace com::quillmoth::utils {

class RunTrace {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // An empty sink turns the trace off.
  static void setSink(Sink sink);
  static bool enabled();

  static void scene(std::string_view name);
  static void commit(std::string_view operation,
                     const std::vector<std::pair<std::string, host::Value>>& entries);

  // A value as a commit line writes it: texts in double quotes (a quote or backslash inside
  // escaped, a line break as \n), keyed maps as {key:value,…} in the map's key order, other
  // values as they convert to text. Tools that read the store back print it the same way.
  static std::string format(const host::Value& value);
};

}  // namespace com::quillmoth::utils
