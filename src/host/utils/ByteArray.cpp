/*
 * Implements a byte buffer with a cursor, its typed reads and writes, and its zlib compression.
 * Number reads go through readUnsigned, which checks the bytes left before moving the cursor;
 * writes at the cursor end in reserveWrite, which grows the buffer and moves the cursor. The typed
 * methods on top only convert between bits and values. Compression and decompression build their
 * result in a separate vector and replace the content only once it is complete, so a failure
 * leaves the buffer as it was.
 */
#include "host/utils/ByteArray.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/utils/ObjectEncoding.h"
#include "host/utils/Utf8.h"

namespace host::utils {

namespace {

// Lengths and the cursor are 32-bit. The limit itself is held in 64 bits so that sums can be
// compared with it before they are narrowed.
constexpr uint64_t kMaxLength = std::numeric_limits<uint32_t>::max();

[[noreturn]] void throwEndOfFile() { throw runtime_errors::endOfFile(); }

[[noreturn]] void throwOutOfRange(uint64_t index, uint64_t length) {
  throw runtime_errors::indexOutOfRange(static_cast<double>(index), static_cast<double>(length));
}

// Being noreturn, this may end a function that returns a value, as formatOf does.
[[noreturn]] void throwInvalidArgument(std::string_view what, std::string_view value) {
  throw ArgumentError("Invalid " + std::string(what) + ": \"" + std::string(value) + "\".");
}

[[noreturn]] void throwDecompressionFailed(std::string_view reason) {
  throw Error(std::string(ByteArray::DECOMPRESSION_FAILED_TEXT) + " (" + std::string(reason) +
              ").");
}

bool isUtf8Name(std::string_view charSet) {
  std::string lower(charSet);
  // Lowers ASCII letters only, whatever the locale, so "UTF-8" and "Utf8" both match.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "utf-8" || lower == "utf8";
}

// zlib stream with RAII release; `deflating` picks the end function.
struct ZStream {
  // Zeroed so that zlib uses its default allocator, and so that the end function finds no state to
  // free when the init call failed.
  z_stream s{};
  bool deflating;
  explicit ZStream(bool d) : deflating(d) {}
  ~ZStream() {
    if (deflating) {
      deflateEnd(&s);
    } else {
      inflateEnd(&s);
    }
  }
  // A copy would release the same zlib state twice.
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
};

// `in` inflated (zlib or raw deflate) into a new buffer of at most `maxLength` bytes.
std::vector<uint8_t> inflateStream(std::span<const uint8_t> in, bool zlibFormat,
                                   uint32_t maxLength) {
  ZStream z(false);
  // 15 is the largest window, with the zlib header and checksum expected; the negative value tells
  // zlib that the data is raw deflate with neither.
  if (inflateInit2(&z.s, zlibFormat ? 15 : -15) != Z_OK) throw std::bad_alloc();
  // One byte beyond the limit tells a result of exactly maxLength bytes from a longer one.
  const uint64_t ceiling = std::min<uint64_t>(uint64_t{maxLength} + 1, kMaxLength);
  // Starts from a guess of four times the input and doubles when full. With 100 bytes in and
  // maxLength 1000, the ceiling is 1001 and the room grows 400, 800, 1001; output that fills all
  // 1001 bytes is refused.
  std::vector<uint8_t> out(std::min<uint64_t>(std::max<size_t>(in.size() * 4, 256), ceiling));
  z.s.next_in = const_cast<uint8_t*>(in.data());
  z.s.avail_in = static_cast<uInt>(in.size());
  for (;;) {
    if (z.s.total_out == out.size()) {
      if (out.size() >= ceiling) {
        if (ceiling == kMaxLength) throwDecompressionFailed("the result exceeds 4 GiB");
        throwDecompressionFailed(
            "the result exceeds " + std::to_string(maxLength) + " bytes" +
            (maxLength == kMaxUncompressedLength ? " (kMaxUncompressedLength)" : ""));
      }
      out.resize(std::min<uint64_t>(uint64_t{out.size()} * 2, ceiling));
    }
    // zlib counts the room it is given in 32 bits: hand it at most 1 GiB at a time, so the
    // count never wraps to zero however large the result grows.
    z.s.next_out = out.data() + z.s.total_out;
    z.s.avail_out = static_cast<uInt>(std::min<uint64_t>(out.size() - z.s.total_out, 1u << 30));
    const int rc = ::inflate(&z.s, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR with input left means the output was full; with none left
    // the stream ended early (truncated data).
    if (rc == Z_OK || (rc == Z_BUF_ERROR && z.s.avail_out == 0)) continue;
    if (rc == Z_NEED_DICT) throwDecompressionFailed("a preset dictionary is needed");
    throwDecompressionFailed(z.s.msg ? z.s.msg : "unexpected end of data");
  }
  // The stream may end exactly at the byte beyond the limit that the room was sized for.
  if (z.s.total_out > maxLength)
    throwDecompressionFailed(
        "the result exceeds " + std::to_string(maxLength) + " bytes" +
        (maxLength == kMaxUncompressedLength ? " (kMaxUncompressedLength)" : ""));
  // Cuts off the unused room, since the vector was sized by guess.
  out.resize(z.s.total_out);
  return out;
}

}  // namespace

ByteArray::ByteArray(std::span<const uint8_t> bytes) : mBytes(bytes.begin(), bytes.end()) {}

const ClassInfo& ByteArray::staticClassInfo() {
  static const ClassInfo info("host.utils::ByteArray", &Object::staticClassInfo(),
                              ClassKind::Sealed, nullptr, &makeInstance<ByteArray>);
  return info;
}

const ClassInfo& ByteArray::classInfo() const { return staticClassInfo(); }

void ByteArray::setLength(uint32_t value) {
  mBytes.resize(value);
  // This also catches a cursor that was already past the end: with length 4 and cursor 20, growing
  // to 10 puts the cursor at 10.
  if (mPosition > value) mPosition = value;
}

uint32_t ByteArray::bytesAvailable() const {
  // A plain subtraction would wrap when the cursor is past the end: length 4 and cursor 6 would
  // give 4294967294 instead of 0.
  return mPosition < length() ? length() - mPosition : 0;
}

std::string ByteArray::endian() const {
  return std::string(mLittleEndian ? Endian::LITTLE_ENDIAN_ : Endian::BIG_ENDIAN_);
}

void ByteArray::setEndian(std::string_view value) {
  if (value == Endian::BIG_ENDIAN_) {
    mLittleEndian = false;
  } else if (value == Endian::LITTLE_ENDIAN_) {
    mLittleEndian = true;
  } else {
    throwInvalidArgument("endian", value);
  }
}

uint8_t ByteArray::get(uint32_t index) const { return index < mBytes.size() ? mBytes[index] : 0; }

void ByteArray::set(uint32_t index, int32_t value) {
  if (index >= mBytes.size()) mBytes.resize(uint64_t{index} + 1);
  mBytes[index] = static_cast<uint8_t>(value);
}

void ByteArray::require(uint32_t count) const {
  if (bytesAvailable() < count) throwEndOfFile();
}

// Returns where the caller must put its `count` bytes; the pointer holds only until the buffer is
// next resized. With length 4, cursor 6 and count 2, the buffer grows to 8, bytes 4 and 5 become
// zero and the result points at byte 6. Even a count of 0 fills the gap up to a cursor past the
// end.
uint8_t* ByteArray::reserveWrite(uint32_t count) {
  const uint64_t end = uint64_t{mPosition} + count;
  // Checked before anything changes, so a refused write leaves both buffer and cursor alone.
  if (end > kMaxLength) throwOutOfRange(end, kMaxLength);
  if (end > mBytes.size()) mBytes.resize(end);
  uint8_t* at = mBytes.data() + mPosition;
  mPosition = static_cast<uint32_t>(end);
  return at;
}

// Builds the value from its most significant byte down, `k` choosing which byte comes next. The
// bytes 12 34 (hex) give 0x1234 in big-endian order, where k runs 0, 1, and 0x3412 in
// little-endian order, where k runs 1, 0.
uint64_t ByteArray::readUnsigned(int size) {
  require(size);
  const uint8_t* p = mBytes.data() + mPosition;
  uint64_t v = 0;
  for (int i = 0; i < size; ++i) {
    const int k = mLittleEndian ? size - 1 - i : i;
    v = (v << 8) | p[k];
  }
  mPosition += size;
  return v;
}

// The mirror of readUnsigned, but starting from the low byte: for 0x1234 in two bytes, 0x34 goes
// to index 1 in big-endian order and to index 0 in little-endian order. Bits of `value` above
// `size` bytes are dropped.
void ByteArray::writeUnsigned(uint64_t value, int size) {
  uint8_t* p = reserveWrite(size);
  for (int i = 0; i < size; ++i) {
    const int k = mLittleEndian ? i : size - 1 - i;
    p[k] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// The signed reads narrow to the signed type of the same width first, so that the top bit becomes
// the sign: the byte 0xFF reads as -1 here and as 255 through readUnsignedByte.
int32_t ByteArray::readByte() { return static_cast<int8_t>(readUnsigned(1)); }
uint32_t ByteArray::readUnsignedByte() { return static_cast<uint32_t>(readUnsigned(1)); }
int32_t ByteArray::readShort() { return static_cast<int16_t>(readUnsigned(2)); }
uint32_t ByteArray::readUnsignedShort() { return static_cast<uint32_t>(readUnsigned(2)); }
int32_t ByteArray::readInt() { return static_cast<int32_t>(readUnsigned(4)); }
uint32_t ByteArray::readUnsignedInt() { return static_cast<uint32_t>(readUnsigned(4)); }

double ByteArray::readFloat() {
  // Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0.
  return std::bit_cast<float>(static_cast<uint32_t>(readUnsigned(4)));
}

double ByteArray::readDouble() { return std::bit_cast<double>(readUnsigned(8)); }

std::string ByteArray::readUTF() {
  const uint32_t start = mPosition;
  const uint32_t n = readUnsignedShort();
  if (bytesAvailable() < n) {
    // The count has been consumed by now, so the cursor goes back before it. With a count of 5 and
    // only 2 bytes after it, the whole read is undone.
    mPosition = start;
    throwEndOfFile();
  }
  return readUTFBytes(n);
}

std::string ByteArray::readUTFBytes(uint32_t count) {
  require(count);
  std::string text = decodeUtf8({mBytes.data() + mPosition, count});
  // Moves by the bytes consumed, not by the size of the decoded text, which differs when a
  // byte-order mark is skipped or an invalid sequence is replaced.
  mPosition += count;
  return text;
}

std::string ByteArray::readMultiByte(uint32_t count, std::string_view charSet) {
  if (!isUtf8Name(charSet)) throwInvalidArgument("character set", charSet);
  return readUTFBytes(count);
}

void ByteArray::readBytes(ByteArray& bytes, uint32_t offset, uint32_t count) {
  if (count == 0) count = bytesAvailable();
  require(count);
  // Added in 64 bits, because offset 0xFFFFFFFF plus 2 would wrap to 1 in 32. Past this check the
  // 32-bit sums below cannot wrap, and the cursor has not moved yet if it throws.
  if (uint64_t{offset} + count > kMaxLength) throwOutOfRange(uint64_t{offset} + count, kMaxLength);
  // Copy first: `bytes` may be this very array.
  std::vector<uint8_t> chunk(mBytes.begin() + mPosition, mBytes.begin() + mPosition + count);
  mPosition += count;
  if (offset + count > bytes.mBytes.size()) bytes.mBytes.resize(offset + count);
  std::copy(chunk.begin(), chunk.end(), bytes.mBytes.begin() + offset);
}

// Only the low bits of the value are stored, without a range check: writeByte(300) stores 44 and
// writeByte(-1) stores 0xFF.
void ByteArray::writeByte(int32_t value) { writeUnsigned(static_cast<uint32_t>(value), 1); }
void ByteArray::writeShort(int32_t value) { writeUnsigned(static_cast<uint32_t>(value), 2); }
void ByteArray::writeInt(int32_t value) { writeUnsigned(static_cast<uint32_t>(value), 4); }
void ByteArray::writeUnsignedInt(uint32_t value) { writeUnsigned(value, 4); }

void ByteArray::writeFloat(double value) {
  // Rounded to single precision first, so a value such as 0.1 does not read back as the same
  // double.
  writeUnsigned(std::bit_cast<uint32_t>(static_cast<float>(value)), 4);
}

void ByteArray::writeDouble(double value) { writeUnsigned(std::bit_cast<uint64_t>(value), 8); }

void ByteArray::writeUTF(std::string_view value) {
  // The limit is what the 16-bit count can hold, and it counts bytes, not characters. Checking
  // first keeps a lone count from being written for text that is too long.
  if (value.size() > 0xFFFF) throwOutOfRange(value.size(), 0xFFFF);
  writeUnsigned(value.size(), 2);
  writeUTFBytes(value);
}

void ByteArray::writeUTFBytes(std::string_view value) {
  writeBytes({reinterpret_cast<const uint8_t*>(value.data()), value.size()});
}

void ByteArray::writeMultiByte(std::string_view value, std::string_view charSet) {
  if (!isUtf8Name(charSet)) throwInvalidArgument("character set", charSet);
  writeUTFBytes(value);
}

void ByteArray::writeBytes(const ByteArray& bytes, uint32_t offset, uint32_t count) {
  const uint32_t size = bytes.length();
  // An offset equal to the size is allowed and, with count 0, copies nothing.
  if (offset > size) throwOutOfRange(offset, size);
  if (count == 0) count = size - offset;
  if (uint64_t{offset} + count > size) throwOutOfRange(uint64_t{offset} + count, size);
  // Writing may grow the buffer and so move its storage, which would leave a span into this same
  // array dangling. The range is therefore copied out first.
  if (&bytes == this) {
    const std::vector<uint8_t> copy(mBytes.begin() + offset, mBytes.begin() + offset + count);
    writeBytes(copy);
  } else {
    writeBytes(bytes.bytes().subspan(offset, count));
  }
}

void ByteArray::writeBytes(std::span<const uint8_t> bytes) {
  // Must come before the cast below, which would turn a size of 2^32 into 0.
  if (bytes.size() > kMaxLength) throwOutOfRange(bytes.size(), kMaxLength);
  uint8_t* at = reserveWrite(static_cast<uint32_t>(bytes.size()));
  // An empty span may carry a null pointer, which memmove must not be given even for zero bytes.
  if (!bytes.empty()) std::memmove(at, bytes.data(), bytes.size());
}

void ByteArray::clear() {
  // Swapping with an empty vector frees the storage; vector::clear() would keep the capacity.
  std::vector<uint8_t>().swap(mBytes);
  mPosition = 0;
}

ByteArray::Format ByteArray::formatOf(std::string_view algorithm) {
  if (algorithm == CompressionAlgorithm::ZLIB) return Format::zlib;
  if (algorithm == CompressionAlgorithm::DEFLATE) return Format::raw;
  throwInvalidArgument("compression algorithm", algorithm);
}

void ByteArray::compress(std::string_view algorithm) {
  // Resolved before the check for an empty buffer, so an unknown algorithm throws even when there
  // is nothing to compress.
  const Format format = formatOf(algorithm);
  if (mBytes.empty()) return;
  ZStream z(true);
  // The same settings as zlib's own compress2() at the default level; the raw
  // form only drops the zlib header and checksum.
  if (deflateInit2(&z.s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, format == Format::zlib ? 15 : -15, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  // deflateBound gives the worst-case size for this input, so one deflate call with Z_FINISH can
  // write the whole stream and no growing loop is needed.
  std::vector<uint8_t> out(deflateBound(&z.s, static_cast<uLong>(mBytes.size())));
  z.s.next_in = mBytes.data();
  z.s.avail_in = static_cast<uInt>(mBytes.size());
  z.s.next_out = out.data();
  z.s.avail_out = static_cast<uInt>(out.size());
  if (::deflate(&z.s, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
  if (z.s.total_out > kMaxLength) throwOutOfRange(z.s.total_out, kMaxLength);
  out.resize(z.s.total_out);
  mBytes = std::move(out);
  mPosition = length();
}

void ByteArray::uncompress(std::string_view algorithm) {
  uncompress(algorithm, kMaxUncompressedLength);
}

void ByteArray::uncompress(std::string_view algorithm, uint32_t maxLength) {
  const Format format = formatOf(algorithm);
  if (mBytes.empty()) return;
  // The assignment happens only after inflateStream has returned; if it throws, content and cursor
  // stay as they were.
  mBytes = inflateStream(mBytes, format == Format::zlib, maxLength);
  mPosition = 0;
}

std::vector<uint8_t> ByteArray::inflatedBytes(std::span<const uint8_t> in, uint32_t maxLength) {
  if (in.empty()) return {};
  return inflateStream(in, false, maxLength);
}

void ByteArray::adoptBytes(std::vector<uint8_t>&& bytes) {
  // Checked before the move, so on failure the caller still has its bytes.
  if (bytes.size() > kMaxLength) throwOutOfRange(bytes.size(), kMaxLength);
  mBytes = std::move(bytes);
  mPosition = 0;
}

uint32_t ByteArray::crc32(uint32_t crc, std::span<const uint8_t> bytes) {
  uLong c = crc;
  // zlib counts in 32 bits: at most 1 GiB at a time.
  for (size_t done = 0; done < bytes.size();) {
    const size_t n = std::min<size_t>(bytes.size() - done, 1u << 30);
    // The running value is passed back in, so checksumming in pieces gives the same result as one
    // pass over all the bytes.
    c = ::crc32(c, bytes.data() + done, static_cast<uInt>(n));
    done += n;
  }
  return static_cast<uint32_t>(c);
}

void ByteArray::deflate() { compress(CompressionAlgorithm::DEFLATE); }
void ByteArray::inflate() { uncompress(CompressionAlgorithm::DEFLATE); }
void ByteArray::inflate(uint32_t maxLength) {
  uncompress(CompressionAlgorithm::DEFLATE, maxLength);
}

void ByteArray::writeObject(const Value& value) {
  // Encoded into a temporary first, so that an encoder that throws halfway leaves nothing in the
  // buffer.
  std::vector<uint8_t> encoded;
  ObjectEncoding::write(value, encoded);
  writeBytes(encoded);
}

Value ByteArray::readObject() {
  size_t consumed = 0;
  // A cursor past the end is brought back to it, since subspan must not start beyond the span; the
  // decoder then gets no bytes.
  const uint32_t at = std::min<uint32_t>(mPosition, length());
  Value value = ObjectEncoding::read(std::span<const uint8_t>(mBytes).subspan(at), consumed);
  // `consumed` counts from `at`. Set only after a successful read, so an exception leaves the
  // cursor in place.
  mPosition = at + static_cast<uint32_t>(consumed);
  return value;
}

}  // namespace host::utils
