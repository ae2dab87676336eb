// What the runtime reports about itself and the machine: a Linux desktop
// runtime of version 17.
#pragma once

#include <cstdint>
#include <string>

namespace host::system {

class Capabilities {
 public:
  Capabilities() = delete;

  // "Linux " followed by the kernel release, as desktop runtimes report it.
  static std::string os();
  // Platform code, a space, the version numbers: "LNX 17,0,0,0".
  static std::string version();
  static std::string playerType() { return "Desktop"; }
  // The maker of the runtime for this platform: "Linux" here.
  static std::string manufacturer() { return "Linux"; }
  static bool isDebugger() { return false; }
  // Dots per inch of the screen the window is on; 72 until the window says.
  static int32_t screenDPI();
  // Size of that screen in pixels; 640 × 1136 (the design size) until the
  // window says.
  static int32_t screenResolutionX();
  static int32_t screenResolutionY();

  // internal:
  // Set by the window once it knows its screen; values below 1 are ignored.
  static void setScreen(int32_t dpi, int32_t width, int32_t height);
  // Tests play another platform ("IOS 17,0,0,0", "AND 17,0,0,0"); empty restores ours.
  static void setVersionForTests(std::string version);
  // Another system's description for os(); empty puts the real one back.
  static void setOsForTests(std::string os);
  static void resetForTests();
};

}  // namespace host::system
