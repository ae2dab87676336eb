// Platform tests on the host's capabilities (the version string's platform code) and screen
// tests on the full-screen size of the stage given to init. The screen tests need init; before
// it they throw the null-reference error.
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace host::display {
class Stage;
}

namespace tovan::util {

class Mobile {
 public:
  Mobile() = delete;

  static host::Ref<host::display::Stage> _STAGE;
  static constexpr uint32_t _IOS_MARGIN = 40;
  static constexpr uint32_t _IPHONE_RETINA_WIDTH = 640;
  static constexpr uint32_t _IPHONE_RETINA_HEIGHT = 960;
  static constexpr uint32_t _IPHONE5_RETINA_HEIGHT = 1136;
  static constexpr uint32_t _IPAD_WIDTH = 768;
  static constexpr uint32_t _IPAD_HEIGHT = 1024;
  static constexpr uint32_t _IPAD_RETINA_WIDTH = 1536;
  static constexpr uint32_t _IPAD_RETINA_HEIGHT = 2048;

  static void init(host::display::Stage* stage);
  // The version string starts with "IOS" / "AND".
  static bool isIOS();
  static bool isAndroid();
  // Full-screen height below width (a square screen is portrait).
  static bool isLandscapeMode();
  static bool isRetinaIOS();
  // The stage's contents scale factor, truncated.
  static int32_t mobileContentsScaleFactor();
  static bool isIpad();
  static bool isIphone5();

  static uint32_t iOS_MARGIN() { return _IOS_MARGIN; }
  static uint32_t iPHONE_RETINA_WIDTH() { return _IPHONE_RETINA_WIDTH; }
  static uint32_t iPHONE_RETINA_HEIGHT() { return _IPHONE_RETINA_HEIGHT; }
  static uint32_t iPHONE5_RETINA_HEIGHT() { return _IPHONE5_RETINA_HEIGHT; }
  static uint32_t iPAD_WIDTH() { return _IPAD_WIDTH; }
  static uint32_t iPAD_HEIGHT() { return _IPAD_HEIGHT; }
  static uint32_t iPAD_RETINA_WIDTH() { return _IPAD_RETINA_WIDTH; }
  static uint32_t iPAD_RETINA_HEIGHT() { return _IPAD_RETINA_HEIGHT; }
};

}  // namespace tovan::util
