// Fuzz target: XML text. A document that parses prints as markup that parses back; printing
// settles after one round (the first may still trim text that came from CDATA with white space
// at its ends, as reading trims text).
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
  const std::string again = host::XML::parse(markup)->toXMLString();
  expect(host::XML::parse(again)->toXMLString() == again, "printed markup reads back the same");
  return 0;
}
