// The generated symbol packages loaded as the game loads them (every folder through the
// package manager on the GPU) and built by the package's own factory: every name the game
// looks up (content/art/names.txt) is found on the built objects with its kind, frames,
// labels and frame events; each action image is what a touch at its centre and corners hits;
// depths and bounds hold on the built objects; the meteor's "@hit" fires as it plays on the
// virtual clock; and a few built screens are compared with golden images.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "assetgen/ArtManifest.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "host/display/BitmapData.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/File.h"
#include "support/EngineOnGpu.h"
#include "support/Golden.h"
#include "tovan/ResetForTests.h"
#include "tovan/engine/display/Button.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymButton.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymScale9Image.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace {

namespace fs = std::filesystem;
using assetgen::ArtManifest;
using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using host::Ref;
using tovan::engine::sym::Sym;
using tovan::engine::sym::SymAssetManager;
using tovan::engine::sym::display::SymButton;
using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymMovieClip;
using tovan::engine::sym::display::SymScale9Image;
using tovan::engine::sym::display::SymSprite;

constexpr int kW = 320, kH = 568;  // the design drawn at half size

const ArtManifest& manifest() {
  static const ArtManifest m = ArtManifest::load(fs::path(HK_SOURCE_DIR) / "content/art/names.txt");
  return m;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1)
    out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

// Whether the built object is what a symbol or child of that kind builds.
bool isOfKind(const DisplayObject* o, const std::string& kind) {
  if (kind == "img") return dynamic_cast<const SymImage*>(o);
  if (kind == "text") return dynamic_cast<const engine::text::TextField*>(o);
  if (kind == "mc") return dynamic_cast<const SymMovieClip*>(o);
  if (kind == "btn") return dynamic_cast<const SymButton*>(o);
  if (kind == "s9") return dynamic_cast<const SymScale9Image*>(o);
  if (kind == "spr")
    return dynamic_cast<const SymSprite*>(o) && !dynamic_cast<const SymMovieClip*>(o);
  return false;
}

// The first object named `name` below `from`, its direct children before theirs; a clip on the
// way shows each of its frames in turn, and the frames that show the object stay shown.
DisplayObject* findBelow(DisplayObjectContainer& from, const std::string& name) {
  auto* clip = dynamic_cast<SymMovieClip*>(&from);
  const int frames = clip ? std::max(clip->totalFrames(), 1) : 1;
  for (int f = 0; f < frames; ++f) {
    if (clip && clip->totalFrames() > 0) clip->setCurrentFrame(f);
    for (int i = 0; i < from.numChildren(); ++i)
      if (from.getChildAt(i)->name() == name) return from.getChildAt(i).get();
    for (int i = 0; i < from.numChildren(); ++i)
      if (auto* c = dynamic_cast<DisplayObjectContainer*>(from.getChildAt(i).get()))
        if (DisplayObject* found = findBelow(*c, name)) return found;
  }
  return nullptr;
}

DisplayObject* findPath(DisplayObject& root, const std::string& path) {
  DisplayObject* at = &root;
  for (const std::string& step : split(path, '/')) {
    auto* container = dynamic_cast<DisplayObjectContainer*>(at);
    if (!container || !(at = findBelow(*container, step))) return nullptr;
  }
  return at;
}

// Levels between a built object and the symbol it belongs to, as the package data counts them:
// a button's own wrapping (the button over its content sprite over its skin) counts as one.
int depthBelow(const DisplayObject& object, const DisplayObject& root) {
  int depth = 0;
  for (const DisplayObject* o = &object; o && o != &root; o = o->parent()) {
    if (dynamic_cast<const tovan::engine::display::Button*>(o->parent())) depth -= 2;
    ++depth;
  }
  return depth;
}

