/*
 * Turns three sources (bytes, an embedded class, a URL) into one kind of executor task. The public
 * methods supply just the step that starts the load; submitLoader wraps it with the context, the
 * Loader and the event listeners. The outcome arrives later as an event: INIT goes to the virtual
 * handleSuccess, IO_ERROR to the failure completer. Whichever comes first clears the completer of
 * the other, so the other listener then does nothing.
 */
#include "reel/executor/load/BaseLoader.h"

#include "host/core/RuntimeErrors.h"
#include "host/events/ErrorEvent.h"
#include "host/net/URLRequest.h"

namespace reel::executor::load {

using host::Ref;
using host::display::Loader;
using host::display::LoaderInfo;
using host::system::LoaderContext;

BaseLoader::BaseLoader() = default;

const host::ClassInfo& BaseLoader::staticClassInfo() {
  static const host::ClassInfo info("reel.executor.load::BaseLoader",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& BaseLoader::classInfo() const { return staticClassInfo(); }

Ref<Future> BaseLoader::loadFromBytes(const Ref<host::utils::ByteArray>& bytes,
                                      const Ref<Executor>& exec) {
  // The task holds its own reference to the buffer, so the caller may drop its own once this
  // method returns.
  return submitLoader(exec, [bytes](Loader& loader, const Ref<LoaderContext>& context) {
    loader.loadBytes(bytes, context);
  });
}

Ref<Future> BaseLoader::loadFromClass(const host::ClassInfo& klass, const Ref<Executor>& exec) {
  // The lambda captures this pointer and no copy, so klass must outlive the task.
  const host::ClassInfo* k = &klass;
  return submitLoader(exec, [k](Loader& loader, const Ref<LoaderContext>& context) {
    Ref<host::Object> instance = k->newInstance();
    // dynamic_cast gives null for an object of another type and for a null instance alike, so both
    // take the error path below.
    Ref<host::utils::ByteArray> bytes(dynamic_cast<host::utils::ByteArray*>(instance.get()));
    if (!bytes) {
      throw host::runtime_errors::typeConversion(k->qualifiedName(), "host.utils::ByteArray");
    }
    loader.loadBytes(bytes, context);
  });
}

Ref<Future> BaseLoader::loadFromUrl(const std::string& url, const Ref<Executor>& exec) {
  return submitLoader(exec, [url](Loader& loader, const Ref<LoaderContext>& context) {
    loader.load(host::make<host::net::URLRequest>(url), context);
  });
}

// Completes nothing: a subclass must override this and call the function it is given, or a
// successful load leaves its future pending.
void BaseLoader::handleSuccess(const host::Function&, const Ref<Loader>&) {}

Ref<Future> BaseLoader::submitLoader(Ref<Executor> exec, StartFunction loadExecer) {
  if (!exec) exec = host::make<Executor>(0);
  auto context = host::make<LoaderContext>();
  context->setImageDecodingPolicy(LoaderContext::ON_LOAD);
  // Keeps this object alive for handleSuccess, which an event can call long after submitLoader has
  // returned.
  Ref<BaseLoader> self(this);
  auto task = [self, context, loadExecer](const host::Function& onSuccess,
                                          const host::Function& onFailure) {
    auto loader = host::make<Loader>();
    const Ref<LoaderInfo>& info = loader->contentLoaderInfo();
    // The listeners let go of the completers once the load has ended, so a loaded image (which
    // holds the loader and so its listeners) and its future make no cycle.
    struct Pending {
      host::Function onSuccess;
      host::Function onFailure;
    };
    auto pending = std::make_shared<Pending>(Pending{onSuccess, onFailure});
    // A strong reference in the listener would close a cycle: the loader holds its load
    // information, that holds the listener, and the listener would hold the loader.
    host::Weak<Loader> weak(loader.get());
    info->addEventListener(LoaderInfo::INIT,
                           host::Function([self, pending, weak](host::events::Event*) {
                             // Taken into a local so that the shared pair is emptied before
                             // handleSuccess runs, while the function stays valid for the length
                             // of the call.
                             const host::Function success = std::move(pending->onSuccess);
                             pending->onFailure = nullptr;
                             Ref<Loader> l = weak.lock();
                             if (success && l) self->handleSuccess(success, l);
                           }));
    info->addEventListener(host::events::IOErrorEvent::IO_ERROR,
                           host::Function([pending](host::events::Event* e) {
                             const host::Function failure = std::move(pending->onFailure);
                             pending->onSuccess = nullptr;
                             // The event object itself is the failure value, so whoever handles
                             // the failure gets an event here and not a ThrownError.
                             if (failure) failure.call({host::Value(Ref<host::events::Event>(e))});
                           }));
    // Comes last, when both listeners are in place, so that an event sent while the load is
    // starting is not missed.
    loadExecer(*loader, context);
  };
  return exec->submit(host::Function(task));
}

}  // namespace reel::executor::load
