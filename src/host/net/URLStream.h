// Reads a file of the application folder as it arrives: in the frame after `load`, "open" and
// "httpStatus" (status 0: a file has no server), then each frame appends up to CHUNK_SIZE bytes
// and dispatches "progress"; the bytes can be read at once
// (`bytesAvailable`, the read methods). After the last part comes "complete". A location that
// leads out of the folder ends in "securityError", a missing or unreadable file in "ioError";
// exactly one of the three ends a load. The run loop keeps a stream alive while it loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/events/EventDispatcher.h"
#include "host/net/URLRequest.h"
#include "host/utils/ByteArray.h"

namespace host::net {

class URLStream : public events::EventDispatcher {
 public:
  static constexpr uint32_t CHUNK_SIZE = 64 * 1024;

  URLStream();
  ~URLStream() override;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Starts loading; a load still running is abandoned and its unread bytes dropped. A null
  // request is the null-reference error.
  void load(const Ref<URLRequest>& request);
  // Abandons the load and drops the unread bytes.
  void close();
  // True from `load` until the load ends or is closed.
  bool connected() const { return mConnected; }

  // Bytes arrived and not read yet.
  uint32_t bytesAvailable() const { return mBuffer->bytesAvailable(); }
  // "bigEndian" at start, as ByteArray.
  std::string endian() const { return mBuffer->endian(); }
  void setEndian(std::string_view value) { mBuffer->setEndian(value); }
  // As ByteArray's: reading past the available bytes throws the end-of-file error.
  void readBytes(utils::ByteArray& bytes, uint32_t offset = 0, uint32_t length = 0);
  uint32_t readUnsignedByte() { return mBuffer->readUnsignedByte(); }
  uint32_t readUnsignedShort() { return mBuffer->readUnsignedShort(); }
  uint32_t readUnsignedInt() { return mBuffer->readUnsignedInt(); }
  int32_t readInt() { return mBuffer->readInt(); }
  std::string readUTFBytes(uint32_t length) { return mBuffer->readUTFBytes(length); }

 private:
  void deliver();
  void compact();

  Ref<utils::ByteArray> mBuffer;
  std::vector<uint8_t> mPendingBytes;
  size_t mDelivered = 0;
  bool mConnected = false;
  uint32_t mPending = 0;
};

}  // namespace host::net
