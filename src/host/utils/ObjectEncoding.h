// The byte format of ByteArray::writeObject and readObject, and of the values kept by
// net::SharedObject. One value is written as a tag byte followed by its body:
//
//   tag   value       body
//   0x00  undefined   -
//   0x01  null        -
//   0x02  false       -
//   0x03  true        -
//   0x04  int         4 bytes, two's complement, big-endian
//   0x05  uint        4 bytes, big-endian
//   0x06  Number      8 bytes, IEEE 754 double, big-endian
//   0x07  String      count, then that many bytes of UTF-8
//   0x08  list        count, then that many values
//   0x09  map         count, then that many pairs of key (count + UTF-8 bytes) and value
//   0x0A  byte buffer count, then that many bytes
//   0x0B  reference   index: the object (list, map or byte buffer) that was the index-th
//                     (from 0) to be written in this value
//
// A count or index is an unsigned LEB128 number of at most 5 bytes (up to 2^32 − 1).
//
// Objects are numbered in the order their tag is first written, before their contents, so
// shared and cyclic references come back as the same objects. A list is a host::Array, a map a
// host::PlainObject (keys in their order); any other object is written as a map of its
// read-write properties (bases first) and, for a dynamic class, its dynamic members; it comes
// back as a plain map. Functions are written as undefined. Values nest at most kMaxDepth deep.
//
// Reading past the end of the bytes throws the end-of-file error; any other fault (an unknown
// tag, a reference to an object not read yet, a count larger than the bytes left, too deep a
// nesting) throws the object-data error (RuntimeErrors.h) naming it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/core/Value.h"

namespace host::utils {

class ObjectEncoding {
 public:
  ObjectEncoding() = delete;

  static constexpr int kMaxDepth = 256;

  // Appends the value's bytes to `out`.
  static void write(const Value& value, std::vector<uint8_t>& out);
  // Reads one value from the start of `bytes`; `consumed` receives the number of bytes it took.
  static Value read(std::span<const uint8_t> bytes, size_t& consumed);
};

}  // namespace host::utils
