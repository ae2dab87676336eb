// One member of a ZIP archive: its header fields, name, extra fields and
// content. An entry read by ZipReader parses its own local header from the
// archive's bytes and keeps deflated data as read; the data is inflated the
// first time `content` is asked for, checked against its declared size and
// CRC-32 there. An entry writes itself as a local record (header and data) or
// as a central-directory record. Entries added by the program get their
// content from setContent or setContentAsString.
//
// Every number in a ZIP record is little-endian; the reader hands the entry a
// little-endian stream and `serialize` expects one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "host/core/Object.h"
#include "host/utils/ByteArray.h"

namespace zipkit::zip {

// A local calendar date and time, the modification stamp of an entry.
// Month is 1-12; fields out of range carry over as a calendar does when the
// value is made through `normalized`.
struct LocalDateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;

  static LocalDateTime normalized(int year, int month, int day, int hours, int minutes, int seconds,
                                  int milliseconds = 0);
  static LocalDateTime now();
  // "Fri Nov 30 00:00:00 1979".
  std::string toString() const;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class ZipEntry : public host::Object {
 public:
  static constexpr int32_t COMPRESSION_NONE = 0;
  static constexpr int32_t COMPRESSION_SHRUNK = 1;
  static constexpr int32_t COMPRESSION_REDUCED_1 = 2;
  static constexpr int32_t COMPRESSION_REDUCED_2 = 3;
  static constexpr int32_t COMPRESSION_REDUCED_3 = 4;
  static constexpr int32_t COMPRESSION_REDUCED_4 = 5;
  static constexpr int32_t COMPRESSION_IMPLODED = 6;
  static constexpr int32_t COMPRESSION_TOKENIZED = 7;
  static constexpr int32_t COMPRESSION_DEFLATED = 8;
  static constexpr int32_t COMPRESSION_DEFLATED_EXT = 9;
  static constexpr int32_t COMPRESSION_IMPLODED_PKWARE = 10;

  // Our byte buffer inflates and deflates raw deflate data in place, so
  // compressed content is always held as raw deflate data.
  static constexpr bool HAS_INFLATE = true;
  static constexpr bool HAS_UNCOMPRESS = true;

  // The largest content an entry inflates to, whatever its header declares.
  static constexpr uint32_t MAX_CONTENT_LENGTH = 256u * 1024 * 1024;

  explicit ZipEntry(std::string filenameEncoding = "utf-8");

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Unset for an entry that was neither parsed nor given a date.
  const std::optional<LocalDateTime>& date() const { return mDate; }
  // An absent value stores the current time.
  void setDate(std::optional<LocalDateTime> value);
  const std::string& filename() const { return mFilename; }
  // A plain store: the archive's name lookup is not updated.
  void setFilename(std::string value) { mFilename = std::move(value); }
  bool hasDataDescriptor() const { return mHasDataDescriptor; }

  // The content buffer itself (not a copy), inflated first when held
  // compressed; the first read checks the declared size and CRC-32 and
  // throws an Error naming the entry when they do not match or the data is
  // corrupt (the content is then left as it was).
  const host::Ref<host::utils::ByteArray>& content();
  // Replaces the content by a copy of `data` (nothing for null or empty),
  // computes its CRC-32 and, with doCompress, deflates it. Also the write of
  // the `content` property (doCompress true).
  void setContent(const host::Ref<host::utils::ByteArray>& data, bool doCompress = true);
  const std::string& versionNumber() const { return mVersionNumber; }
  uint32_t sizeCompressed() const { return mSizeCompressed; }
  uint32_t sizeUncompressed() const { return mSizeUncompressed; }
  // The content as text; with recompress the content is deflated again.
  std::string getContentAsString(bool recompress = true, std::string_view charset = "utf-8");
  void setContentAsString(std::string_view value, std::string_view charset = "utf-8",
                          bool doCompress = true);
  // Writes a local record (header and data) or a central record at the
  // stream's position and returns the number of bytes written; nothing and
  // 0 without a stream. The caller sets the stream little-endian.
  uint32_t serialize(host::utils::ByteArray* stream, bool includeAdler32, bool centralDir = false,
                     uint32_t centralDirOffset = 0);
  std::string toString() const override;

  // internal:
  // Reads as much of the local record as the stream holds; true once the
  // entry is complete. Throws an Error on a record it cannot read.
  bool parse(host::utils::ByteArray& stream);
  // Reads the entry's data (`sizeCompressed` bytes) from the stream.
  void parseContent(host::utils::ByteArray& data);
  // Set by the reader from a data descriptor.
  void setDescriptorFields(uint32_t crc32, uint32_t sizeCompressed, uint32_t sizeUncompressed);
  // The local header carried a 64-bit size record, so its data descriptor
  // has 8-byte sizes.
  bool isZip64() const { return mZip64; }
  int32_t versionHost() const { return mVersionHost; }
  int32_t compressionMethod() const { return mCompressionMethod; }
  bool encrypted() const { return mEncrypted; }
  int32_t implodeDictSize() const { return mImplodeDictSize; }
  int32_t implodeShannonFanoTrees() const { return mImplodeShannonFanoTrees; }
  int32_t deflateSpeedOption() const { return mDeflateSpeedOption; }
  bool hasCompressedPatchedData() const { return mHasCompressedPatchedData; }
  const std::string& filenameEncoding() const { return mFilenameEncoding; }
  uint32_t crc32() const { return mCrc32; }
  uint32_t adler32() const { return mAdler32; }
  bool hasAdler32() const { return mHasAdler32; }
  bool isCompressed() const { return mIsCompressed; }
  const std::map<uint16_t, host::Ref<host::utils::ByteArray>>& extraFields() const {
    return mExtraFields;
  }
  void setComment(std::string value) { mComment = std::move(value); }
  // The MS-DOS time and date words of a stamp.
  static uint16_t dosTime(const LocalDateTime& d);
  static uint16_t dosDate(const LocalDateTime& d);
  static LocalDateTime fromDos(uint16_t time, uint16_t date);

 private:
  enum class Step { FileHead, FileHeadExt, FileContent, FileIdle };

  bool parseFileHead(host::utils::ByteArray& stream);
  bool parseFileHeadExt(host::utils::ByteArray& stream);
  bool parseFileContent(host::utils::ByteArray& stream);
  void parseHead(host::utils::ByteArray& stream);
  void parseHeadExt(host::utils::ByteArray& stream);
  void compress();
  void uncompress();
  // Checks inflated or stored content against the declared size and CRC-32.
  void verify(std::span<const uint8_t> bytes) const;
  [[noreturn]] void fail(std::string_view what) const;

  int32_t mVersionHost = 0;
  std::string mVersionNumber = "2.0";
  int32_t mCompressionMethod = COMPRESSION_DEFLATED;
  bool mEncrypted = false;
  int32_t mImplodeDictSize = -1;
  int32_t mImplodeShannonFanoTrees = -1;
  int32_t mDeflateSpeedOption = -1;
  bool mHasDataDescriptor = false;
  bool mHasCompressedPatchedData = false;
  std::optional<LocalDateTime> mDate;
  uint32_t mAdler32 = 0;
  bool mHasAdler32 = false;
  uint32_t mSizeFilename = 0;
  uint32_t mSizeExtra = 0;
  std::string mFilename;
  std::string mFilenameEncoding;
  std::map<uint16_t, host::Ref<host::utils::ByteArray>> mExtraFields;
  std::string mComment;
  host::Ref<host::utils::ByteArray> mContent;
  uint32_t mCrc32 = 0;
  uint32_t mSizeCompressed = 0;
  uint32_t mSizeUncompressed = 0;
  bool mIsCompressed = false;
  // Content read from an archive is checked once, on its first read.
  bool mNeedsCheck = false;
  bool mZip64 = false;
  Step mStep = Step::FileHead;
};

}  // namespace zipkit::zip
