/*
 * Turns local ZIP records into a list of entries with a step machine that stops when bytes run out
 * and resumes at the same step on the next call. loadBytes runs it once over a complete buffer;
 * load runs it on progress events over a buffer that grows. Both paths finish an entry in
 * onFileLoaded, which stores it before telling listeners. mStep doubles as the busy flag, so a new
 * load is refused until it is back at Idle. Entries read and entries added share one list, which
 * serialize writes out.
 */
#include "zipkit/zip/ZipReader.h"

#include <cstdio>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/events/ErrorEvent.h"
#include "host/events/HTTPStatusEvent.h"
#include "host/events/ProgressEvent.h"
#include "zipkit/zip/ZipErrorEvent.h"
#include "zipkit/zip/ZipEvent.h"

namespace zipkit::zip {

using host::Ref;
using host::utils::ByteArray;

namespace {

constexpr uint32_t kDescriptorLength = 12;       // after the signature
constexpr uint32_t kZip64DescriptorLength = 20;  // with 8-byte sizes

// Tells which signatures end the reading without an error; an archive holding just an end record
// thus completes with an empty list. SIG_SPANNING has no case because its value equals
// SIG_DATA_DESCRIPTOR, and a duplicate case does not compile.
bool endsTheEntries(uint32_t sig) {
  switch (sig) {
    case ZipReader::SIG_CENTRAL_FILE_HEADER:
    case ZipReader::SIG_SPANNING_MARKER:
    case ZipReader::SIG_DIGITAL_SIGNATURE:
    case ZipReader::SIG_END_OF_CENTRAL_DIRECTORY:
    case ZipReader::SIG_ZIP64_END_OF_CENTRAL_DIRECTORY:
    case ZipReader::SIG_ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR:
    case ZipReader::SIG_DATA_DESCRIPTOR:
    case ZipReader::SIG_ARCHIVE_EXTRA_DATA:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The lists stay unset until a load or an added entry creates them, which is why the lookups test
// them first.
ZipReader::ZipReader(std::string filenameEncoding)
    : mCharEncoding(std::move(filenameEncoding)), mDdBuffer(host::make<ByteArray>()) {}

ZipReader::~ZipReader() = default;

const host::ClassInfo& ZipReader::staticClassInfo() {
  static const host::ClassInfo info("zipkit.zip::ZipReader",
                                    &host::events::EventDispatcher::staticClassInfo());
  return info;
}
const host::ClassInfo& ZipReader::classInfo() const { return staticClassInfo(); }

// ---------------------------------------------------------------------------
// Parsing

bool ZipReader::parse(ByteArray& stream) {
  // A step returns true when the next one can follow at once. On false, mStep is Idle if a
  // listener closed the reader, which counts as the end; otherwise more bytes are needed and mStep
  // stays put for the next call.
  for (;;) {
    bool goOn = false;
    switch (mStep) {
      case Step::Idle:
        return true;
      case Step::Signature:
        goOn = parseSignature(stream);
        break;
      case Step::LocalFile:
        goOn = parseLocalfile(stream);
        break;
      case Step::FindDataDescriptor:
        goOn = findDataDescriptor(stream);
        break;
      case Step::ValidateDataDescriptor:
        goOn = validateDataDescriptor(stream);
        break;
    }
    if (!goOn) return mStep == Step::Idle;
  }
}

bool ZipReader::parseSignature(ByteArray& stream) {
  // Nothing is consumed until all four bytes are there, so a signature cut by a chunk boundary is
  // read whole later. Bytes 50 4B 03 04 read little-endian give 0x04034B50, a local header.
  if (stream.bytesAvailable() < 4) return false;
  const uint32_t sig = stream.readUnsignedInt();
  if (sig == SIG_LOCAL_FILE_HEADER) {
    mCurrentFile = host::make<ZipEntry>(mCharEncoding);
    mStep = Step::LocalFile;
    return true;
  }
  if (endsTheEntries(sig)) {
    mStep = Step::Idle;
    return true;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", sig);
  throw host::Error("Unknown record signature: 0x" + std::string(hex));
}

bool ZipReader::parseLocalfile(ByteArray& stream) {
  if (!mCurrentFile->parse(stream)) return false;
  if (mCurrentFile->hasDataDescriptor()) {
    mDdBuffer->clear();
    mDdSignature = 0;
    mStep = Step::FindDataDescriptor;
    return true;
  }
  onFileLoaded();
  return afterEntry();
}

bool ZipReader::afterEntry() {
  // onFileLoaded itself leaves mStep off Idle, so Idle here means that a listener closed the
  // reader. Setting Signature without this test would revive it.
  if (mStep == Step::Idle) return false;
  mStep = Step::Signature;
  return true;
}

bool ZipReader::findDataDescriptor(ByteArray& stream) {
  // Scans the available bytes in one pass and copies the data bytes in bulk;
  // the signature's own first three bytes are taken back off the end once it
  // is complete (they may have arrived in an earlier chunk).
  const uint8_t* bytes = stream.data();
  const uint32_t end = stream.length();
  const uint32_t start = stream.position();
  uint32_t pos = start;
  while (pos < end) {
    const uint32_t b = bytes[pos++];
    // A sliding window of four bytes, the newest at the top: after 50 4B 07 08 it holds
    // 0x08074B50. It is a member, so a signature split between two chunks is still found.
    mDdSignature = (b << 24) | (mDdSignature >> 8);
    if (mDdSignature == SIG_DATA_DESCRIPTOR) {
      // Example: 10 data bytes and the signature in one chunk write 13 bytes here, the last
      // signature byte being left out, and the cut below brings that to 10.
      mDdBuffer->writeBytes(std::span<const uint8_t>(bytes + start, pos - 1 - start));
      mDdBuffer->setLength(mDdBuffer->length() >= 3 ? mDdBuffer->length() - 3 : 0);
      stream.setPosition(pos);
      mStep = Step::ValidateDataDescriptor;
      return true;
    }
  }
  mDdBuffer->writeBytes(std::span<const uint8_t>(bytes + start, end - start));
  stream.setPosition(end);
  return false;
}

bool ZipReader::validateDataDescriptor(ByteArray& stream) {
  const bool zip64 = mCurrentFile->isZip64();
  const uint32_t length = zip64 ? kZip64DescriptorLength : kDescriptorLength;
  // The whole descriptor must be there before a byte is read, since the rewind below counts on
  // exactly `length` bytes having been consumed.
  if (stream.bytesAvailable() < length) return false;
  const uint32_t crc = stream.readUnsignedInt();
  uint64_t sizeCompressed = stream.readUnsignedInt();
  uint64_t sizeUncompressed = 0;
  if (zip64) {
    sizeCompressed |= uint64_t{stream.readUnsignedInt()} << 32;
    sizeUncompressed = stream.readUnsignedInt();
    sizeUncompressed |= uint64_t{stream.readUnsignedInt()} << 32;
  } else {
    sizeUncompressed = stream.readUnsignedInt();
  }
  // The signature can occur by chance inside the data. It is taken as real only if the compressed
  // size after it equals the number of bytes collected: with 500 gathered, a declared 500 is
  // accepted and 700 sends the scan on. An uncompressed size beyond 32 bits is refused too, as the
  // entry's field cannot hold it.
  if (mDdBuffer->length() == sizeCompressed && sizeUncompressed <= UINT32_MAX) {
    // The sizes must be set before parseContent, which reads sizeCompressed bytes from the start
    // of the collected data.
    mCurrentFile->setDescriptorFields(crc, static_cast<uint32_t>(sizeCompressed),
                                      static_cast<uint32_t>(sizeUncompressed));
    mDdBuffer->setPosition(0);
    mCurrentFile->parseContent(*mDdBuffer);
    mDdBuffer->clear();
    onFileLoaded();
    return afterEntry();
  }
  // The signature was part of the data. Its four bytes join the data; the
  // bytes read after it go back to the scan, since the real descriptor may
  // start among them.
  static constexpr uint8_t kSignature[4] = {0x50, 0x4B, 0x07, 0x08};
  mDdBuffer->writeBytes(std::span<const uint8_t>(kSignature, 4));
  stream.setPosition(stream.position() - length);
  mDdSignature = 0;
  mStep = Step::FindDataDescriptor;
  return true;
}

void ZipReader::onFileLoaded() {
  // The entry is held locally, so it survives a listener removing it from the list. A nameless
  // entry can be reached by index only; of two entries with one name, the lookup gives the later
  // one.
  Ref<ZipEntry> entry = std::move(mCurrentFile);
  mCurrentFile = nullptr;
  mFilesList->push_back(entry);
  if (!entry->filename().empty()) (*mFilesDict)[entry->filename()] = entry;
  dispatchEvent(host::make<ZipEvent>(std::string(ZipEvent::FILE_LOADED), entry));
}

void ZipReader::startLists() {
  mFilesList.emplace();
  mFilesDict.emplace();
}

void ZipReader::loadBytes(const Ref<ByteArray>& bytes) {
  if (mUrlStream || active()) return;
  if (!bytes) throw host::runtime_errors::nullReference();
  Ref<ZipReader> self(this);  // listeners may drop the last other reference
  Ref<ByteArray> data = bytes;
  startLists();
  data->setPosition(0);
  data->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  mStep = Step::Signature;
  bool finished = false;
  try {
    finished = parse(*data);
  } catch (...) {
    // A failed parse leaves the reader idle, ready for another archive.
    mStep = Step::Idle;
    mCurrentFile = nullptr;
    mDdBuffer->clear();
    throw;
  }
  // Idle comes before the final event, so a listener can start the next load from within it. Empty
  // input, or fewer than four bytes where a signature is due, ends in the EOF branch.
  mStep = Step::Idle;
  mCurrentFile = nullptr;
  mDdBuffer->clear();
  if (finished) {
    dispatchEvent(host::make<host::events::Event>(std::string(host::events::Event::COMPLETE)));
  } else {
    dispatchEvent(host::make<ZipErrorEvent>(std::string(ZipErrorEvent::PARSE_ERROR), "EOF"));
  }
}

void ZipReader::load(const Ref<host::net::URLRequest>& request) {
  if (mUrlStream || active()) return;
  mUrlStream = host::make<host::net::URLStream>();
  mUrlStream->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  mUrlBuffer = host::make<ByteArray>();
  mUrlBuffer->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  addEventHandlers();
  startLists();
  mStep = Step::Signature;
  mUrlStream->load(request);
}

void ZipReader::addEventHandlers() {
  using host::events::Event;
  mUrlStream->addEventListener(Event::COMPLETE, host::Function(this, &ZipReader::defaultHandler));
  mUrlStream->addEventListener(Event::OPEN, host::Function(this, &ZipReader::defaultHandler));
  mUrlStream->addEventListener(host::events::HTTPStatusEvent::HTTP_STATUS,
                               host::Function(this, &ZipReader::defaultHandler));
  mUrlStream->addEventListener(host::events::IOErrorEvent::IO_ERROR,
                               host::Function(this, &ZipReader::defaultErrorHandler));
  mUrlStream->addEventListener(host::events::SecurityErrorEvent::SECURITY_ERROR,
                               host::Function(this, &ZipReader::defaultErrorHandler));
  mUrlStream->addEventListener(host::events::ProgressEvent::PROGRESS,
                               host::Function(this, &ZipReader::progressHandler));
}

void ZipReader::removeEventHandlers() {
  using host::events::Event;
  mUrlStream->removeEventListener(Event::COMPLETE,
                                  host::Function(this, &ZipReader::defaultHandler));
  mUrlStream->removeEventListener(Event::OPEN, host::Function(this, &ZipReader::defaultHandler));
  mUrlStream->removeEventListener(host::events::HTTPStatusEvent::HTTP_STATUS,
                                  host::Function(this, &ZipReader::defaultHandler));
  mUrlStream->removeEventListener(host::events::IOErrorEvent::IO_ERROR,
                                  host::Function(this, &ZipReader::defaultErrorHandler));
  mUrlStream->removeEventListener(host::events::SecurityErrorEvent::SECURITY_ERROR,
                                  host::Function(this, &ZipReader::defaultErrorHandler));
  mUrlStream->removeEventListener(host::events::ProgressEvent::PROGRESS,
                                  host::Function(this, &ZipReader::progressHandler));
}

void ZipReader::defaultHandler(host::events::Event* event) {
  Ref<ZipReader> self(this);
  dispatchEvent(event->clone());
}

void ZipReader::defaultErrorHandler(host::events::Event* event) {
  Ref<ZipReader> self(this);
  // Copied before close() gives up the stream, and dispatched after it, so a listener finds the
  // reader idle and can load again at once.
  Ref<host::events::Event> copy = event->clone();
  close();
  dispatchEvent(copy);
}

void ZipReader::progressHandler(host::events::Event* event) {
  Ref<ZipReader> self(this);
  dispatchEvent(event->clone());
  // A listener of the event just passed on may have closed the reader, which also releases
  // mUrlBuffer.
  if (!mUrlStream) return;
  if (mUrlStream->bytesAvailable() > 0) {
    // New bytes go to the end while the parse position stays where it stopped. With 1000 bytes
    // held and 900 parsed, a chunk of 200 makes 1200, and reading resumes at 900.
    const uint32_t position = mUrlBuffer->position();
    mUrlStream->readBytes(*mUrlBuffer, mUrlBuffer->length(), 0);
    mUrlBuffer->setPosition(position);
  }
  try {
    if (parse(*mUrlBuffer)) {
      // Closing first takes the handlers off, so the stream's own later complete event is not
      // passed on as a second one.
      close();
      dispatchEvent(host::make<host::events::Event>(std::string(host::events::Event::COMPLETE)));
    }
  } catch (const host::Error& e) {
    close();
    mCurrentFile = nullptr;
    if (!hasEventListener(ZipErrorEvent::PARSE_ERROR)) throw;
    dispatchEvent(host::make<ZipErrorEvent>(std::string(ZipErrorEvent::PARSE_ERROR), e.message()));
  }
}

void ZipReader::close() {
  if (!mUrlStream) return;
  // The handlers are removed while mUrlStream is still set, and the member is cleared before the
  // stream is closed, so a nested close() returns at once. When a "fileLoaded" listener calls
  // this, the running parse stops at Idle without touching the released buffer.
  mStep = Step::Idle;
  removeEventHandlers();
  Ref<host::net::URLStream> stream = std::move(mUrlStream);
  mUrlStream = nullptr;
  stream->close();
  mUrlBuffer = nullptr;
}

// ---------------------------------------------------------------------------
// The list

uint32_t ZipReader::getFileCount() const {
  return mFilesList ? static_cast<uint32_t>(mFilesList->size()) : 0;
}

Ref<ZipEntry> ZipReader::getFileAt(uint32_t index) const {
  if (!mFilesList || index >= mFilesList->size()) return nullptr;
  return (*mFilesList)[index];
}

Ref<ZipEntry> ZipReader::getFileByName(const std::string& name) const {
  if (!mFilesDict) return nullptr;
  auto it = mFilesDict->find(name);
  return it == mFilesDict->end() ? nullptr : it->second;
}

void ZipReader::addEntry(uint32_t index, const Ref<ZipEntry>& entry) {
  if (index >= mFilesList->size()) {
    mFilesList->push_back(entry);
  } else {
    mFilesList->insert(mFilesList->begin() + index, entry);
  }
  (*mFilesDict)[entry->filename()] = entry;
}

Ref<ZipEntry> ZipReader::newAddedEntry(const std::string& name) {
  if (!mFilesList) mFilesList.emplace();
  if (mFilesDict && mFilesDict->count(name)) {
    throw host::Error("File already exists: " + name + ". Please remove first.");
  }
  if (!mFilesDict) mFilesDict.emplace();
  // Added names are written as UTF-8, whatever the reader's charset.
  auto entry = host::make<ZipEntry>("utf-8");
  entry->setFilename(name);
  return entry;
}

Ref<ZipEntry> ZipReader::addFileAt(uint32_t index, const std::string& name,
                                   const Ref<ByteArray>& content, bool doCompress) {
  auto entry = newAddedEntry(name);
  // Content is set before the entry joins the list, so an exception from it leaves no half-made
  // entry behind.
  entry->setContent(content, doCompress);
  addEntry(index, entry);
  return entry;
}

Ref<ZipEntry> ZipReader::addFileFromStringAt(uint32_t index, const std::string& name,
                                             std::string_view content, std::string_view charset,
                                             bool doCompress) {
  auto entry = newAddedEntry(name);
  entry->setContentAsString(content, charset, doCompress);
  addEntry(index, entry);
  return entry;
}

Ref<ZipEntry> ZipReader::addFile(const std::string& name, const Ref<ByteArray>& content,
                                 bool doCompress) {
  return addFileAt(getFileCount(), name, content, doCompress);
}

Ref<ZipEntry> ZipReader::addFileFromString(const std::string& name, std::string_view content,
                                           std::string_view charset, bool doCompress) {
  return addFileFromStringAt(getFileCount(), name, content, charset, doCompress);
}

Ref<ZipEntry> ZipReader::removeFileAt(uint32_t index) {
  if (!mFilesList || !mFilesDict || index >= mFilesList->size()) return nullptr;
  Ref<ZipEntry> entry = (*mFilesList)[index];
  mFilesList->erase(mFilesList->begin() + index);
  // Only when the name leads to this entry: a later entry of the same name
  // stays reachable.
  auto it = mFilesDict->find(entry->filename());
  if (it != mFilesDict->end() && it->second == entry) mFilesDict->erase(it);
  return entry;
}

// ---------------------------------------------------------------------------
// Writing

void ZipReader::serialize(ByteArray* stream, bool includeAdler32) {
  if (!stream || getFileCount() == 0) return;
  const std::string endian = stream->endian();
  stream->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  // Offsets count from the first local record: with local records of 100 and 50 bytes, the central
  // records get 0 and 100, and the central directory is given as starting at 150.
  uint32_t offset = 0;
  uint32_t count = 0;
  auto central = host::make<ByteArray>();
  central->setEndian(host::utils::Endian::LITTLE_ENDIAN_);
  for (const Ref<ZipEntry>& entry : *mFilesList) {
    // The local record first: computing an Adler-32 may change how the
    // content is held, and the central record must describe what was written.
    const uint32_t localLength = entry->serialize(stream, includeAdler32, false);
    entry->serialize(central.get(), includeAdler32, true, offset);
    offset += localLength;
    ++count;
  }
  if (central->length() > 0) stream->writeBytes(central->bytes());
  stream->writeUnsignedInt(SIG_END_OF_CENTRAL_DIRECTORY);
  // Two zero disk numbers, then the entry count for this disk and for the whole archive, then the
  // size and start of the central directory; the last zero says that no archive comment follows.
  stream->writeShort(0);
  stream->writeShort(0);
  stream->writeShort(static_cast<int32_t>(count));
  stream->writeShort(static_cast<int32_t>(count));
  stream->writeUnsignedInt(central->length());
  stream->writeUnsignedInt(offset);
  stream->writeShort(0);
  stream->setEndian(endian);
}

}  // namespace zipkit::zip
