// Fuzz target: reads an archive from arbitrary bytes and the content of every entry. Any
// outcome but a crash, a sanitizer report or a hang is fine: host errors are the expected
// answer to bad input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/core/Error.h"
#include "host/utils/ByteArray.h"
#include "zipkit/zip/ZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto reader = host::make<zipkit::zip::ZipReader>();
  try {
    reader->loadBytes(host::make<host::utils::ByteArray>(std::span<const uint8_t>(data, size)));
  } catch (const host::Error&) {
  }
  for (uint32_t i = 0; i < reader->getFileCount(); ++i) {
    try {
      reader->getFileAt(i)->content();
    } catch (const host::Error&) {
    }
  }
  return 0;
}
