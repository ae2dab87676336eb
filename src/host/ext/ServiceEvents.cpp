// The parts the service interfaces share whatever serves them: the video
// network's event, its delegate registration and the share callbacks.
#include "host/core/ClassInfo.h"
#include "host/ext/ShareService.h"
#include "host/ext/VideoAdService.h"

namespace host::ext {

VideoAdEvent::VideoAdEvent(std::string type, std::string location, std::string error,
                           int32_t reward)
    : Event(std::move(type)),
      mLocation(std::move(location)),
      mError(std::move(error)),
      mReward(reward) {}

const ClassInfo& VideoAdEvent::staticClassInfo() {
  static const ClassInfo info("host.ext::VideoAdEvent", &Event::staticClassInfo());
  return info;
}
const ClassInfo& VideoAdEvent::classInfo() const { return staticClassInfo(); }

// Rebuilds the event from its type and its three own fields, so a field added to the class must
// also go through the constructor here or copies lose it.
Ref<events::Event> VideoAdEvent::clone() const {
  return make<VideoAdEvent>(type(), mLocation, mError, mReward);
}

void VideoAdService::addDelegateEvent(std::string_view eventName, const Function& handler) {
  addEventListener(eventName, handler);
}

// Replaces all three callbacks together. An empty Function drops the earlier one, and the matching
// report call then does nothing.
void ShareService::setPlatformActionListener(const Function& onComplete, const Function& onError,
                                             const Function& onCancel) {
  mOnComplete = onComplete;
  mOnError = onError;
  mOnCancel = onCancel;
}

void ShareService::reportComplete(int32_t platform, const std::string& action,
                                  const Ref<PlainObject>& result) {
  // The call goes through a local copy, so a handler that calls setPlatformActionListener may
  // replace the member without changing the Function that is running. The two other report calls
  // do the same.
  if (Function f = mOnComplete) {
    const Value args[] = {Value(platform), Value(action), Value(result)};
    f.callPadded(args);
  }
}

void ShareService::reportError(int32_t platform, const std::string& action,
                               const Ref<PlainObject>& error) {
  if (Function f = mOnError) {
    const Value args[] = {Value(platform), Value(action), Value(error)};
    f.callPadded(args);
  }
}

// Passes two arguments where the other reports pass three, since a cancel carries no result or
// error.
void ShareService::reportCancel(int32_t platform, const std::string& action) {
  if (Function f = mOnCancel) {
    const Value args[] = {Value(platform), Value(action)};
    f.callPadded(args);
  }
}

}  // namespace host::ext
