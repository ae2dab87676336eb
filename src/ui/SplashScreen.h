// The two native splash pictures on the 640 × 1136 design, sized by their user to the screen,
// read from "assets/splash/" of the application folder when they are made. `SplashScreenImg` is
// the still launch picture. `SplashScreen` is the loading screen: its bare ground with the
// layers of "layout.txt" laid over it in order (one a line: name, picture, x, y); a layer whose
// picture is missing stays in place empty, traced. The game reaches its children by name:
// "_loadingBg", "_loadingBar" (shown through
// "_maskMc", whose width reveals it over 552 points from the left), "_loadingTxtMc", "_maskMc",
// "_startTip" (the tap-to-start tip), "_logoMc" (the logo) and "loadingTxt" (a text field for
// messages, hidden at first).
#pragma once

#include "host/display/MovieClip.h"

namespace ui {

class SplashScreenImg : public host::display::MovieClip {
 public:
  SplashScreenImg();
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

class SplashScreen : public host::display::MovieClip {
 public:
  // Where the bar starts and how far it reaches, in design points.
  static constexpr double kBarX = 44;
  static constexpr double kBarY = 889;
  static constexpr double kBarWidth = 552;
  static constexpr double kBarHeight = 22;

  SplashScreen();
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

}  // namespace ui
