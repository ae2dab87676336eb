#include "ui/SplashScreen.h"

#include <sstream>
#include <string>
#include <vector>

#include "Assets.h"
#include "host/core/ClassInfo.h"
#include "host/core/Trace.h"
#include "host/display/Bitmap.h"
#include "host/display/BitmapData.h"
#include "host/display/LoaderDecoding.h"
#include "host/display/Sprite.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/WholeFile.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"

namespace ui {

namespace {

using host::display::MovieClip;
using host::display::Sprite;

constexpr const char* kFolder = "assets/splash/";

// The bytes of a file of the splash folder; empty when it cannot be read.
std::vector<uint8_t> readSplashFile(const std::string& file) {
  std::optional<std::filesystem::path> path =
      host::filesystem::ApplicationFolder::resolve(std::string(kFolder) + file);
  if (!path) return {};
  return host::filesystem::readWholeFile(*path).value_or(std::vector<uint8_t>{});
}

// A picture of the splash folder, or null (traced) when it is missing or does not decode: the
// loading screen then goes on without it.
host::Ref<host::display::Bitmap> picture(const std::string& file) {
  std::vector<uint8_t> bytes = readSplashFile(file);
  host::display::DecodedImage image = host::display::decodeImage(bytes);
  if (bytes.empty() || !image.ok()) {
    std::string line = "SplashScreen: no picture ";
    line.append(kFolder).append(file);
    if (!bytes.empty()) line.append(" (").append(image.error).append(")");
    host::traceLine(line);
    return nullptr;
  }
  auto data = host::make<host::display::BitmapData>(image.width, image.height, true, 0);
  std::copy(image.argb.begin(), image.argb.end(), data->pixels().begin());
  return host::make<host::display::Bitmap>(data);
}

// The ground of a screen: its picture, or the night colour over the design when it is missing.
void addGround(MovieClip& clip, const std::string& file) {
  if (host::Ref<host::display::Bitmap> ground = picture(file)) {
    clip.addChild(ground);
  } else {
    clip.graphics().beginFill(0x1B2440);
    clip.graphics().drawRect(0, 0, 640, 1136);
    clip.graphics().endFill();
  }
}

struct Layer {
  std::string name, file;
  double x = 0, y = 0;
};

// "splash/layout.txt": one layer a line, "<name> <file> <x> <y>", in drawing order.
std::vector<Layer> readLayout() {
  std::vector<uint8_t> bytes = readSplashFile("layout.txt");
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::vector<Layer> layers;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    Layer layer;
    if (words >> layer.name >> layer.file >> layer.x >> layer.y) {
      layers.push_back(layer);
    } else if (line.find_first_not_of(" \t\r") != std::string::npos) {
      host::traceLine("SplashScreen: layout line not understood: " + line);
    }
  }
  if (bytes.empty())
    host::traceLine(std::string("SplashScreen: no ").append(kFolder).append("layout.txt"));
  return layers;
}

host::Ref<host::text::TextField> messageField() {
  auto field = host::make<host::text::TextField>();
  field->setDefaultTextFormat(host::make<host::text::TextFormat>(Assets::FONT_NAME, 22, 0xFF6B6B));
  field->setWidth(600);
  field->setAutoSize("center");
  field->setWordWrap(true);
  field->setMultiline(true);
  field->setSelectable(false);
  field->setX(20);
  field->setY(SplashScreen::kBarY + 60);
  return field;
}

}  // namespace

SplashScreenImg::SplashScreenImg() { addGround(*this, "SplashScreenImg.png"); }

const host::ClassInfo& SplashScreenImg::staticClassInfo() {
  static const host::ClassInfo info("ui::SplashScreenImg", &MovieClip::staticClassInfo());
  return info;
}
const host::ClassInfo& SplashScreenImg::classInfo() const { return staticClassInfo(); }

SplashScreen::SplashScreen() {
  addGround(*this, "SplashScreen.png");
  for (const Layer& layer : readLayout()) {
    auto clip = host::make<MovieClip>();
    clip->setName(layer.name);
    clip->setX(layer.x);
    clip->setY(layer.y);
    if (host::Ref<host::display::Bitmap> bitmap = picture(layer.file)) clip->addChild(bitmap);
    addChild(clip);
    if (layer.name == "_loadingBar") {
      // The mask's own content spans the bar from its left end, so its width is the part shown.
      auto maskMc = host::make<Sprite>();
      maskMc->graphics().beginFill(0xFFFFFF);
      maskMc->graphics().drawRect(0, 0, kBarWidth, kBarHeight);
      maskMc->graphics().endFill();
      maskMc->setX(kBarX);
      maskMc->setY(kBarY);
      maskMc->setName("_maskMc");
      addChild(maskMc);
      clip->setMask(maskMc);
    }
  }
  auto loadingTxt = messageField();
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
