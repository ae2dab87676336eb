// Fuzz target: XML text. A document that parses prints as markup that parses to the same markup.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Expect.h"
#include "host/core/Error.h"
#include "host/core/XML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string markup;
  try {
    markup = host::XML::parse(text)->toXMLString();
  } catch (const host::Error&) {
    return 0;
  }
  expect(host::XML::parse(markup)->toXMLString() == markup, "printed markup reads back the same");
  return 0;
}
