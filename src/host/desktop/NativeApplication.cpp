/*
 * Keeps the one application object, passes its idle mode on to SDL's screen saver switch and
 * dispatches activation events to its listeners. The object is made at the first request and held
 * by a function-local static until it is reset.
 */
#include "host/desktop/NativeApplication.h"

#include <SDL.h>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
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

void NativeApplication::setSystemIdleMode(std::string_view value) {
  if (value != "normal" && value != "keepAwake")
    throw ArgumentError("Invalid system idle mode: \"" + std::string(value) + "\".");
  // Stored only after the check, so a rejected value leaves the old mode in place. Without video
  // the getter still reports the new mode, though SDL is not called.
  mSystemIdleMode = std::string(value);
  // Without a display (headless) there is no screen saver to hold off.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (mSystemIdleMode == "keepAwake") {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void NativeApplication::raiseActivate() {
  dispatchEvent(make<events::Event>(std::string(events::Event::ACTIVATE)));
}

void NativeApplication::raiseDeactivate() {
  dispatchEvent(make<events::Event>(std::string(events::Event::DEACTIVATE)));
}

// Drops only the static reference; code that still holds the old instance keeps it alive.
void NativeApplication::resetForTests() { instance() = nullptr; }

}  // namespace host::desktop
