// symbol_sheets: a contact sheet per symbol package of a generated assets folder, each symbol
// built by the package's own factory as the game builds it and drawn on the off-screen GPU, a
// clip once per label (or once per frame when it has no labels), each cell captioned with the
// symbol's name (and label or frame). For looking at the art, not for tests.
//
//   symbol_sheets <assets folder> <output folder>
//
// Writes <output folder>/<package>.png (…-2.png and on when a package fills more than one
// page) and prints one line per package; symbols that build nothing drawable are listed.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/display/BitmapData.h"
#include "host/display/GpuSurface.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/File.h"
#include "host/gpu/EglHeadless.h"
#include "host/runtime/RunLoop.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace {

namespace fs = std::filesystem;
using engine::display::DisplayObject;
using host::Ref;
using tovan::engine::sym::Sym;
using tovan::engine::sym::display::SymMovieClip;

constexpr int kColumns = 6;
constexpr int kCell = 200;    // the picture's square
constexpr int kCaption = 36;  // two lines under it
constexpr int kWidth = kColumns * kCell;
constexpr int kPageRows = 20;
constexpr int kPageHeight = kPageRows * (kCell + kCaption);

// One cell: a symbol, shown on a label or frame when it is a clip.
struct Entry {
  std::string symbol;
  std::string label;  // empty: not a clip
  int frame = -1;
};

// Every symbol of the package in the order of its kind tables, a clip once per label.
std::vector<Entry> entriesOf(Sym& sym) {
  std::vector<Entry> out;
  for (const std::string& kind : sym.symData()->keys()) {
    if (!Sym::isKind(kind)) continue;
    auto table = sym.symData()->get(kind).as<host::PlainObject>();
    if (!table) continue;
    for (const std::string& name : table->keys()) {
      Ref<SymMovieClip> clip = sym.hasMovieClip(name) ? sym.createMovieClip(name) : nullptr;
      if (!clip || clip->totalFrames() <= 1) {
        out.push_back({name, {}, -1});
      } else if (!clip->labels().empty()) {
        for (const std::string& label : clip->labels()) out.push_back({name, label, -1});
      } else {
        for (int f = 0; f < clip->totalFrames(); ++f) out.push_back({name, {}, f});
      }
    }
  }
  return out;
}

// The built symbol scaled down to fit its cell, centred, over a faint ground.
Ref<DisplayObject> cellOf(Sym& sym, const Entry& entry, std::string& problem) {
  Ref<DisplayObject> built;
  try {
    built = sym.createDisplayObject(entry.symbol);
  } catch (const host::Error& e) {
    problem = e.message();
    return nullptr;
  }
  if (!built) {
    problem = "not a display object";
    return nullptr;
  }
  if (auto* clip = dynamic_cast<SymMovieClip*>(built.get())) {
    if (!entry.label.empty())
      clip->gotoAndStop(host::Value(entry.label), true);
    else
      clip->gotoAndStop(host::Value(std::max(entry.frame, 0)), true);
  }
  auto cell = host::make<engine::display::Sprite>();
  auto ground = host::make<engine::display::Quad>(kCell - 4, kCell - 4, 0x404858);
  ground->setX(2);
  ground->setY(2);
  cell->addChild(ground);
  // Bounds in the cell's space, so an image's pivot counts as it does when drawn.
  cell->addChild(built);
  const host::geom::Rectangle b = built->getBounds(cell.get());
  if (b.width <= 0 || b.height <= 0) {
    problem = "draws nothing";
    built->removeFromParent(true);
  } else {
    const double s = std::min({1.0, (kCell - 12) / b.width, (kCell - 12) / b.height});
    built->setScaleX(built->scaleX() * s);
    built->setScaleY(built->scaleY() * s);
    built->setX((kCell - b.width * s) / 2 - b.x * s);
    built->setY((kCell - b.height * s) / 2 - b.y * s);
  }
  std::string caption = entry.symbol;
  if (!entry.label.empty()) caption += "\n" + entry.label;
  if (entry.frame >= 0) caption += "\nframe " + std::to_string(entry.frame);
  auto text =
      host::make<engine::text::TextField>(kCell, kCaption, caption, "Verdana", 13, 0xffffff);
  text->setY(kCell);
  cell->addChild(text);
  return cell;
}

class Sheets {
 public:
  Sheets() {
    host::runtime::RunLoop::setVirtualClock(true);
    surface = host::make<host::display::GpuSurface>();
    engine = host::make<engine::core::Engine>(
        surface, host::geom::Rectangle(0, 0, kWidth, kPageHeight), "standard");
    host::runtime::RunLoop::runFrame();  // the context arrives
    if (!engine->contextValid()) throw host::Error("no GPU context to draw with");
    engine->stage()->setStageWidth(kWidth);
    engine->stage()->setStageHeight(kPageHeight);
    engine->stage()->setColor(0x20242c);
    engine->start();
    root = host::make<engine::display::Sprite>();
    engine->stage()->addChild(root);
    Sym::init(root);
    manager = host::make<tovan::engine::sym::SymAssetManager>();
    support = host::make<engine::core::RenderSupport>();
  }
  ~Sheets() {
    manager->clearAll();
    support->dispose();
    engine->dispose();
  }

