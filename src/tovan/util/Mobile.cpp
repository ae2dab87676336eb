/*
 * Answers device questions by comparing the host's version prefix and the stage's full-screen size
 * with fixed values. init stores the stage that the size tests read, so it has to run before them.
 * The device tests check the platform first and return false elsewhere without touching the stage,
 * then choose their list of sizes by orientation.
 */
#include "tovan/util/Mobile.h"

#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"
#include "host/display/Stage.h"
#include "host/system/Capabilities.h"

namespace tovan::util {

host::Ref<host::display::Stage> Mobile::_STAGE;

namespace {

bool platformIs(std::string_view code) {
  return host::system::Capabilities::version().substr(0, 3) == code;
}

const host::display::Stage& stage() { return *host::notNull(Mobile::_STAGE.get()); }

// Whether the full-screen width or height is one of the sizes.
bool screenSideIs(std::initializer_list<int32_t> sizes) {
  const int32_t width = stage().fullScreenWidth();
  const int32_t height = stage().fullScreenHeight();
  for (int32_t size : sizes) {
    if (width == size || height == size) return true;
  }
  return false;
}

}  // namespace

void Mobile::init(host::display::Stage* stage) { _STAGE = stage; }

bool Mobile::isIOS() { return platformIs("IOS"); }

bool Mobile::isAndroid() { return platformIs("AND"); }

bool Mobile::isLandscapeMode() { return stage().fullScreenHeight() < stage().fullScreenWidth(); }

bool Mobile::isRetinaIOS() {
  if (!isIOS()) return false;
  // One matching side is enough: a 1136 × 640 screen is landscape and matches 1136, while 640 ×
  // 1136 is portrait and matches 640.
  return isLandscapeMode() ? screenSideIs({960, 1136, 2048}) : screenSideIs({640, 1536});
}

int32_t Mobile::mobileContentsScaleFactor() { return host::toInt32(stage().contentsScaleFactor()); }

bool Mobile::isIpad() {
  if (!isIOS()) return false;
  // The sizes 2048 and 1536 are also in isRetinaIOS, so both tests can be true for one screen.
  return isLandscapeMode() ? screenSideIs({1024, 2048}) : screenSideIs({768, 1536});
}

bool Mobile::isIphone5() {
  if (!isIOS()) return false;
  // Compares the longer side in either orientation.
  return (isLandscapeMode() ? stage().fullScreenWidth() : stage().fullScreenHeight()) == 1136;
}

}  // namespace tovan::util
