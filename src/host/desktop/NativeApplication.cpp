#include "host/desktop/NativeApplication.h"

#include "host/core/ClassInfo.h"
#include "host/events/Event.h"

namespace host::desktop {

namespace {

Ref<NativeApplication>& instance() {
  static Ref<NativeApplication> app;
  return app;
}

}  // namespace

Ref<NativeApplication> NativeApplication::nativeApplication() {
  Ref<NativeApplication>& app = instance();
  if (!app) app = make<NativeApplication>();
  return app;
}

const ClassInfo& NativeApplication::staticClassInfo() {
  static const ClassInfo info("host.desktop::NativeApplication",
                              &EventDispatcher::staticClassInfo());
  return info;
}

const ClassInfo& NativeApplication::classInfo() const { return staticClassInfo(); }

void NativeApplication::raiseActivate() {
  dispatchEvent(make<events::Event>(std::string(events::Event::ACTIVATE)));
}

void NativeApplication::raiseDeactivate() {
  dispatchEvent(make<events::Event>(std::string(events::Event::DEACTIVATE)));
}

void NativeApplication::resetForTests() { instance() = nullptr; }

}  // namespace host::desktop