class BuiltSymbols : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    if (HasFatalFailure()) return;
    startEngine("standard", kW, kH);
    if (HasFatalFailure()) return;
    engine->stage()->setStageWidth(640);
    engine->stage()->setStageHeight(1136);
    engine->stage()->setColor(0x3060A0);
    host::filesystem::ApplicationFolder::setPath(fs::path(HK_ASSETS_DIR).parent_path());
    tovan::resetForTests();
    engine->start();
    root = host::make<engine::display::Sprite>();
    engine->stage()->addChild(root);
    Sym::init(root);
    manager = host::make<SymAssetManager>();
    support = host::make<engine::core::RenderSupport>();
  }
  void TearDown() override {
    if (manager) manager->clearAll();
    manager = nullptr;
    if (support) support->dispose();
    support = nullptr;
    root = nullptr;
    tovan::resetForTests();
    host::filesystem::ApplicationFolder::setPath({});
    EngineOnGpuTest::TearDown();
  }

  // Loads the packages as the screens do: one queue, each folder under its own name.
  void load(const std::vector<std::string>& packages) {
    for (const std::string& name : packages)
      manager->enqueue(name, host::Array::of({host::Value(host::make<host::filesystem::File>(
                                 "assets/art_ios/1x/" + name + "/"))}));
    bool done = false;
    manager->loadQueue(host::Function([&done](double p) { done = done || p == 1; }));
    for (int f = 0; f < 900 && !done; ++f) host::runtime::RunLoop::runFrame();
    ASSERT_TRUE(done);
    for (const std::string& name : packages) ASSERT_NE(manager->getSym(name), nullptr) << name;
  }
  void loadAll() {
    std::vector<std::string> names;
    for (const auto& p : manifest().packages) names.push_back(p.name);
    load(names);
  }

  // Built by the package's factory from whichever kind table holds it.
  Ref<DisplayObject> build(const std::string& package, const std::string& symbol) {
    return manager->getSym(package)->createDisplayObject(symbol);
  }

  Ref<host::display::BitmapData> draw() { return drawDesign(*support, kW, kH); }

  Ref<engine::display::Sprite> root;
  Ref<SymAssetManager> manager;
  Ref<engine::core::RenderSupport> support;
};

// The rules of a clip: its frame count, labels, whether it plays once and its frame event,
// which fires as its frames are shown.
void expectClipRules(SymMovieClip& clip, const std::map<std::string, std::string>& rules) {
  if (rules.count("frames")) {
    EXPECT_EQ(std::to_string(clip.totalFrames()), rules.at("frames"));
  }
  if (rules.count("finite")) {
    EXPECT_FALSE(clip.loop());
  }
  if (rules.count("labels")) {
    for (const std::string& label : split(rules.at("labels"), ',')) {
      EXPECT_TRUE(clip.hasLabel(label)) << "label " << label;
    }
  }
  if (rules.count("event")) {
    int fired = 0;
    host::Function count([&fired] { ++fired; });
    clip.addEventListener(rules.at("event"), count);
    for (int f = 0; f < clip.totalFrames(); ++f) clip.setCurrentFrame(f);
    clip.removeEventListener(rules.at("event"), count);
    EXPECT_GT(fired, 0) << "event " << rules.at("event");
  }
  if (rules.count("clip-frames")) {
    for (int f = 0; f < clip.totalFrames(); ++f) {
      clip.setCurrentFrame(f);
      bool image = false;
      for (int i = 0; i < clip.numChildren(); ++i)
        image = image || dynamic_cast<SymImage*>(clip.getChildAt(i).get());
      EXPECT_TRUE(image) << "frame " << f << " shows no image";
    }
  }
}

// The built object's bounds in its own space, over every frame when it is a clip.
host::geom::Rectangle artBounds(DisplayObject& object) {
  auto* clip = dynamic_cast<SymMovieClip*>(&object);
  if (!clip || clip->totalFrames() == 0) return object.getBounds(&object);
  host::geom::Rectangle all;
  for (int f = 0; f < clip->totalFrames(); ++f) {
    clip->setCurrentFrame(f);
    host::geom::Rectangle b = clip->getBounds(clip);
    if (b.width > 0 && b.height > 0) all = all.isEmpty() ? b : all.union_(b);
  }
  return all;
}

TEST_F(BuiltSymbols, EveryListedSymbolBuildsWithEachChildLabelAndEvent) {
  loadAll();
  if (HasFatalFailure()) return;
  for (const auto& pm : manifest().packages) {
    for (const auto& sm : pm.symbols) {
      SCOPED_TRACE(pm.name + " " + sm.name);
      Ref<DisplayObject> built = build(pm.name, sm.name);
      ASSERT_NE(built, nullptr);
      EXPECT_TRUE(isOfKind(built.get(), sm.kind));
      if (auto* clip = dynamic_cast<SymMovieClip*>(built.get())) expectClipRules(*clip, sm.rules);

      // Drawn above the origin, inside a box, no taller than a row.
      const host::geom::Rectangle art = artBounds(*built);
      if (sm.rules.count("above")) {
        EXPECT_LE(art.bottom(), 0.01);
      }
      if (sm.rules.count("within")) {
        auto v = split(sm.rules.at("within"), ',');
        EXPECT_GE(art.left(), std::stod(v[0]) - 0.01);
        EXPECT_GE(art.top(), std::stod(v[1]) - 0.01);
        EXPECT_LE(art.right(), std::stod(v[2]) + 0.01);
        EXPECT_LE(art.bottom(), std::stod(v[3]) + 0.01);
      }
      if (sm.rules.count("height<=")) {
        EXPECT_LE(art.height, std::stod(sm.rules.at("height<=")) + 0.01);
      }

      for (const auto& cm : sm.children) {
        SCOPED_TRACE(cm.path);
        DisplayObject* child = findPath(*built, cm.path);
        if (cm.absent) {
          EXPECT_EQ(child, nullptr);
          continue;
        }
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(isOfKind(child, cm.kind));
        if (auto* clip = dynamic_cast<SymMovieClip*>(child)) expectClipRules(*clip, cm.rules);
        if (cm.rules.count("depth")) {
          EXPECT_EQ(std::to_string(depthBelow(*child, *built)), cm.rules.at("depth"));
        }
        if (cm.rules.count("ancestor")) {
          auto v = split(cm.rules.at("ancestor"), ':');
          const DisplayObject* up = child;
          for (int k = std::stoi(v[0]); k > 0 && up; --k) up = up->parent();
          ASSERT_NE(up, nullptr);
          EXPECT_EQ(up->name(), v[1]);
        }
      }
      built->dispose();
    }
  }
}

