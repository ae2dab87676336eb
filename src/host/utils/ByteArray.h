#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Value.h"

namespace host::utils {

// Byte-order names taken and returned by ByteArray::endian(). The C library
// defines BIG_ENDIAN and LITTLE_ENDIAN as macros, hence the trailing underscore.
struct Endian {
  static constexpr std::string_view BIG_ENDIAN_ = "bigEndian";
  static constexpr std::string_view LITTLE_ENDIAN_ = "littleEndian";
};

// Compression format names taken by ByteArray::compress() and uncompress().
struct CompressionAlgorithm {
  static constexpr std::string_view ZLIB = "zlib";
  static constexpr std::string_view DEFLATE = "deflate";
};

// A growable buffer of bytes with a read/write cursor. Multi-byte numbers are
// read and written in the byte order of `endian` (big-endian by default).
// Writes at the cursor overwrite and extend the buffer; reads past the end
// throw the end-of-file error and leave the cursor where it was. Lengths and
// positions are 32-bit, as in the original runtime.
// The longest result uncompress() and inflate() give without an explicit limit: far beyond any
// asset of the game, and short enough that a small bomb cannot take the machine's memory.
inline constexpr uint32_t kMaxUncompressedLength = 256u << 20;

class ByteArray : public Object {
 public:
  // The start of the message of the Error thrown by uncompress() and
  // inflate(); the reason follows.
  static constexpr std::string_view DECOMPRESSION_FAILED_TEXT =
      "The data could not be decompressed";

  ByteArray() = default;
  explicit ByteArray(std::span<const uint8_t> bytes);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  uint32_t length() const { return static_cast<uint32_t>(mBytes.size()); }
  // Shrinking moves the cursor back to the new end; growing adds zero bytes.
  void setLength(uint32_t value);
  // The cursor may be set past the end: the next write fills the gap with zeros.
  uint32_t position() const { return mPosition; }
  void setPosition(uint32_t value) { mPosition = value; }
  uint32_t bytesAvailable() const;
  std::string endian() const;
  // Throws ArgumentError for anything but the two Endian names.
  void setEndian(std::string_view value);

  // Indexed access: reading past the end gives 0, writing past the end grows
  // the buffer (zero-filled) to reach the index. Only the low 8 bits are kept.
  uint8_t get(uint32_t index) const;
  void set(uint32_t index, int32_t value);

  int32_t readByte();
  uint32_t readUnsignedByte();
  int32_t readShort();
  uint32_t readUnsignedShort();
  int32_t readInt();
  uint32_t readUnsignedInt();
  double readFloat();
  double readDouble();
  // A 16-bit byte count followed by that many bytes of UTF-8.
  std::string readUTF();
  // `length` bytes of UTF-8; a leading byte-order mark is skipped and invalid
  // sequences decode as U+FFFD.
  std::string readUTFBytes(uint32_t length);
  // Only "utf-8" (any letter case, also "utf8") is known; other names throw
  // ArgumentError.
  std::string readMultiByte(uint32_t length, std::string_view charSet);
  // Copies `length` bytes (all available ones when 0) into `bytes` at
  // `offset`, growing it as needed; `bytes`' own cursor does not move.
  void readBytes(ByteArray& bytes, uint32_t offset = 0, uint32_t length = 0);

  void writeByte(int32_t value);
  void writeShort(int32_t value);
  void writeInt(int32_t value);
  void writeUnsignedInt(uint32_t value);
  void writeFloat(double value);
  void writeDouble(double value);
  // Throws RangeError when the text is longer than 65535 bytes.
  void writeUTF(std::string_view value);
  void writeUTFBytes(std::string_view value);
  void writeMultiByte(std::string_view value, std::string_view charSet);
  // Writes `length` bytes of `bytes` from `offset` (up to its end when 0).
  // Throws RangeError when the range lies outside `bytes`.
  void writeBytes(const ByteArray& bytes, uint32_t offset = 0, uint32_t length = 0);
  void writeBytes(std::span<const uint8_t> bytes);

  // One value in the runtime's object format (ObjectEncoding.h) at the cursor, which ends
  // after it. A failed write leaves the buffer unchanged; a failed read throws the
  // end-of-file error or the object-data error and leaves the cursor where it was.
  void writeObject(const Value& value);
  Value readObject();

  // Empties the buffer and releases its storage; the cursor goes to 0.
  void clear();

  // Replace the whole content (whatever the cursor) by its compressed or
  // decompressed form. After compress the cursor is at the end, after
  // uncompress at 0. Data that does not decompress throws an Error and leaves
  // the buffer unchanged; an empty buffer stays empty on uncompress. A result
  // longer than kMaxUncompressedLength fails the same way.
  void compress(std::string_view algorithm = CompressionAlgorithm::ZLIB);
  void uncompress(std::string_view algorithm = CompressionAlgorithm::ZLIB);
  // The same, failing (buffer unchanged) as soon as the result would grow past `maxLength`
  // bytes, so that data of unknown origin cannot make it allocate more.
  void uncompress(std::string_view algorithm, uint32_t maxLength);
  // Raw deflate: the same as compress("deflate") and uncompress("deflate").
  void deflate();
  void inflate();
  void inflate(uint32_t maxLength);

  // The bytes themselves, for uploads and copies.
  const uint8_t* data() const { return mBytes.data(); }
  std::span<const uint8_t> bytes() const { return mBytes; }

  // internal:
  // Raw deflate data inflated into a new buffer, failing as inflate(maxLength) does; the input
  // is left as it is, so a caller can check the result before taking it.
  static std::vector<uint8_t> inflatedBytes(std::span<const uint8_t> in, uint32_t maxLength);
  // Replaces the content by `bytes` without copying them; the cursor goes to 0.
  void adoptBytes(std::vector<uint8_t>&& bytes);
  // The CRC-32 of ZIP and zlib (reflected polynomial 0xEDB88320) over `bytes`, continuing
  // `crc` (0 to start).
  static uint32_t crc32(uint32_t crc, std::span<const uint8_t> bytes);

 private:
  enum class Format { zlib, raw };
  static Format formatOf(std::string_view algorithm);
  // Checks that `count` bytes are available, throwing the end-of-file error.
  void require(uint32_t count) const;
  // The cursor moved forward by `count`, growing the buffer first if needed.
  uint8_t* reserveWrite(uint32_t count);
  uint64_t readUnsigned(int size);
  void writeUnsigned(uint64_t value, int size);

  std::vector<uint8_t> mBytes;
  uint32_t mPosition = 0;
  bool mLittleEndian = false;
};

}  // namespace host::utils
