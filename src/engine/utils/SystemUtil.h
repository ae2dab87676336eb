// What the engine knows about the platform it runs on and whether the application is in the
// foreground. The platform's version string ("LNX 17,0,0,0": a platform code, a space, the
// version numbers) gives the platform code and the version; the native application's "activate"
// and "deactivate" notifications give the active flag. Work that must wait for the foreground
// (texture restores, asset completions) is postponed with executeWhenApplicationIsActive.
//
// Static state only; it lives for the whole process. The engine root initialises it when it is
// built; every getter but supportsRelaxedTargetClearRequirement initialises it on first use.
#pragma once

#include <string>
#include <vector>

#include "host/core/Function.h"
#include "host/core/Value.h"

namespace engine::utils {

class SystemUtil {
 public:
  // A holder of static members only.
  SystemUtil() = delete;

  // Reads the platform and starts following the native application; later calls do nothing.
  static void initialize();
  // Calls `call` with `args` now when the application is active, else at the next "activate",
  // after the calls postponed before it.
  static void executeWhenApplicationIsActive(const host::Function& call,
                                             std::vector<host::Value> args = {});

  static bool isApplicationActive();
  // Whether the native application object was found (its notifications are followed).
  static bool isNativeApp();
  // True on "WIN", "MAC" and "LNX" platforms.
  static bool isDesktop();
  // The platform code, e.g. "LNX".
  static const std::string& platform();
  // The runtime version, e.g. "17,0,0,0".
  static const std::string& version();
  // Whether the runtime's major version is 15 or more. Reads the version as stored: call it
  // after initialize() (false before).
  static bool supportsRelaxedTargetClearRequirement();

  // internal:
  // Back to the uninitialised state, following the runtime's own version string and native
  // application again.
  static void resetForTests();
  // Uninitialised, and the next initialize() reads `versionString` instead of the runtime's
  // and finds no native application unless `nativeApplication`.
  static void simulatePlatformForTests(std::string versionString, bool nativeApplication = true);

 private:
  static void onActivate();
  static void onDeactivate();
};

}  // namespace engine::utils
