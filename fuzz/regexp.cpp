// Fuzz target: a regular expression and a subject. The first line holds the flags (any of g, i,
// m, s), the second the pattern, the rest is the subject, used also as the replacement text.
// Every operation either answers or throws the runtime's Error within its budget.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Expect.h"
#include "host/core/Error.h"
#include "host/core/RegExp.h"

namespace {
std::string_view takeLine(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view flags = takeLine(text);
  const std::string_view pattern = takeLine(text);
  const std::string_view subject = text;
  host::Ref<host::RegExp> re;
  try {
    re = host::make<host::RegExp>(pattern, flags);
  } catch (const host::Error&) {
    return 0;  // SyntaxError for a bad pattern or flag
  }
  const auto attempt = [](auto&& operation) {
    try {
      operation();
    } catch (const host::Error&) {
    }
  };
  attempt([&] {
    if (auto m = re->exec(subject)) expect(m->index >= 0, "a match has an index");
  });
  attempt([&] { re->test(subject); });
  attempt([&] { re->match(subject); });
  attempt([&] { expect(re->search(subject) >= -1, "search answers an index or -1"); });
  attempt([&] { re->replace(subject, subject); });
  attempt([&] { re->split(subject); });
  return 0;
}
