// The layers of the native loading screen, laid over "splash/SplashScreen.png": the logo,
// the bar's frame, the bar (revealed from its left end over 552 points by a mask as the
// load goes on), the loading words and the tap-to-start words. "splash/layout.txt" says
// where each goes: one line per child, "<name> <file> <x> <y>", in drawing order.
#include <string>

#include "art/Art.h"

namespace art {

using namespace assetgen;

namespace {

constexpr int kBarX = 44, kBarY = 889, kBarWidth = 552, kBarHeight = 22;

Image logo() {
  Image img(640, 300);
  cairo_t* cr = img.cr();
  glow(cr, 320, 140, 200, hex(0xffd85a, 0.3));
  text(cr, "marrowick", 84, 320, 150, palette::gold, hex(0x3a1a5a), 6);
  text(cr, "元素守卫", 44, 320, 230, hex(0xffffff), hex(0x3a1a5a), 5);
  return img;
}

Image barFrame() {
  Image img(kBarWidth + 20, kBarHeight + 18);
  cairo_t* cr = img.cr();
  roundedRect(cr, 0, 0, kBarWidth + 20, kBarHeight + 18, 20);
  body(cr, darker(palette::wood, 0.3), 0, 0, kBarWidth + 20, kBarHeight + 18, 3);
  roundedRect(cr, 10, 9, kBarWidth, kBarHeight, 11);
  setColor(cr, hex(0x1c1440, 0.8));
  cairo_fill(cr);
  return img;
}

Image bar() {
  Image img(kBarWidth, kBarHeight);
  cairo_t* cr = img.cr();
  roundedRect(cr, 0, 0, kBarWidth, kBarHeight, 11);
  shade(cr, palette::gold, 0, 0, kBarWidth, kBarHeight);
  cairo_new_path(cr);
  gloss(cr, 0, 0, kBarWidth, kBarHeight * 0.6, 0.5);
  return img;
}

Image words(const std::string& line, int size, const Color& fill) {
  Image img(640, size * 2);
  text(img.cr(), line, size, 320, size * 1.35, fill, hex(0x1c1440), 3);
  return img;
}

// The tap-to-start tip stands on a dark band of its own: the splash ground behind it is a
// busy daylight scene, and the tip must read at every step of its blink.
Image tip(const std::string& line, int size) {
  Image img(640, size * 2);
  cairo_t* cr = img.cr();
  const double w = size * 12.0, h = size * 1.6, x = 320 - w / 2, y = size * 0.2;
  roundedRect(cr, x, y, w, h, h / 2);
  setColor(cr, hex(0x1c1440, 0.8));
  cairo_fill_preserve(cr);
  setColor(cr, withAlpha(palette::gold, 0.9));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  text(cr, line, size, 320, size * 1.35, hex(0xffe680), hex(0x1c1440), 3);
  return img;
}

}  // namespace

void buildSplashLayers(ArtSet& set) {
  struct Layer {
    const char* name;
    const char* file;
    int x, y;
    Image image;
  };
  Layer layers[] = {
      {"_logoMc", "logo.png", 0, 210, logo()},
      {"_loadingBg", "loadingBg.png", kBarX - 10, kBarY - 9, barFrame()},
      {"_loadingBar", "loadingBar.png", kBarX, kBarY, bar()},
      {"_loadingTxtMc", "loadingTxt.png", 0, kBarY - 70, words("加载中…", 28, hex(0xffffff))},
      {"_startTip", "startTip.png", 0, kBarY - 20, tip("点击屏幕开始游戏", 36)}};
  std::string layout;
  for (Layer& p : layers) {
    layout += std::string(p.name) + " " + p.file + " " + std::to_string(p.x) + " " +
              std::to_string(p.y) + "\n";
    set.addFile(std::string("splash/") + p.file, p.image.png());
    set.loosePictures.emplace_back(std::string("splash/") + p.file, std::move(p.image));
  }
  set.addFile("splash/layout.txt", layout);
}

}  // namespace art
