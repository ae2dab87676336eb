// Fuzz target: a timeline-movie library's "library.json", read into its molds as the library
// loader does, with each movie's label table. A library that reads is written and read back to the
// same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Expect.h"
#include "host/core/Error.h"
#include "host/core/JSON.h"
#include "reel/mold/LibraryMold.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using reel::mold::LibraryMold;
  std::string written;
  try {
    auto library = LibraryMold::fromJSON(
        host::JSON::parse(std::string_view(reinterpret_cast<const char*>(data), size)));
    for (const auto& movie : library->movies) movie->fillLabels();
    written = host::JSON::stringify(library->toJSON());
  } catch (const host::Error&) {
    return 0;
  }
  expect(
      host::JSON::stringify(LibraryMold::fromJSON(host::JSON::parse(written))->toJSON()) == written,
      "a library written from its molds reads back the same");
  return 0;
}
