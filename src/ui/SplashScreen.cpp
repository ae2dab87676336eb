#include "ui/SplashScreen.h"

#include "Assets.h"
#include "host/core/ClassInfo.h"
#include "host/display/Sprite.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"

namespace ui {

namespace {

using host::display::MovieClip;
using host::display::Sprite;

constexpr uint32_t kNight = 0x1B2440;
constexpr uint32_t kGold = 0xF2C14E;

host::Ref<Sprite> rect(double x, double y, double w, double h, uint32_t color, double alpha = 1) {
  auto sprite = host::make<Sprite>();
  sprite->graphics().beginFill(color, alpha);
  sprite->graphics().drawRect(x, y, w, h);
  sprite->graphics().endFill();
  return sprite;
}

host::Ref<host::text::TextField> label(const std::string& text, double y, double size,
                                       uint32_t color) {
  auto field = host::make<host::text::TextField>();
  field->setDefaultTextFormat(host::make<host::text::TextFormat>(Assets::FONT_NAME, size, color));
  field->setWidth(640);
  field->setAutoSize("center");
  field->setText(text);
  field->setY(y);
  field->setSelectable(false);
  return field;
}

// The logo: a golden badge with three gems, the game's elements.
host::Ref<MovieClip> logo() {
  auto clip = host::make<MovieClip>();
  host::display::Graphics& g = clip->graphics();
  g.beginFill(kGold);
  g.drawCircle(320, 360, 150);
  g.endFill();
  g.beginFill(kNight);
  g.drawCircle(320, 360, 128);
  g.endFill();
  const uint32_t gems[3] = {0xE84855, 0x3BB273, 0x4D9DE0};
  for (int i = 0; i < 3; ++i) {
    g.beginFill(gems[i]);
    g.drawCircle(250 + 70 * i, 360, 30);
    g.endFill();
  }
  return clip;
}

void paintBackground(MovieClip& clip) {
  clip.graphics().beginFill(kNight);
  clip.graphics().drawRect(0, 0, 640, 1136);
  clip.graphics().endFill();
}

}  // namespace

SplashScreenImg::SplashScreenImg() {
  paintBackground(*this);
  addChild(logo());
}

const host::ClassInfo& SplashScreenImg::staticClassInfo() {
  static const host::ClassInfo info("ui::SplashScreenImg", &MovieClip::staticClassInfo());
  return info;
}
const host::ClassInfo& SplashScreenImg::classInfo() const { return staticClassInfo(); }

SplashScreen::SplashScreen() {
  paintBackground(*this);
  auto logoMc = logo();
  logoMc->setName("_logoMc");
  addChild(logoMc);

  auto loadingBg = rect(kBarX - 4, kBarY - 4, kBarWidth + 8, kBarHeight + 8, 0x000000, 0.6);
  loadingBg->setName("_loadingBg");
  addChild(loadingBg);
  auto loadingBar = rect(kBarX, kBarY, kBarWidth, kBarHeight, kGold);
  loadingBar->setName("_loadingBar");
  addChild(loadingBar);
  // The mask's own content spans the bar from its left end, so its width is the part shown.
  auto maskMc = rect(0, 0, kBarWidth, kBarHeight, 0xFFFFFF);
  maskMc->setX(kBarX);
  maskMc->setY(kBarY);
  maskMc->setName("_maskMc");
  addChild(maskMc);
  loadingBar->setMask(maskMc);

  auto loadingTxtMc = host::make<Sprite>();
  loadingTxtMc->addChild(label("加载中…", kBarY - 60, 28, 0xFFFFFF));
  loadingTxtMc->setName("_loadingTxtMc");
  addChild(loadingTxtMc);

  auto startTip = host::make<MovieClip>();
  startTip->addChild(label("点击屏幕开始游戏", kBarY - 10, 36, kGold));
  startTip->setName("_startTip");
  addChild(startTip);

  auto loadingTxt = label("", kBarY + 60, 22, 0xFF6B6B);
  loadingTxt->setWordWrap(true);
  loadingTxt->setMultiline(true);
  loadingTxt->setWidth(600);
  loadingTxt->setX(20);
  loadingTxt->setName("loadingTxt");
  loadingTxt->setVisible(false);
  addChild(loadingTxt);
}

const host::ClassInfo& SplashScreen::staticClassInfo() {
  static const host::ClassInfo info("ui::SplashScreen", &MovieClip::staticClassInfo());
  return info;
}
const host::ClassInfo& SplashScreen::classInfo() const { return staticClassInfo(); }

}  // namespace ui
