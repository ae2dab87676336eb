/*
 * Delivers a file in portions through the run loop, as if it arrived over a connection. load
 * schedules a callback that reads the whole file, announces it and calls deliver, which moves one
 * portion per frame from mPendingBytes to mBuffer and schedules itself until nothing is left.
 * mPending holds the id of the scheduled callback, or 0, and mConnected tells the code after a
 * dispatch whether a listener closed the stream.
 */
#include "host/net/URLStream.h"

#include <algorithm>

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/events/Event.h"
#include "host/events/HTTPStatusEvent.h"
#include "host/events/ProgressEvent.h"
#include "host/net/FileSource.h"
#include "host/runtime/RunLoop.h"

namespace host::net {

URLStream::URLStream() : mBuffer(make<utils::ByteArray>()) {}

URLStream::~URLStream() {
  if (mPending != 0) runtime::RunLoop::cancel(mPending);
}

const ClassInfo& URLStream::staticClassInfo() {
  static const ClassInfo info("host.net::URLStream", &events::EventDispatcher::staticClassInfo());
  return info;
}
const ClassInfo& URLStream::classInfo() const { return staticClassInfo(); }

void URLStream::load(const Ref<URLRequest>& request) {
  // A null request throws here, before close, so a running load is not disturbed. The URL is
  // copied, so later changes to the request do not affect this load.
  std::string url = notNull(request)->url();
  close();
  mConnected = true;
  mPending =
      runtime::RunLoop::schedule(runtime::RunLoop::now(), [self = Ref<URLStream>(this), url] {
        self->mPending = 0;
        FileSource source = FileSource::read(url);
        if (source.outcome != FileSource::Outcome::Read) {
          // Cleared before the event, so that its listeners already see the stream as
          // disconnected.
          self->mConnected = false;
          self->dispatchEvent(source.errorEvent);
          return;
        }
        self->mPendingBytes = std::move(source.bytes);
        self->mDelivered = 0;
        self->dispatchEvent(make<events::Event>(std::string(events::Event::OPEN)));
        if (self->mConnected) {
          self->dispatchEvent(make<events::HTTPStatusEvent>(
              std::string(events::HTTPStatusEvent::HTTP_STATUS), false, false, 0));
        }
        if (self->mConnected) self->deliver();
      });
}

void URLStream::deliver() {
  mPending = 0;
  compact();
  // A file of 150,000 bytes comes as 65,536, 65,536 and 18,928. An empty file gives one portion of
  // 0 bytes, so it still sends "progress" and "complete".
  const size_t count = std::min<size_t>(CHUNK_SIZE, mPendingBytes.size() - mDelivered);
  // Taken after compact, which may have replaced the buffer. Appending moves the position to the
  // end, so it is put back for the reader.
  const uint32_t readAt = mBuffer->position();
  mBuffer->setPosition(mBuffer->length());
  mBuffer->writeBytes(std::span<const uint8_t>(mPendingBytes.data() + mDelivered, count));
  mBuffer->setPosition(readAt);
  mDelivered += count;
  const bool last = mDelivered == mPendingBytes.size();
  // The next part is due before the listeners run, so one that closes the stream cancels it.
  if (!last)
    mPending = runtime::RunLoop::schedule(runtime::RunLoop::now() + 1,
                                          [self = Ref<URLStream>(this)] { self->deliver(); });
  // Keeps the stream alive through both dispatches, even if a listener gives up its own reference.
  Ref<URLStream> keep(this);
  dispatchEvent(make<events::ProgressEvent>(std::string(events::ProgressEvent::PROGRESS), false,
                                            false, static_cast<double>(mDelivered),
                                            static_cast<double>(mPendingBytes.size())));
  if (last && mConnected) {
    mConnected = false;
    mPendingBytes.clear();
    mPendingBytes.shrink_to_fit();
    dispatchEvent(make<events::Event>(std::string(events::Event::COMPLETE)));
  }
}

// Drops the bytes already read, so a long stream does not keep them.
void URLStream::compact() {
  const uint32_t read = mBuffer->position();
  if (read == 0) return;
  // With 40 of 100 bytes read, the new buffer holds the other 60. It starts with the default byte
  // order, so the reader's choice is copied over.
  auto rest = make<utils::ByteArray>(mBuffer->bytes().subspan(read));
  rest->setEndian(mBuffer->endian());
  mBuffer = rest;
}

void URLStream::readBytes(utils::ByteArray& bytes, uint32_t offset, uint32_t length) {
  // A length of 0 stands for everything that has arrived and is unread.
  if (length == 0) length = mBuffer->bytesAvailable();
  mBuffer->readBytes(bytes, offset, length);
}

void URLStream::close() {
  if (mPending != 0) runtime::RunLoop::cancel(mPending);
  mPending = 0;
  mConnected = false;
  mPendingBytes.clear();
  mDelivered = 0;
  auto fresh = make<utils::ByteArray>();
  // load calls close, so a byte order set before loading would be lost without this.
  fresh->setEndian(mBuffer->endian());
  mBuffer = fresh;
}

}  // namespace host::net
