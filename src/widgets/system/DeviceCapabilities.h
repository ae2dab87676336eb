// Physical measures of the screen: the density (dots per inch) that turns pixels into inches
// for touch gestures, the screen's size in inches, and whether the device is a tablet (its
// longer side at least tabletScreenMinimumInches) or a phone.
//
// The density is read from the host on first use; a host answer below 1 gives 72. The four
// settings are class-wide and writable (tests fix them); the functions take the native stage.
#pragma once

#include <cstdint>

namespace host::display {
class Stage;
}

namespace widgets::system {

class DeviceCapabilities {
 public:
  DeviceCapabilities() = delete;

  static int32_t dpi();
  static void setDpi(int32_t value);
  // NaN: the native stage's full-screen size is used.
  static double screenPixelWidth();
  static void setScreenPixelWidth(double value);
  static double screenPixelHeight();
  static void setScreenPixelHeight(double value);
  static double tabletScreenMinimumInches();
  static void setTabletScreenMinimumInches(double value);

  static bool isTablet(const host::display::Stage* stage);
  static bool isPhone(const host::display::Stage* stage);
  static double screenInchesX(const host::display::Stage* stage);
  static double screenInchesY(const host::display::Stage* stage);

  // internal:
  // Back to reading the host's density on next use, and the default settings.
  static void resetForTests();
};

}  // namespace widgets::system
