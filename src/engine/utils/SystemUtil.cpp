/*
 * Splits the runtime's version string into a platform code and a version, and follows whether the
 * application is in the foreground. Everything lives in one State, which initialize() fills once
 * while registering two listeners. Those listeners flip the active flag, and activation also
 * drains the queue that executeWhenApplicationIsActive fills in the meantime. The test hooks
 * replace the whole State, so the next initialize() starts over.
 */
#include "engine/utils/SystemUtil.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/core/Error.h"
#include "host/core/Object.h"
#include "host/desktop/NativeApplication.h"
#include "host/events/Event.h"
#include "host/system/Capabilities.h"

namespace engine::utils {

namespace {

struct WaitingCall {
  host::Function call;
  std::vector<host::Value> args;
};

struct State {
  bool initialized = false;
  bool applicationActive = true;
  std::vector<WaitingCall> waitingCalls;
  std::string platform;
  std::string version;
  bool nativeApp = false;
  // The application whose notifications are followed (held weakly, as registered).
  host::Weak<host::desktop::NativeApplication> application;
  host::Function activateListener;
  host::Function deactivateListener;
  // Stand-ins for tests.
  std::optional<std::string> simulatedVersion;
  bool simulatedNativeApp = true;
};

State& state() {
  static State s;
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void SystemUtil::initialize() {
  State& s = state();
  if (s.initialized) return;
  // Set before the work below, so a call that re-enters initialize() returns at once.
  s.initialized = true;

  const std::string versionString =
      s.simulatedVersion ? *s.simulatedVersion : host::system::Capabilities::version();
  // "LNX 17,0,0,0" gives "LNX" here and "17,0,0,0" below; the character between them is dropped.
  // With four characters or fewer the version is empty, and the size test keeps substr(4) from
  // throwing on a shorter string.
  s.platform = versionString.substr(0, std::min<size_t>(3, versionString.size()));
  s.version = versionString.size() > 4 ? versionString.substr(4) : std::string();

  // Without a native application the application counts as active for good.
  try {
    if (!s.simulatedNativeApp) throw host::Error("No native application");
    host::Ref<host::desktop::NativeApplication> app =
        host::desktop::NativeApplication::nativeApplication();
    if (!app) throw host::Error("No native application");
    // Both Function objects are kept in State because simulatePlatformForTests needs them again to
    // remove the listeners.
    s.activateListener = host::Function([] { SystemUtil::onActivate(); });
    s.deactivateListener = host::Function([] { SystemUtil::onDeactivate(); });
    app->addEventListener(host::events::Event::ACTIVATE, s.activateListener, false, 0, true);
    app->addEventListener(host::events::Event::DEACTIVATE, s.deactivateListener, false, 0, true);
    s.application = app;
    // Set last, so it is true only once both listeners are registered.
    s.nativeApp = true;
  } catch (const host::Error&) {
    s.nativeApp = false;
  }
}

void SystemUtil::onDeactivate() { state().applicationActive = false; }

void SystemUtil::onActivate() {
  State& s = state();
  // Set before the queue runs, so a queued call that postpones more work while the application
  // stays active has it executed immediately.
  s.applicationActive = true;
  // The queue is taken out before anything runs, so a call that throws leaves behind only the
  // calls that have not run yet (ahead of any postponed meanwhile), and nothing runs twice.
  std::vector<WaitingCall> calls = std::exchange(s.waitingCalls, {});
  for (size_t i = 0; i < calls.size(); ++i) {
    try {
      calls[i].call.call(calls[i].args);
    } catch (...) {
      // If B throws out of A, B, C, the new queue is C followed by whatever was postponed during
      // the run; it waits for the next activation.
      std::vector<WaitingCall> rest;
      rest.reserve(calls.size() - i - 1 + s.waitingCalls.size());
      for (size_t k = i + 1; k < calls.size(); ++k) rest.push_back(std::move(calls[k]));
      for (WaitingCall& later : s.waitingCalls) rest.push_back(std::move(later));
      s.waitingCalls = std::move(rest);
      throw;
    }
  }
}

void SystemUtil::executeWhenApplicationIsActive(const host::Function& call,
                                                std::vector<host::Value> args) {
  initialize();
  State& s = state();
  if (s.applicationActive)
    call.call(args);
  else
    s.waitingCalls.push_back({call, std::move(args)});
}

bool SystemUtil::isApplicationActive() {
  initialize();
  return state().applicationActive;
}

bool SystemUtil::isNativeApp() {
  initialize();
  return state().nativeApp;
}

bool SystemUtil::isDesktop() {
  initialize();
  const std::string& p = state().platform;
  // The platform holds at most three characters, so finding a three-letter code in it amounts to
  // equality.
  for (const char* code : {"WIN", "MAC", "LNX"})
    if (p.find(code) != std::string::npos) return true;
  return false;
}

const std::string& SystemUtil::platform() {
  initialize();
  return state().platform;
}

const std::string& SystemUtil::version() {
  initialize();
  return state().version;
}

bool SystemUtil::supportsRelaxedTargetClearRequirement() {
  const std::string& v = state().version;
  size_t start = 0;
  while (start < v.size() && !isDigit(v[start])) ++start;
  if (start == v.size()) return false;
  // Leading zeros and overlong runs read as the number they spell; only ">= 15" matters.
  long long major = 0;
  // The bound ends the loop at 9999 at the latest, so major cannot overflow; "17,0,0,0" stops at
  // the comma with 17.
  for (size_t i = start; i < v.size() && isDigit(v[i]) && major < 1000; ++i)
    major = major * 10 + (v[i] - '0');
  return major >= 15;
}

void SystemUtil::resetForTests() {
  // This leaves a simulated version set, so it is cleared afterwards to make initialize() read the
  // runtime's own again.
  simulatePlatformForTests({}, true);
  state().simulatedVersion.reset();
}

void SystemUtil::simulatePlatformForTests(std::string versionString, bool nativeApplication) {
  State& s = state();
  // Must precede the reset of State, which drops the application reference and the listeners
  // needed here.
  if (host::Ref<host::desktop::NativeApplication> app = s.application.lock()) {
    app->removeEventListener(host::events::Event::ACTIVATE, s.activateListener);
    app->removeEventListener(host::events::Event::DEACTIVATE, s.deactivateListener);
  }
  // Waiting calls are discarded without being run, and the active flag returns to true.
  s = State();
  s.simulatedVersion = std::move(versionString);
  s.simulatedNativeApp = nativeApplication;
}

}  // namespace engine::utils
