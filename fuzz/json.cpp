// Fuzz target: JSON text. A value that parses is written as text that parses to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Expect.h"
#include "host/core/Error.h"
#include "host/core/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string written;
  try {
    written = host::JSON::stringify(host::JSON::parse(text));
  } catch (const host::Error&) {
    return 0;
  }
  expect(host::JSON::stringify(host::JSON::parse(written)) == written,
         "written JSON reads back the same");
  return 0;
}
