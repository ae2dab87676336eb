/*
 * Builds trace lines and hands them to one sink held in a function-local static. Scene and commit
 * calls return before any text is built while that sink is empty. Formatting calls itself for map
 * values, so nested maps are written out in full.
 */
#include "com/quillmoth/utils/RunTrace.h"

#include "com/quillmoth/components/utils/HashMap.h"
#include "host/core/Array.h"

namespace com::quillmoth::utils {

namespace {

RunTrace::Sink& sink() {
  static RunTrace::Sink s;
  return s;
}

}  // namespace

std::string RunTrace::format(const host::Value& value) {
  if (auto map = value.as<components::utils::HashMap>()) {
    std::string out = "{";
    const host::Ref<host::Array> keys = map->getKeys();
    for (uint32_t i = 0; i < keys->length(); ++i) {
      if (i) out += ',';
      const host::Value key = keys->at(i);
      // Keys are written bare and only text values get quotes: key a with text x gives {a:"x"}.
      out += key.toString();
      out += ':';
      out += format(map->getValue(key));
    }
    return out + "}";
  }
  if (!value.isString()) return value.toString();
  std::string out = "\"";
  for (char c : value.toString()) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + '"';
}

void RunTrace::setSink(Sink s) { sink() = std::move(s); }

bool RunTrace::enabled() { return static_cast<bool>(sink()); }

void RunTrace::scene(std::string_view name) {
  if (!enabled()) return;
  sink()("scene " + std::string(name));
}

void RunTrace::commit(std::string_view operation,
                      const std::vector<std::pair<std::string, host::Value>>& entries) {
  if (!enabled()) return;
  // An operation without a name is written as "commit store".
  std::string line = "commit " + std::string(operation.empty() ? "store" : operation);
  for (const auto& [key, value] : entries) {
    line += ' ';
    line += key;
    line += '=';
    line += format(value);
  }
  sink()(line);
}

}  // namespace com::quillmoth::utils
