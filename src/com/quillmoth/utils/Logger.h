// Log lines with a level prefix on the host's trace output: the prefix, a
// blank, then the arguments joined by commas ("error: a,5").
#pragma once

#include <initializer_list>
#include <span>

#include "host/core/Value.h"

namespace com::quillmoth::utils {

class Logger {
 public:
  Logger() = delete;

  static void error(std::span<const host::Value> args);
  static void error(std::initializer_list<host::Value> args);
  static void log(std::span<const host::Value> args);
  static void log(std::initializer_list<host::Value> args);
};

}  // namespace com::quillmoth::utils
