/*
 * Reads a ZIP entry from a byte stream, holds its content deflated or plain, and writes it back as
 * a local or central directory record. Reading is a state machine: parse goes from the head to the
 * name and extra fields to the content, and can be called again when more bytes arrive. Content is
 * kept as the archive holds it; inflating it and comparing it with the declared size and CRC-32
 * wait until uncompress runs. mIsCompressed tells which form mContent holds and mNeedsCheck
 * whether the comparison is still due, so both must be kept in step with the buffer.
 */
#include "zipkit/zip/ZipEntry.h"

#include <cstdio>
#include <ctime>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "zipkit/utils/ChecksumUtil.h"

namespace zipkit::zip {

using host::Ref;
using host::utils::ByteArray;
using zipkit::utils::ChecksumUtil;

namespace {

// Extra field in which serialize writes a four-byte Adler-32 and parseHeadExt finds it again.
constexpr uint16_t kAdler32Id = 0xDADA;
constexpr uint16_t kZip64Id = 0x0001;
// A header size with this value means that the real one stands in the Zip64 extra field.
constexpr uint32_t kSizeInZip64 = 0xFFFFFFFF;
constexpr uint32_t kFixedHeadLength = 26;  // after the signature
constexpr uint32_t kFixedHeadWait = 30;

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return buf;
}

// An exact match: other spellings, such as "UTF-8", take the multi-byte path with the charset name
// passed on.
bool isUtf8(std::string_view charset) { return charset == "utf-8"; }

std::string readText(ByteArray& in, uint32_t length, std::string_view charset) {
  return isUtf8(charset) ? in.readUTFBytes(length) : in.readMultiByte(length, charset);
}

void writeText(ByteArray& out, std::string_view text, std::string_view charset) {
  if (isUtf8(charset)) {
    out.writeUTFBytes(text);
  } else {
    out.writeMultiByte(text, charset);
  }
}

}  // namespace

namespace {

// The calendar fields normalised by mktime, which carries out-of-range ones over as a
// calendar does.
std::tm normalizedTm(int year, int month, int day, int hours, int minutes, int seconds) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hours;
  tm.tm_min = minutes;
  tm.tm_sec = seconds;
  // A negative value lets mktime work out whether daylight saving time applies.
  tm.tm_isdst = -1;
  // Called for its effect on tm: 31 April becomes 1 May, and the weekday is filled in.
  std::mktime(&tm);
  return tm;
}

LocalDateTime fromTm(const std::tm& tm, int milliseconds) {
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,  tm.tm_hour,
                       tm.tm_min,         tm.tm_sec,     milliseconds};
}

}  // namespace

LocalDateTime LocalDateTime::normalized(int year, int month, int day, int hours, int minutes,
                                        int seconds, int milliseconds) {
  // Milliseconds are passed through as given; they do not carry into the seconds.
  return fromTm(normalizedTm(year, month, day, hours, minutes, seconds), milliseconds);
}

LocalDateTime LocalDateTime::now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return fromTm(tm, 0);
}

std::string LocalDateTime::toString() const {
  // LocalDateTime holds no weekday, so the fields go through mktime again to get the one that %a
  // prints.
  const std::tm tm = normalizedTm(year, month, day, hours, minutes, seconds);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &tm);
  return buf;
}

// The methods here refill this one buffer in place, so a reference got from content() sees later
// changes.
ZipEntry::ZipEntry(std::string filenameEncoding)
    : mFilenameEncoding(std::move(filenameEncoding)), mContent(host::make<ByteArray>()) {}

