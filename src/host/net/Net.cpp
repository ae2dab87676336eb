// FileReference, URLRequest and URLLoader.
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/events/Event.h"
#include "host/events/ProgressEvent.h"
#include "host/net/FileReference.h"
#include "host/net/FileSource.h"
#include "host/net/URLLoader.h"
#include "host/net/URLLoaderDataFormat.h"
#include "host/net/URLRequest.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/ByteArray.h"

namespace host::net {

const ClassInfo& FileReference::staticClassInfo() {
  static const ClassInfo info("host.net::FileReference",
                              &events::EventDispatcher::staticClassInfo(), ClassKind::Sealed,
                              [](PropertyTable& t) { t.add("name", &FileReference::name); });
  return info;
}
const ClassInfo& FileReference::classInfo() const { return staticClassInfo(); }

const ClassInfo& URLRequest::staticClassInfo() {
  static const ClassInfo info(
      "host.net::URLRequest", &Object::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) { t.add("url", &URLRequest::url, &URLRequest::setUrl); });
  return info;
}
const ClassInfo& URLRequest::classInfo() const { return staticClassInfo(); }

// A null request leaves the loader idle, whereas load passes its request through notNull.
URLLoader::URLLoader(const Ref<URLRequest>& request) {
  if (request) load(request);
}

URLLoader::~URLLoader() { close(); }

const ClassInfo& URLLoader::staticClassInfo() {
  static const ClassInfo info("host.net::URLLoader", &events::EventDispatcher::staticClassInfo());
  return info;
}
const ClassInfo& URLLoader::classInfo() const { return staticClassInfo(); }

void URLLoader::load(const Ref<URLRequest>& request) {
  // The address is copied now, so changing the request later does not affect this load.
  std::string url = notNull(request)->url();
  // At most one load is queued: a second call replaces the first before it has read anything.
  close();
  mData = Value();
  mBytesLoaded = mBytesTotal = 0;
  // The queue holds the loader until its load has ended.
  mPending = runtime::RunLoop::schedule(runtime::RunLoop::now(),
                                        [self = Ref<URLLoader>(this), url] { self->finish(url); });
}

// Cancels a load still waiting in the queue; an id of 0 means there is none. Once finish runs the
// id is already cleared, so a listener calling this cancels nothing.
void URLLoader::close() {
  if (mPending != 0) runtime::RunLoop::cancel(mPending);
  mPending = 0;
}

// The file is read in one go, so success gives open, one progress and complete, in that order. A
// failure dispatches only its error event, and the data stays as load reset it.
void URLLoader::finish(const std::string& url) {
  mPending = 0;
  FileSource source = FileSource::read(url);
  if (source.outcome != FileSource::Outcome::Read) {
    dispatchEvent(source.errorEvent);
    return;
  }
  dispatchEvent(make<events::Event>(std::string(events::Event::OPEN)));
  // Both counts are the full size: a 1500-byte file reports 1500 of 1500, an empty one 0 of 0.
  mBytesLoaded = mBytesTotal = static_cast<uint32_t>(source.bytes.size());
  dispatchEvent(make<events::ProgressEvent>(std::string(events::ProgressEvent::PROGRESS), false,
                                            false, mBytesLoaded, mBytesTotal));
  // The format is looked at only here, after the open and progress listeners have run, and the
  // data is set before complete so that its listeners can read it.
  if (mDataFormat == URLLoaderDataFormat::BINARY)
    mData = Value(make<utils::ByteArray>(source.bytes));
  else
    mData = Value(std::string(source.bytes.begin(), source.bytes.end()));
  dispatchEvent(make<events::Event>(std::string(events::Event::COMPLETE)));
}

}  // namespace host::net
