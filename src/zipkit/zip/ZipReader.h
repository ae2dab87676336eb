// Reads a ZIP archive entry by entry, from bytes in memory or from a URL as
// they arrive, announcing each entry with "fileLoaded" the moment it is
// complete; also holds entries added by the program and writes the archive.
//
// Reading goes forward through the local records only: the central directory
// is never interpreted, so the parse ends at the first record that is not a
// local header. An entry whose sizes follow its data (a data descriptor) is
// found by scanning for the descriptor's signature. Events:
//   "fileLoaded" (ZipEvent)   an entry is complete; it is in the list and
//                             under its name already, and the reader touches
//                             the list no more during the dispatch, so a
//                             listener may remove it
//   "complete"                the records after the entries were reached
//   "parseError" (ZipErrorEvent)  in memory: the bytes ended first ("EOF");
//                             from a URL: any failure, with its message
// In memory, every event is dispatched before loadBytes returns; a failure
// other than "EOF" (an unknown record, an entry that cannot be read) is thrown
// out of loadBytes. Either way the reader is idle again afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/events/EventDispatcher.h"
#include "host/net/URLRequest.h"
#include "host/net/URLStream.h"
#include "host/utils/ByteArray.h"
#include "zipkit/zip/ZipEntry.h"

namespace zipkit::zip {

class ZipReader : public host::events::EventDispatcher {
 public:
  static constexpr uint32_t SIG_CENTRAL_FILE_HEADER = 0x02014B50;
  static constexpr uint32_t SIG_SPANNING_MARKER = 0x30304B50;
  static constexpr uint32_t SIG_LOCAL_FILE_HEADER = 0x04034B50;
  static constexpr uint32_t SIG_DIGITAL_SIGNATURE = 0x05054B50;
  static constexpr uint32_t SIG_END_OF_CENTRAL_DIRECTORY = 0x06054B50;
  static constexpr uint32_t SIG_ZIP64_END_OF_CENTRAL_DIRECTORY = 0x06064B50;
  static constexpr uint32_t SIG_ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR = 0x07064B50;
  static constexpr uint32_t SIG_DATA_DESCRIPTOR = 0x08074B50;
  static constexpr uint32_t SIG_ARCHIVE_EXTRA_DATA = 0x08064B50;
  static constexpr uint32_t SIG_SPANNING = 0x08074B50;

  // Entries read decode their names with `filenameEncoding` unless their
  // header marks the name as UTF-8.
  explicit ZipReader(std::string filenameEncoding = "utf-8");
  ~ZipReader() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // A parse is running.
  bool active() const { return mStep != Step::Idle; }
  // Reads an archive of the application folder as it arrives (parsing each chunk); the
  // stream's "open", "httpStatus", "progress" and "complete" are passed on, "ioError" and
  // "securityError" after the reader closed; a parse failure becomes "parseError" when listened
  // for, else it is thrown from the progress handling. Nothing while a load runs.
  void load(const host::Ref<host::net::URLRequest>& request);
  // Reads a whole archive held in memory (from its start), synchronously.
  // Nothing while a load runs.
  void loadBytes(const host::Ref<host::utils::ByteArray>& bytes);
  // Ends a URL load; an in-memory load is not affected.
  void close();
  // Writes every entry (local records, central directory, end record) at
  // the stream's position; nothing without a stream or without entries.
  void serialize(host::utils::ByteArray* stream, bool includeAdler32 = false);

  uint32_t getFileCount() const;
  host::Ref<ZipEntry> getFileAt(uint32_t index) const;
  host::Ref<ZipEntry> getFileByName(const std::string& name) const;
  // Add an entry (at the end, or at `index`; past the end appends). A name
  // already present throws "File already exists: <name>. Please remove
  // first.". Added names are UTF-8 whatever the reader's charset.
  host::Ref<ZipEntry> addFile(const std::string& name,
                              const host::Ref<host::utils::ByteArray>& content = nullptr,
                              bool doCompress = true);
  host::Ref<ZipEntry> addFileFromString(const std::string& name, std::string_view content,
                                        std::string_view charset = "utf-8", bool doCompress = true);
  host::Ref<ZipEntry> addFileAt(uint32_t index, const std::string& name,
                                const host::Ref<host::utils::ByteArray>& content = nullptr,
                                bool doCompress = true);
  host::Ref<ZipEntry> addFileFromStringAt(uint32_t index, const std::string& name,
                                          std::string_view content,
                                          std::string_view charset = "utf-8",
                                          bool doCompress = true);
  // Takes the entry out of the list and its name out of the lookup; null
  // (nothing changed) for an index past the end.
  host::Ref<ZipEntry> removeFileAt(uint32_t index);

 private:
  enum class Step { Idle, Signature, LocalFile, FindDataDescriptor, ValidateDataDescriptor };

  // Runs the steps while they go on; true when the parse reached its end.
  bool parse(host::utils::ByteArray& stream);
  bool parseSignature(host::utils::ByteArray& stream);
  bool parseLocalfile(host::utils::ByteArray& stream);
  bool findDataDescriptor(host::utils::ByteArray& stream);
  bool validateDataDescriptor(host::utils::ByteArray& stream);
  void onFileLoaded();
  // After an entry: stop when a listener closed the reader, else read on.
  bool afterEntry();
  void startLists();
  // A new entry of that name for the add operations; throws when the name is taken.
  host::Ref<ZipEntry> newAddedEntry(const std::string& name);
  void progressHandler(host::events::Event* event);
  void defaultHandler(host::events::Event* event);
  void defaultErrorHandler(host::events::Event* event);
  void addEventHandlers();
  void removeEventHandlers();
  void addEntry(uint32_t index, const host::Ref<ZipEntry>& entry);

  std::optional<std::vector<host::Ref<ZipEntry>>> mFilesList;
  std::optional<std::unordered_map<std::string, host::Ref<ZipEntry>>> mFilesDict;
  host::Ref<host::net::URLStream> mUrlStream;
  // The bytes of a URL load that have arrived; the parse reads them here.
  host::Ref<host::utils::ByteArray> mUrlBuffer;
  std::string mCharEncoding;
  Step mStep = Step::Idle;
  host::Ref<ZipEntry> mCurrentFile;
  host::Ref<host::utils::ByteArray> mDdBuffer;
  uint32_t mDdSignature = 0;
};

}  // namespace zipkit::zip