  // Loads every package folder as the screens do: one queue, each under its folder's name.
  std::vector<std::string> load(const fs::path& assets) {
    host::filesystem::ApplicationFolder::setPath(assets.parent_path());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(assets / "art_ios" / "1x"))
      if (e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::string base = assets.filename().string() + "/art_ios/1x/";
    for (const std::string& name : names)
      manager->enqueue(
          name,
          host::Array::of({host::Value(host::make<host::filesystem::File>(base + name + "/"))}));
    bool done = false;
    manager->loadQueue(host::Function([&done](double p) { done = done || p == 1; }));
    for (int f = 0; f < 3000 && !done; ++f) host::runtime::RunLoop::runFrame();
    if (!done) throw host::Error("the packages did not load");
    return names;
  }

  // Draws the package's sheet pages into `out`; returns the symbols that drew nothing.
  std::vector<std::string> draw(const std::string& package, const fs::path& out) {
    Ref<Sym> sym = manager->getSym(package);
    if (!sym) return {"(package did not load)"};
    const std::vector<Entry> entries = entriesOf(*sym);
    std::vector<std::string> problems;
    const size_t perPage = static_cast<size_t>(kColumns * kPageRows);
    for (size_t first = 0, page = 1; first < entries.size(); first += perPage, ++page) {
      const size_t count = std::min(perPage, entries.size() - first);
      for (size_t i = 0; i < count; ++i) {
        std::string problem;
        Ref<DisplayObject> cell = cellOf(*sym, entries[first + i], problem);
        if (!problem.empty()) {
          const Entry& e = entries[first + i];
          problems.push_back(e.symbol + (e.label.empty() ? "" : " " + e.label) +
                             (e.frame < 0 ? "" : " frame " + std::to_string(e.frame)) + ": " +
                             problem);
        }
        if (!cell) continue;
        cell->setX(static_cast<double>(i % kColumns) * kCell);
        cell->setY(static_cast<double>(i / kColumns) * (kCell + kCaption));
        root->addChild(cell);
      }
      const int rows = static_cast<int>((count + kColumns - 1) / kColumns);
      const int height = rows * (kCell + kCaption);
      support->nextFrame();
      support->setRenderTarget(nullptr);
      support->setProjectionMatrix(0, 0, kWidth, kPageHeight, kWidth, kPageHeight,
                                   &engine->stage()->cameraPosition());
      engine::core::RenderSupport::clear(engine->stage()->color(), 1.0);
      engine->stage()->render(*support, 1.0);
      support->finishQuadBatch();
      auto full = host::make<host::display::BitmapData>(kWidth, kPageHeight, false);
      engine->context()->drawToBitmapData(full);
      auto sheet = host::make<host::display::BitmapData>(kWidth, height, false);
      sheet->copyPixels(full, host::geom::Rectangle(0, 0, kWidth, height), host::geom::Point(0, 0));
      const std::string file =
          package + (page > 1 ? "-" + std::to_string(page) : std::string()) + ".png";
      sheet->savePng((out / file).string());
      root->removeChildren(0, -1, true);
    }
    return problems;
  }

 private:
  Ref<host::display::GpuSurface> surface;
  Ref<engine::core::Engine> engine;
  Ref<engine::display::Sprite> root;
  Ref<tovan::engine::sym::SymAssetManager> manager;
  Ref<engine::core::RenderSupport> support;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: symbol_sheets <assets folder> <output folder>\n");
    return 2;
  }
  const fs::path assets = fs::absolute(argv[1]), out = argv[2];
  if (!fs::is_directory(assets / "art_ios" / "1x")) {
    std::fprintf(stderr, "symbol_sheets: %s holds no art_ios/1x folder\n", argv[1]);
    return 2;
  }
  if (!host::gpu::EglHeadless::hasDevice()) {
    std::fprintf(stderr, "symbol_sheets: EGL lists no device to draw with\n");
    return 1;
  }
  try {
    fs::create_directories(out);
    Sheets sheets;
    for (const std::string& package : sheets.load(assets)) {
      const std::vector<std::string> problems = sheets.draw(package, out);
      std::printf("%s\n", package.c_str());
      for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
    }
  } catch (const host::Error& e) {
    std::fprintf(stderr, "symbol_sheets: %s\n", e.message().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "symbol_sheets: %s\n", e.what());
    return 1;
  }
  host::gpu::EglHeadless::shutdown();
  return 0;
}
