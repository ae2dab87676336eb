/*
 * Wraps the host::Error being handled in a host object, so that it can travel as a future's
 * failure value. The name and message are copied out for display, while the exception_ptr keeps
 * the original for rethrow().
 */
#include "reel/executor/ThrownError.h"

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"

namespace reel::executor {

ThrownError::ThrownError(std::exception_ptr error, std::string name, std::string message)
    : mError(std::move(error)), mName(std::move(name)), mMessage(std::move(message)) {}

host::Ref<ThrownError> ThrownError::current() {
  std::exception_ptr error = std::current_exception();
  try {
    // Rethrowing is how the object behind an exception_ptr is reached. The pointer must not be
    // null, and an exception that is no host::Error leaves this function uncaught.
    std::rethrow_exception(error);
  } catch (const host::Error& e) {
    return host::make<ThrownError>(error, std::string(e.name()), e.message());
  }
}

const host::ClassInfo& ThrownError::staticClassInfo() {
  static const host::ClassInfo info("reel.executor::ThrownError", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& ThrownError::classInfo() const { return staticClassInfo(); }

std::string ThrownError::toString() const {
  return mMessage.empty() ? mName : mName + ": " + mMessage;
}

}  // namespace reel::executor
