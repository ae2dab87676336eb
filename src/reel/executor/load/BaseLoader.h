// Host content loads as executor tasks: each load is submitted to an
// executor (a new one without a limit when none is given) and answered
// through its future. The task makes a host Loader, listens for "init" and
// "ioError" on its load information and starts the load; an "ioError" fails
// the future with the error event. What "init" does is the subclass's: the
// base class reports failures only.
#pragma once

#include <functional>
#include <string>

#include "host/core/ClassInfo.h"
#include "host/display/Loader.h"
#include "host/system/LoaderContext.h"
#include "host/utils/ByteArray.h"
#include "reel/executor/Executor.h"

namespace reel::executor::load {

class BaseLoader : public host::Object {
 public:
  BaseLoader();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  host::Ref<Future> loadFromBytes(const host::Ref<host::utils::ByteArray>& bytes,
                                  const host::Ref<Executor>& exec = nullptr);
  // `klass` is an embedded asset class whose instances are byte buffers; the
  // instance is made when the task starts (a TypeError fails the future when
  // it is not a byte buffer).
  host::Ref<Future> loadFromClass(const host::ClassInfo& klass,
                                  const host::Ref<Executor>& exec = nullptr);
  // A file of the application folder, read when the task starts; a missing, unreadable or
  // undecodable file fails the future with the I/O error event. A location outside the folder
  // ends the host load with "securityError", which is not listened to: the future stays pending.
  host::Ref<Future> loadFromUrl(const std::string& url, const host::Ref<Executor>& exec = nullptr);

 protected:
  using StartFunction =
      std::function<void(host::display::Loader&, const host::Ref<host::system::LoaderContext>&)>;

  virtual void handleSuccess(const host::Function& onSuccess,
                             const host::Ref<host::display::Loader>& loader);
  host::Ref<Future> submitLoader(host::Ref<Executor> exec, StartFunction loadExecer);

  // Our host has one definition domain, so this chooses nothing.
  bool mUseSubDomain = true;
};

}  // namespace reel::executor::load
