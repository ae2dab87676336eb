// Fuzz target: a value as the local store keeps it (the object encoding). A value that reads is
// written and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Expect.h"
#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/utils/ByteArray.h"

namespace {
// A stored value may hold itself (a reference back to a list or map that contains it), which
// reference counting cannot free: empty every list and map of the value once done with it.
void release(const host::Value& value) {
  if (auto list = value.as<host::Array>()) {
    std::vector<host::Value> items;
    items.swap(list->items());
    for (const host::Value& item : items) release(item);
  } else if (auto map = value.as<host::PlainObject>()) {
    for (const std::string& key : map->keys()) {
      const host::Value item = map->get(key);
      map->remove(key);
      release(item);
    }
  }
}

std::vector<uint8_t> encode(const host::Value& value) {
  host::utils::ByteArray bytes;
  bytes.writeObject(value);
  return {bytes.data(), bytes.data() + bytes.length()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::utils::ByteArray input(std::span<const uint8_t>(data, size));
  host::Value value;
  try {
    value = input.readObject();
  } catch (const host::Error&) {
    return 0;
  }
  const std::vector<uint8_t> once = encode(value);
  host::utils::ByteArray reread{std::span<const uint8_t>(once)};
  const host::Value again = reread.readObject();
  expect(encode(again) == once, "a stored value reads back to the same bytes");
  release(value);
  release(again);
  return 0;
}