TEST_F(BuiltSymbols, ATouchAtTheCentreAndCornersOfEachActionImageHitsThatImage) {
  loadAll();
  if (HasFatalFailure()) return;
  int actions = 0;
  for (const auto& pm : manifest().packages) {
    for (const auto& sm : pm.symbols) {
      Ref<DisplayObject> built;
      for (const auto& cm : sm.children) {
        if (!cm.rules.count("action")) continue;
        SCOPED_TRACE(pm.name + " " + sm.name + " " + cm.path);
        if (!built) built = build(pm.name, sm.name);
        ASSERT_NE(built, nullptr);
        DisplayObject* image = findPath(*built, cm.path);
        ASSERT_NE(image, nullptr);
        ++actions;
        const host::geom::Rectangle own = image->getBounds(image);
        const host::geom::Matrix toRoot = image->getTransformationMatrix(built.get());
        const double in = 1;  // a point inside each edge
        for (auto [x, y] : {std::pair{own.x + own.width / 2, own.y + own.height / 2},
                            std::pair{own.left() + in, own.top() + in},
                            std::pair{own.right() - in, own.top() + in},
                            std::pair{own.left() + in, own.bottom() - in},
                            std::pair{own.right() - in, own.bottom() - in}}) {
          Ref<DisplayObject> hit = built->hitTest(toRoot.transformPoint({x, y}));
          EXPECT_EQ(hit.get(), image) << "at " << x << "," << y << " of the image hits '"
                                      << (hit ? hit->name() : std::string("nothing")) << "'";
        }
      }
      if (built) built->dispose();
    }
  }
  EXPECT_GT(actions, 40);
}

TEST_F(BuiltSymbols, TheMeteorHitsThreeTimesAsItPlaysOnceOnTheVirtualClock) {
  load({"effect"});
  if (HasFatalFailure()) return;
  Ref<SymMovieClip> meteor = manager->createMovieClip("mc_big_effect1");
  ASSERT_NE(meteor, nullptr);
  manager->getSym("effect")->setFps(8);
  meteor->setScaleX(2.5);
  meteor->setScaleY(2.5);
  meteor->setX(320);
  meteor->setY(276);
  root->addChild(meteor);
  std::vector<int> hits;
  int completes = 0;
  meteor->addEventListener("@hit", host::Function([&] { hits.push_back(meteor->currentFrame()); }));
  meteor->addEventListener(engine::events::Event::COMPLETE,
                           host::Function([&completes] { ++completes; }));
  meteor->gotoAndPlay(0);
  // 8 frames a second on a 30 fps clock: two seconds and a little more.
  for (int f = 0; f < 75; ++f) host::runtime::RunLoop::runFrame();
  EXPECT_EQ(hits, (std::vector<int>{5, 10, 14}));
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(meteor->isPlay());
  // Scaled as the battle shows it, its frames together cover the field above the fences.
  host::geom::Rectangle field;
  for (int f = 0; f < meteor->totalFrames(); ++f) {
    meteor->gotoAndStop(f);
    host::geom::Rectangle b = meteor->getBounds(engine->stage());
    if (!b.isEmpty()) field = field.isEmpty() ? b : field.union_(b);
  }
  EXPECT_LE(field.left(), 20);
  EXPECT_GE(field.right(), 620);
  EXPECT_LE(field.top(), 20);
  EXPECT_GE(field.bottom(), 530);
  meteor->removeFromParent(true);
}

