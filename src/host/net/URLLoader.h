// Loads a file of the application folder in a later frame of the run loop. A load ends with
// exactly one of: "complete" (after "open" and one "progress"; `data` holds the contents),
// "ioError" (the file is missing or cannot be read) or "securityError" (the location leads out
// of the application folder; nothing is read). The run loop keeps a loader alive until its load
// has ended.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/Value.h"
#include "host/events/EventDispatcher.h"
#include "host/net/URLRequest.h"

namespace host::net {

class URLLoader : public events::EventDispatcher {
 public:
  explicit URLLoader(const Ref<URLRequest>& request = nullptr);
  ~URLLoader() override;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // "text" (UTF-8 text as a String) at start, or "binary" (a ByteArray).
  const std::string& dataFormat() const { return mDataFormat; }
  void setDataFormat(std::string value) { mDataFormat = std::move(value); }
  // Null until "complete".
  const Value& data() const { return mData; }
  uint32_t bytesLoaded() const { return mBytesLoaded; }
  uint32_t bytesTotal() const { return mBytesTotal; }

  // Starts loading; a load still running is abandoned (its events never come). A null request
  // is the null-reference error.
  void load(const Ref<URLRequest>& request);
  // Abandons a running load.
  void close();

 private:
  void finish(const std::string& url);

  std::string mDataFormat = "text";
  Value mData;
  uint32_t mBytesLoaded = 0;
  uint32_t mBytesTotal = 0;
  uint32_t mPending = 0;
};

}  // namespace host::net
