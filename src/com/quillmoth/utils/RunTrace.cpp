#include "com/quillmoth/utils/RunTrace.h"

namespace com::quillmoth::utils {

namespace {

RunTrace::Sink& sink() {
  static RunTrace::Sink s;
  return s;
}

// Texts in double quotes (a quote or backslash inside escaped), other values as they convert.
void appendValue(std::string& out, const host::Value& value) {
  if (!value.isString()) {
    out += value.toString();
    return;
  }
  out += '"';
  for (char c : value.toString()) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
}

}  // namespace

void RunTrace::setSink(Sink s) { sink() = std::move(s); }

bool RunTrace::enabled() { return static_cast<bool>(sink()); }

void RunTrace::scene(std::string_view name) {
  if (!enabled()) return;
  sink()("scene " + std::string(name));
}

void RunTrace::commit(std::string_view operation,
                      const std::vector<std::pair<std::string, host::Value>>& entries) {
  if (!enabled()) return;
  std::string line = "commit " + std::string(operation.empty() ? "store" : operation);
  for (const auto& [key, value] : entries) {
    line += ' ';
    line += key;
    line += '=';
    appendValue(line, value);
  }
  sink()(line);
}

}  // namespace com::quillmoth::utils