// The glyph images of a level or chapter number in Chinese numerals: 15 is ten five, 20 two
// ten, 105 one hundred zero five, 110 one hundred one ten.
std::vector<std::string> numeralGlyphs(int n) {
  static const char* const glyph[] = {"img_one",  "img_two", "img_three",   "img_four",
                                      "img_five", "img_six", "img_seven",   "img_eight",
                                      "img_nine", "img_ten", "img_hundred", "img_zero"};
  std::vector<std::string> out;
  const int a = n / 100, b = n / 10 % 10, c = n % 10;
  if (a) {
    out = {glyph[a - 1], glyph[10]};
    if (b) {
      out.insert(out.end(), {glyph[b - 1], glyph[9]});
    } else if (c) {
      out.push_back(glyph[11]);
    }
  } else if (b) {
    if (b != 1) out.push_back(glyph[b - 1]);
    out.push_back(glyph[9]);
  }
  if (c) out.push_back(glyph[c - 1]);
  return out;
}

class BuiltScreens : public BuiltSymbols {
 protected:
  // "第", the numerals from 5 points after it at y 6, then the closing glyph 5 points on.
  Ref<engine::display::Sprite> title(const std::string& package, int n, const std::string& last) {
    auto sprite = host::make<engine::display::Sprite>();
    Ref<SymImage> di = manager->getSym(package)->createImage("img_di");
    sprite->addChild(di);
    double x = di->x() + di->width() + 5;
    for (const std::string& name : numeralGlyphs(n)) {
      Ref<SymImage> digit = manager->getSym(package)->createImage(name);
      digit->setX(x);
      digit->setY(6);
      sprite->addChild(digit);
      x += digit->width();
    }
    Ref<SymImage> end = manager->getSym(package)->createImage(last);
    end->setX(x + 5);
    sprite->addChild(end);
    return sprite;
  }
};

TEST(Numerals, ReadAsTheTitlesSayThem) {
  const std::pair<int, std::vector<std::string>> cases[] = {
      {7, {"img_seven"}},
      {10, {"img_ten"}},
      {15, {"img_ten", "img_five"}},
      {20, {"img_two", "img_ten"}},
      {100, {"img_one", "img_hundred"}},
      {105, {"img_one", "img_hundred", "img_zero", "img_five"}},
      {110, {"img_one", "img_hundred", "img_one", "img_ten"}},
  };
  for (const auto& [n, glyphs] : cases) EXPECT_EQ(numeralGlyphs(n), glyphs) << n;
}

TEST_F(BuiltScreens, TitlesOfALevelAndAChapter) {
  load({"result", "newChapterPopup"});
  if (HasFatalFailure()) return;
  const std::tuple<const char*, int, const char*, double> titles[] = {
      {"result", 15, "img_guan", 200},
      {"result", 105, "img_guan", 420},
      {"newChapterPopup", 7, "img_zhang", 640}};
  for (const auto& [package, n, last, y] : titles) {
    Ref<engine::display::Sprite> t = title(package, n, last);
    t->setX((640 - t->width()) / 2);
    t->setY(y);
    root->addChild(t);
  }
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "assetgen", "titles", 6));
}

TEST_F(BuiltScreens, TheWinPopupOverTheDim) {
  load({"result"});
  if (HasFatalFailure()) return;
  auto dim = host::make<engine::display::Quad>(640, 1136, 0x000000);
  dim->setAlpha(0.5);
  root->addChild(dim);
  Ref<SymSprite> popup = manager->createSprite("spr_result_popup_win");
  ASSERT_NE(popup, nullptr);
  popup->getMovie("_starMc")->gotoAndStop(3);
  Ref<engine::display::Sprite> t = title("result", 15, "img_guan");
  t->setX((popup->width() - t->width()) / 2);
  t->setY(182);
  popup->addChild(t);
  // Placed as the game places it: lifted 100, then centred by half its size.
  popup->setX((640 - popup->width()) / 2);
  popup->setY((1136 - popup->height()) / 2 - 100);
  root->addChild(popup);
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "assetgen", "win_popup", 6));
}

TEST_F(BuiltScreens, TheChapterBarAtTheFootOfTheMap) {
  load({"chapterView"});
  if (HasFatalFailure()) return;
  Ref<SymSprite> bar = manager->createSprite("spr_chapter_bar");
  ASSERT_NE(bar, nullptr);
  bar->getTextField("_starNumTxt")->setText("32");
  bar->getMovie("_boxMc1")->gotoAndStop("down");
  bar->getMovie("_boxMc2")->gotoAndStop("normal");
  bar->getMovie("_boxMc3")->gotoAndStop("disable");
  Ref<SymImage> name = manager->createImage("img_chapter3Name");
  name->setX(50);
  name->setY(-82);
  bar->addChild(name);
  bar->setY(1136);
  root->addChild(bar);
  EXPECT_TRUE(testsupport::matchesGolden(*draw(), "assetgen", "chapter_bar", 6));
}

}  // namespace