const host::ClassInfo& ZipEntry::staticClassInfo() {
  static const host::ClassInfo info("zipkit.zip::ZipEntry", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& ZipEntry::classInfo() const { return staticClassInfo(); }

void ZipEntry::setDate(std::optional<LocalDateTime> value) {
  // Without a value the current time is fixed now, not when the entry is written.
  mDate = value ? *value : LocalDateTime::now();
}

void ZipEntry::fail(std::string_view what) const {
  // Does not return, which the callers rely on to stop. The name is empty until parseHeadExt has
  // read it.
  throw host::Error("Parse error in file " + mFilename + ": " + std::string(what));
}

// ---------------------------------------------------------------------------
// Reading

bool ZipEntry::parse(ByteArray& stream) {
  // Runs steps until the entry is complete or one lacks bytes. A step that lacks bytes consumes
  // nothing, so the caller can add data and call again.
  for (;;) {
    if (mStep == Step::FileIdle) return true;
    // The content step may run on an empty stream, because an entry of size 0 or with a data
    // descriptor needs no further bytes to finish.
    if (stream.bytesAvailable() == 0 && mStep != Step::FileContent) return false;
    bool goOn = false;
    switch (mStep) {
      case Step::FileHead:
        goOn = parseFileHead(stream);
        break;
      case Step::FileHeadExt:
        goOn = parseFileHeadExt(stream);
        break;
      case Step::FileContent:
        goOn = parseFileContent(stream);
        break;
      case Step::FileIdle:
        break;
    }
    // The descriptor case of parseFileContent stops the loop but has already set FileIdle, so it
    // counts as finished.
    if (!goOn) return mStep == Step::FileIdle;
  }
}

bool ZipEntry::parseFileHead(ByteArray& stream) {
  // Waits for 30 bytes although the head is 26: the shortest record that
  // can follow an entry is four bytes long.
  if (stream.bytesAvailable() < kFixedHeadWait) return false;
  parseHead(stream);
  mStep = (mSizeFilename + mSizeExtra > 0) ? Step::FileHeadExt : Step::FileContent;
  return true;
}

bool ZipEntry::parseFileHeadExt(ByteArray& stream) {
  // Waits for name and extra fields together, because parseHeadExt reads both in one go and cannot
  // resume halfway.
  if (stream.bytesAvailable() < mSizeFilename + mSizeExtra) return false;
  parseHeadExt(stream);
  mStep = Step::FileContent;
  return true;
}

bool ZipEntry::parseFileContent(ByteArray& stream) {
  // With this flag the sizes and CRC-32 follow the data, so the length is not known from the head
  // and the content is left unread here.
  if (mHasDataDescriptor) {
    mStep = Step::FileIdle;
    return false;
  }
  if (mSizeCompressed == 0) {
    mStep = Step::FileIdle;
    return true;
  }
  if (stream.bytesAvailable() < mSizeCompressed) return false;
  parseContent(stream);
  mStep = Step::FileIdle;
  return true;
}

void ZipEntry::parseHead(ByteArray& stream) {
  // The reads below take 2 + 2 + 2 + 2 + 2 + 4 + 4 + 4 + 2 + 2 = 26 bytes. They use the stream's
  // byte order, which must already be little-endian.
  static_assert(kFixedHeadLength == 26);
  const uint32_t version = stream.readUnsignedShort();
  // The high byte is the host system, the low byte ten times the version: 0x0314 gives host 3 and
  // "2.0".
  mVersionHost = static_cast<int32_t>(version >> 8);
  const uint32_t v = version & 0xFF;
  mVersionNumber = std::to_string(v / 10) + "." + std::to_string(v % 10);
  const uint32_t flags = stream.readUnsignedShort();
  mCompressionMethod = static_cast<int32_t>(stream.readUnsignedShort());
  mEncrypted = (flags & 0x1) != 0;
  mHasDataDescriptor = (flags & 0x8) != 0;
  mHasCompressedPatchedData = (flags & 0x20) != 0;
  // The entry's own UTF-8 flag overrides the encoding given to the constructor. It must be known
  // before parseHeadExt decodes the name.
  if (flags & 0x800) mFilenameEncoding = "utf-8";
  // Flag bits 1 and 2 change their meaning with the method, so they are decoded after it is known.
  if (mCompressionMethod == COMPRESSION_IMPLODED) {
    mImplodeDictSize = (flags & 0x2) ? 8192 : 4096;
    mImplodeShannonFanoTrees = (flags & 0x4) ? 3 : 2;
  } else if (mCompressionMethod == COMPRESSION_DEFLATED) {
    mDeflateSpeedOption = static_cast<int32_t>((flags >> 1) & 3);
  }
  const auto time = static_cast<uint16_t>(stream.readUnsignedShort());
  const auto date = static_cast<uint16_t>(stream.readUnsignedShort());
  mDate = fromDos(time, date);
  mCrc32 = stream.readUnsignedInt();
  mSizeCompressed = stream.readUnsignedInt();
  mSizeUncompressed = stream.readUnsignedInt();
  mSizeFilename = stream.readUnsignedShort();
  mSizeExtra = stream.readUnsignedShort();
}

void ZipEntry::parseHeadExt(ByteArray& stream) {
  mFilename = readText(stream, mSizeFilename, mFilenameEncoding);
  uint32_t remaining = mSizeExtra;
  // A field starts with a four-byte id and size, so four bytes or fewer hold no data and are
  // skipped at the end. Of 12 bytes, a field with 4 data bytes uses 8 and the last 4 are passed
  // over.
  while (remaining > 4) {
    const auto id = static_cast<uint16_t>(stream.readUnsignedShort());
    const uint32_t size = stream.readUnsignedShort();
    // Also keeps the subtraction at the end of the loop from wrapping below zero.
    if (size + 4 > remaining) fail("Extra field data size too big.");
    // Kept out of mExtraFields because serialize writes this field itself; otherwise it would
    // appear twice. One of another size is stored like an ordinary field.
    if (id == kAdler32Id && size == 4) {
      mAdler32 = stream.readUnsignedInt();
      mHasAdler32 = true;
    } else if (size > 0) {
      const uint32_t start = stream.position();
      auto data = host::make<ByteArray>();
      stream.readBytes(*data, 0, size);
      if (id == kZip64Id) {
        // Sizes that did not fit the header stand here as 64-bit numbers, the
        // uncompressed one first, each only when its header field is full.
        mZip64 = true;
        // The field was copied above, so the stream goes back to its start to read the numbers,
        // and afterwards to its end whatever was left unread.
        stream.setPosition(start);
        uint32_t left = size;
        auto take64 = [&](uint32_t& field) {
          if (field != kSizeInZip64) return;
          if (left < 8) fail("Zip64 extra field too short.");
          const uint32_t low = stream.readUnsignedInt();
          const uint32_t high = stream.readUnsignedInt();
          left -= 8;
          // The low half comes first; a non-zero high half means a size of 4 GiB or more, which
          // the 32-bit field cannot hold.
          if (high != 0) fail("Entry too large.");
          field = low;
        };
        take64(mSizeUncompressed);
        take64(mSizeCompressed);
        stream.setPosition(start + size);
      }
      // A later field with the same id replaces the earlier one.
      mExtraFields[id] = data;
    }
    remaining -= size + 4;
  }
  stream.setPosition(stream.position() + remaining);
}

void ZipEntry::parseContent(ByteArray& data) {
  // Both refusals come before any read, so the stream position and the present content stay as
  // they were.
  if (mEncrypted) {
    throw host::Error("Compression method " + std::to_string(mCompressionMethod) +
                      " is not supported. File " + mFilename + " is encrypted.");
  }
  if (mCompressionMethod != COMPRESSION_DEFLATED && mCompressionMethod != COMPRESSION_NONE) {
    throw host::Error("Compression method " + std::to_string(mCompressionMethod) +
                      " is not supported.");
  }
  // parseFileContent has already waited for these bytes; this covers a direct call.
  if (mSizeCompressed > data.bytesAvailable()) fail("Data shorter than its declared size.");
  mContent->clear();
  if (mSizeCompressed > 0) data.readBytes(*mContent, 0, mSizeCompressed);
  mIsCompressed = mCompressionMethod == COMPRESSION_DEFLATED && mContent->length() > 0;
  // The bytes are only copied here. uncompress compares them with the header when the content is
  // first asked for.
  mNeedsCheck = true;
  mContent->setPosition(0);
}

void ZipEntry::setDescriptorFields(uint32_t crc32, uint32_t sizeCompressed,
                                   uint32_t sizeUncompressed) {
  // parseContent reads by these sizes and verify compares with them, so for an entry with a data
  // descriptor they must be set before its content is read.
  mCrc32 = crc32;
  mSizeCompressed = sizeCompressed;
  mSizeUncompressed = sizeUncompressed;
}

void ZipEntry::verify(std::span<const uint8_t> bytes) const {
  // The length is compared first, which spares the CRC-32 pass when it already differs.
  if (bytes.size() != mSizeUncompressed) {
    fail("content of " + std::to_string(bytes.size()) + " bytes, declared " +
         std::to_string(mSizeUncompressed) + ".");
  }
  const uint32_t crc = ByteArray::crc32(0, bytes);
  if (crc != mCrc32)
    fail("CRC-32 " + hex(crc) + " does not match the declared " + hex(mCrc32) + ".");
}

// ---------------------------------------------------------------------------
// Content

const Ref<ByteArray>& ZipEntry::content() {
  // The first call may inflate and can throw; the entry then stays inflated.
  uncompress();
  return mContent;
}

void ZipEntry::uncompress() {
  if (mIsCompressed && mContent->length() > 0) {
    // Tested on the declared size, before any inflating. Content deflated by compress from checked
    // or local data has no check pending.
    if (mNeedsCheck && mSizeUncompressed > MAX_CONTENT_LENGTH) {
      fail("declared size " + std::to_string(mSizeUncompressed) + " is over the limit of " +
           std::to_string(MAX_CONTENT_LENGTH) + " bytes.");
    }
    // Inflated beside the compressed bytes, which stay the content until the result is checked.
    std::vector<uint8_t> inflated;
    try {
      inflated = ByteArray::inflatedBytes(mContent->bytes(),
                                          mNeedsCheck ? mSizeUncompressed : MAX_CONTENT_LENGTH);
    } catch (const host::Error& e) {
      // Rethrown with the entry's name in the message.
      fail(e.message());
    }
    // Checked before the buffer is replaced: on failure the content and both flags stay as they
    // were, so a later call fails again instead of returning unchecked bytes.
    if (mNeedsCheck) verify(inflated);
    mContent->adoptBytes(std::move(inflated));
    mIsCompressed = false;
  } else if (mNeedsCheck) {
    verify(mContent->bytes());
  }
  mNeedsCheck = false;
}

void ZipEntry::compress() {
  if (mIsCompressed) return;
  // Empty content stays marked as uncompressed, so serialize writes it with method 0.
  if (mContent->length() == 0) {
    mSizeCompressed = mSizeUncompressed = 0;
    return;
  }
  mContent->setPosition(0);
  // Taken before deflate, which replaces the bytes and with them the length.
  mSizeUncompressed = mContent->length();
  mContent->deflate();
  mSizeCompressed = mContent->length();
  mContent->setPosition(0);
  mIsCompressed = true;
}

void ZipEntry::setContent(const Ref<ByteArray>& data, bool doCompress) {
  mContent->clear();
  mIsCompressed = false;
  // The new bytes do not come from an archive, so there is no declaration to compare them with.
  mNeedsCheck = false;
  if (data && data->length() > 0) {
    mContent->writeBytes(data->bytes());
    mContent->setPosition(0);
    // Both checksums cover the uncompressed bytes, so this must run before compress. The old
    // Adler-32 is dropped and serialize works it out again when needed.
    mCrc32 = ChecksumUtil::CRC32(*mContent);
    mHasAdler32 = false;
  }
  if (doCompress) {
    compress();
  } else {
    mSizeCompressed = mSizeUncompressed = mContent->length();
  }
}

void ZipEntry::setContentAsString(std::string_view value, std::string_view charset,
                                  bool doCompress) {
  auto bytes = host::make<ByteArray>();
  if (!value.empty()) writeText(*bytes, value, charset);
  setContent(bytes, doCompress);
}

std::string ZipEntry::getContentAsString(bool recompress, std::string_view charset) {
  // Reading needs plain bytes and position 0, and the position is put back to 0 afterwards. With
  // recompress, content that was stored before ends up deflated too.
  uncompress();
  mContent->setPosition(0);
  std::string text = readText(*mContent, mContent->length(), charset);
  mContent->setPosition(0);
  if (recompress) compress();
  return text;
}

// ---------------------------------------------------------------------------
// Writing

uint16_t ZipEntry::dosTime(const LocalDateTime& d) {
  // Seconds are kept in steps of two, so odd ones round down. 13:45:30 gives 15 + 45 * 32 + 13 *
  // 2048 = 28079.
  return static_cast<uint16_t>(d.seconds / 2 + d.minutes * 32 + d.hours * 2048);
}

uint16_t ZipEntry::dosDate(const LocalDateTime& d) {
  // Seven bits hold the year, for 1980 to 2107. 15 March 2024 gives 15 + 3 * 32 + 44 * 512 =
  // 22639.
  return static_cast<uint16_t>(d.day + d.month * 32 + (d.year - 1980) * 512);
}

LocalDateTime ZipEntry::fromDos(uint16_t time, uint16_t date) {
  // Undoes the packing of dosTime and dosDate. Month and day may be 0 in an archive and are
  // carried over: a date of 0 becomes 30 November 1979.
  return LocalDateTime::normalized((date >> 9) + 1980, (date >> 5) & 0xF, date & 0x1F, time >> 11,
                                   (time >> 5) & 0x3F, (time & 0x1F) * 2);
}

uint32_t ZipEntry::serialize(ByteArray* stream, bool includeAdler32, bool centralDir,
                             uint32_t centralDirOffset) {
  if (!stream) return 0;
  // The Adler-32 needs the plain bytes, so deflated content is inflated and then deflated again.
  // This comes before the lengths are taken, since the new deflated size may differ from the one
  // read.
  if (includeAdler32 && !mHasAdler32) {
    const bool wasCompressed = mIsCompressed;
    uncompress();
    mAdler32 = ChecksumUtil::Adler32(*mContent);
    mHasAdler32 = true;
    if (wasCompressed) compress();
  }
  // Method and sizes describe the bytes as they are held now, so an entry
  // read from an archive and inflated since is written stored.
  const uint32_t dataLength = mContent->length();
  const int32_t method = mIsCompressed ? COMPRESSION_DEFLATED : COMPRESSION_NONE;
  const uint32_t sizeUncompressed = mIsCompressed ? mSizeUncompressed : dataLength;
  const bool utf8 = isUtf8(mFilenameEncoding);
  const LocalDateTime when = mDate ? *mDate : LocalDateTime::now();
  // Host in the high byte, 20 for version 2.0 in the low one. A central record holds it twice:
  // made by, then needed to extract.
  const int32_t version = mVersionHost * 256 + 20;

  if (centralDir) {
    stream->writeUnsignedInt(0x02014B50);
    stream->writeShort(version);
  } else {
    stream->writeUnsignedInt(0x04034B50);
  }
  stream->writeShort(version);
  // Other flags of a parsed entry are not carried over; sizes and CRC-32 go straight into the
  // header, so no data descriptor follows.
  stream->writeShort(utf8 ? 0x0800 : 0);
  stream->writeShort(method);
  stream->writeShort(dosTime(when));
  stream->writeShort(dosDate(when));
  stream->writeUnsignedInt(mCrc32);
  stream->writeUnsignedInt(dataLength);
  stream->writeUnsignedInt(sizeUncompressed);

  // Name, extra fields and comment are gathered first because their lengths precede them in the
  // record. The buffer needs its own little-endian setting, as its bytes are copied unchanged.
  auto scratch = host::make<ByteArray>();
  scratch->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  writeText(*scratch, mFilename, mFilenameEncoding);
  const uint32_t n = scratch->length();
  for (const auto& [id, data] : mExtraFields) {
    scratch->writeShort(id);
    scratch->writeShort(static_cast<int32_t>(data->length()));
    scratch->writeBytes(data->bytes());
  }
  if (includeAdler32) {
    scratch->writeShort(kAdler32Id);
    scratch->writeShort(4);
    scratch->writeUnsignedInt(mAdler32);
  }
  const uint32_t m = scratch->length() - n;
  if (centralDir && !mComment.empty()) writeText(*scratch, mComment, mFilenameEncoding);
  const uint32_t k = scratch->length() - n - m;

  stream->writeShort(static_cast<int32_t>(n));
  stream->writeShort(static_cast<int32_t>(m));
  if (centralDir) {
    stream->writeShort(static_cast<int32_t>(k));
    // Disk number, internal attributes and external attributes are written as 0, then the offset
    // of the local record.
    stream->writeShort(0);
    stream->writeShort(0);
    stream->writeUnsignedInt(0);
    stream->writeUnsignedInt(centralDirOffset);
  }
  if (n + m + k > 0) stream->writeBytes(scratch->bytes());
  // The result is the number of bytes written. A five-letter name with 10 stored bytes and no
  // extra fields gives 30 + 5 + 10 = 45 locally and 46 + 5 = 51 in the directory.
  if (centralDir) return 46 + n + m + k;
  if (dataLength > 0) stream->writeBytes(mContent->bytes());
  return 30 + n + m + dataLength;
}

std::string ZipEntry::toString() const {
  auto line = [](std::string_view label, const std::string& value) {
    return "\n  " + std::string(label) + value;
  };
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  // Prints the fields as they stand, without inflating or checking the content.
  return "[ZipEntry]" + line("name:", mFilename) +
         line("date:", mDate ? mDate->toString() : std::string("null")) +
         line("sizeCompressed:", std::to_string(mSizeCompressed)) +
         line("sizeUncompressed:", std::to_string(mSizeUncompressed)) +
         line("versionHost:", std::to_string(mVersionHost)) +
         line("versionNumber:", mVersionNumber) +
         line("compressionMethod:", std::to_string(mCompressionMethod)) +
         line("encrypted:", flag(mEncrypted)) +
         line("hasDataDescriptor:", flag(mHasDataDescriptor)) +
         line("hasCompressedPatchedData:", flag(mHasCompressedPatchedData)) +
         line("filenameEncoding:", mFilenameEncoding) + line("crc32:", hex(mCrc32)) +
         line("adler32:", hex(mAdler32));
}

}  // namespace zipkit::zip
