// An error object caught from a task or a monitored call, held as a value:
// the failure result of a future. It keeps the thrown error whole (its class
// included), so it can be thrown again.
#pragma once

#include <exception>
#include <string>

#include "host/core/Object.h"

namespace reel::executor {

class ThrownError : public host::Object {
 public:
  // The host::Error being handled; call only inside its catch block.
  static host::Ref<ThrownError> current();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  const std::string& message() const { return mMessage; }
  // The error's class name: "Error", "TypeError", ...
  const std::string& name() const { return mName; }
  [[noreturn]] void rethrow() const { std::rethrow_exception(mError); }
  // "TypeError: message".
  std::string toString() const override;

  // internal:
  ThrownError(std::exception_ptr error, std::string name, std::string message);

 private:
  std::exception_ptr mError;
  std::string mName;
  std::string mMessage;
};

}  // namespace reel::executor
