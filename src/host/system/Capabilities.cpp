/*
 * Holds the system and screen description reported to the content, in values shared by the whole
 * process. Each sits in a function-local static, so it exists from its first use. The screen has
 * defaults that setScreen replaces, while a non-empty test override takes the place of the system
 * or version string.
 */
#include "host/system/Capabilities.h"

#include <sys/utsname.h>

namespace host::system {

namespace {

struct Screen {
  int32_t dpi = 72;
  int32_t width = 640;
  int32_t height = 1136;
};

Screen& screen() {
  static Screen s;
  return s;
}

}  // namespace

namespace {
// Tests play a device with another system's description.
std::string& osOverride() {
  static std::string os;
  return os;
}
}  // namespace

std::string Capabilities::os() {
  if (!osOverride().empty()) return osOverride();
  utsname info{};
  if (uname(&info) != 0) return "Linux unknown";
  return std::string("Linux ") + info.release;
}

namespace {
std::string& versionOverride() {
  static std::string version;
  return version;
}
}  // namespace

std::string Capabilities::version() {
  return versionOverride().empty() ? "LNX 17,0,0,0" : versionOverride();
}

void Capabilities::setOsForTests(std::string os) { osOverride() = std::move(os); }

void Capabilities::setVersionForTests(std::string version) {
  versionOverride() = std::move(version);
}

int32_t Capabilities::screenDPI() { return screen().dpi; }
int32_t Capabilities::screenResolutionX() { return screen().width; }
int32_t Capabilities::screenResolutionY() { return screen().height; }

void Capabilities::setScreen(int32_t dpi, int32_t width, int32_t height) {
  Screen& s = screen();
  // A value below 1 means unknown and keeps the old one: setScreen(0, 1920, 1080) on the defaults
  // leaves the dpi at 72.
  if (dpi >= 1) s.dpi = dpi;
  if (width >= 1) s.width = width;
  if (height >= 1) s.height = height;
}

void Capabilities::resetForTests() {
  screen() = Screen();
  versionOverride().clear();
  osOverride().clear();
}

}  // namespace host::system
