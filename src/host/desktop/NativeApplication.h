// The application as the runtime sees it: one instance, found by its
// qualified name "host.desktop::NativeApplication", that announces
// "activate" when the application comes to the foreground and "deactivate"
// when it leaves it. The window raises them from its focus; tests raise them
// directly.
#pragma once

#include <string>
#include <string_view>

#include "host/events/EventDispatcher.h"

namespace host::desktop {

class NativeApplication : public events::EventDispatcher {
 public:
  // The single instance, made on first use.
  static Ref<NativeApplication> nativeApplication();

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // "normal" lets the screen saver start when the user is idle; "keepAwake" keeps it off while
  // the application runs. ArgumentError for any other value.
  const std::string& systemIdleMode() const { return mSystemIdleMode; }
  void setSystemIdleMode(std::string_view value);

  // internal:
  // Dispatch "activate" or "deactivate".
  void raiseActivate();
  void raiseDeactivate();
  // The next nativeApplication() makes a new instance (without listeners).
  static void resetForTests();

  // Use nativeApplication(); public only for host::make.
  NativeApplication() = default;

 private:
  std::string mSystemIdleMode = "normal";
};

}  // namespace host::desktop
