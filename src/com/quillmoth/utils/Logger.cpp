/*
 * Both overloads of each level go through one helper, which copies the arguments into a host array
 * and traces it after the prefix.
 */
#include "com/quillmoth/utils/Logger.h"

#include <vector>

#include "host/core/Array.h"
#include "host/core/Trace.h"

namespace com::quillmoth::utils {

namespace {
void write(const char* prefix, std::span<const host::Value> args) {
  auto list = host::make<host::Array>(std::vector<host::Value>(args.begin(), args.end()));
  host::trace(prefix, list);
}
}  // namespace

void Logger::error(std::span<const host::Value> args) { write("error:", args); }
void Logger::error(std::initializer_list<host::Value> args) {
  // The span only borrows the list's storage, which lasts until this call returns; write copies
  // the values.
  write("error:", std::span<const host::Value>(args.begin(), args.size()));
}
void Logger::log(std::span<const host::Value> args) { write("log:", args); }
void Logger::log(std::initializer_list<host::Value> args) {
  write("log:", std::span<const host::Value>(args.begin(), args.size()));
}

}  // namespace com::quillmoth::utils
