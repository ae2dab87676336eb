/*
 * Turns screen pixels into inches and sorts devices into tablets and phones by the longer side.
 * All functions share one settings object: a size set there wins over the stage's, and the density
 * is asked of the host once and then kept. The size is not kept, so without a set size each call
 * reads the stage again.
 */
#include "widgets/system/DeviceCapabilities.h"

#include <cmath>
#include <limits>
#include <optional>

#include "host/display/Stage.h"
#include "host/system/Capabilities.h"

namespace widgets::system {

namespace {

constexpr int32_t kFallbackDpi = 72;

struct Settings {
  // Empty means not asked yet; a density set by setDpi before the first read keeps the host from
  // being asked.
  std::optional<int32_t> dpi;  // read from the host on first use
  double screenPixelWidth = std::numeric_limits<double>::quiet_NaN();
  double screenPixelHeight = std::numeric_limits<double>::quiet_NaN();
  double tabletScreenMinimumInches = 5;
};

Settings& settings() {
  static Settings s;
  return s;
}

double pixelWidth(const host::display::Stage* stage) {
  const double w = settings().screenPixelWidth;
  // NaN marks an unset size, so a set size of 0 is still used as given.
  if (!std::isnan(w)) return w;
  // Without a stage the size is 0, which measures 0 inches and, with the default minimum, makes
  // the device a phone.
  return stage ? static_cast<double>(static_cast<uint32_t>(stage->fullScreenWidth())) : 0;
}

double pixelHeight(const host::display::Stage* stage) {
  const double h = settings().screenPixelHeight;
  if (!std::isnan(h)) return h;
  return stage ? static_cast<double>(static_cast<uint32_t>(stage->fullScreenHeight())) : 0;
}

}  // namespace

int32_t DeviceCapabilities::dpi() {
  Settings& s = settings();
  if (!s.dpi) {
    // Every inch conversion divides by this: a density the host cannot tell becomes 72.
    const int32_t fromHost = host::system::Capabilities::screenDPI();
    s.dpi = fromHost > 0 ? fromHost : kFallbackDpi;
  }
  return *s.dpi;
}
void DeviceCapabilities::setDpi(int32_t value) { settings().dpi = value; }
double DeviceCapabilities::screenPixelWidth() { return settings().screenPixelWidth; }
void DeviceCapabilities::setScreenPixelWidth(double value) { settings().screenPixelWidth = value; }
double DeviceCapabilities::screenPixelHeight() { return settings().screenPixelHeight; }
void DeviceCapabilities::setScreenPixelHeight(double value) {
  settings().screenPixelHeight = value;
}
double DeviceCapabilities::tabletScreenMinimumInches() {
  return settings().tabletScreenMinimumInches;
}
void DeviceCapabilities::setTabletScreenMinimumInches(double value) {
  settings().tabletScreenMinimumInches = value;
}

bool DeviceCapabilities::isTablet(const host::display::Stage* stage) {
  const double w = pixelWidth(stage);
  const double h = pixelHeight(stage);
  const double longer = w < h ? h : w;
  // The longer side makes the answer the same in both orientations: 1024 by 768 at 160 dpi gives
  // 6.4 inches, a tablet by the default of 5, while 480 by 320 gives 3, a phone.
  return longer / dpi() >= settings().tabletScreenMinimumInches;
}
bool DeviceCapabilities::isPhone(const host::display::Stage* stage) { return !isTablet(stage); }
double DeviceCapabilities::screenInchesX(const host::display::Stage* stage) {
  return pixelWidth(stage) / dpi();
}
double DeviceCapabilities::screenInchesY(const host::display::Stage* stage) {
  return pixelHeight(stage) / dpi();
}

void DeviceCapabilities::resetForTests() { settings() = Settings{}; }

}  // namespace widgets::system
