// The package manager loading package folders written by the asset generator's package writer
// from the application folder, on the virtual clock.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SymFixture.h"
#include "assetgen/OutputFolder.h"
#include "host/core/Trace.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/File.h"
#include "support/TempFolder.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace symtest {
namespace {

namespace fs = std::filesystem;
using host::Value;
using tovan::engine::sym::SymAssetManager;

// Makes a solid square. The channels are cairo's 0 to 1 range, so (0, 1, 0) is pure green, and
// painting without a clip fills the whole surface.
assetgen::Image square(int size, double r, double g, double b) {
  assetgen::Image image(size, size);
  cairo_set_source_rgb(image.cr(), r, g, b);
  cairo_paint(image.cr());
  return image;
}

// SetUp writes package folders into a temporary application folder and only then makes the
// manager. The tests queue those folders by name, and loadAll() steps frames until the manager
// reports that loading has ended.
class SymAssetManagerTest : public SymTest {
 protected:
  void SetUp() override {
    SymTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before this one goes on.
    if (HasFatalFailure()) return;
    app = fs::path(folder.path()) / "app";
    {
      assetgen::OutputFolder out(app / "assets");
      // Both packages have the same shape but their own symbol names, so a lookup through the
      // manager shows which package answered. The image has its pivot at (1, 2).
      for (const char* pkg : {"one", "two"}) {
        nlohmann::ordered_json doc = assetgen::emptySymbolData();
        const std::string image = std::string("img_") + pkg;
        doc["img"][image] = {1, 2};
        // A sprite is a list of child records, so the single record is wrapped in an outer array:
        // one child "pic" at (3, 4).
        doc["spr"][std::string("spr_") + pkg] = nlohmann::ordered_json::array(
            {{image, "img", 3, 4, 1, 1, 0, 0, 1, "pic", nullptr, "normal"}});
        assetgen::writeSymbolPackage(out, pkg, pkg, doc, {{image, square(8, 0, 1, 0)}});
      }
      // A folder whose data file is not a package.
      out.write("broken/broken.dat", std::string_view("not zlib at all"));
      // The folder is "other" but the package is "unused", and the atlas file takes the package's
      // name: assets/other/unused_atlas0.png.
      assetgen::writeSymbolPackage(out, "other", "unused", assetgen::emptySymbolData(),
                                   {{"plain", square(4, 1, 1, 1)}});
      out.commit();
    }
    // Must come before any load, because the tests name their files relative to the application
    // folder.
    host::filesystem::ApplicationFolder::setPath(app);
    manager = host::make<SymAssetManager>();
  }
  // The manager is null when SetUp stopped early. Resetting the path keeps later tests from
  // looking in a folder that goes away with this fixture.
  void TearDown() override {
    if (manager) manager->clearAll();
    manager = nullptr;
    host::filesystem::ApplicationFolder::setPath({});
    SymTest::TearDown();
  }

  static Ref<host::Array> folderOf(const char* name) {
    return host::Array::of(
        {Value(host::make<host::filesystem::File>(std::string("assets/") + name))});
  }
  // Runs the queue to its end and returns each progress value in order. The cap of 300 rounds
  // turns a load that never finishes into a failed expectation instead of a hang.
  std::vector<double> loadAll() {
    std::vector<double> progress;
    manager->loadQueue(host::Function([&progress](double p) { progress.push_back(p); }));
    for (int f = 0; f < 300 && manager->isLoading(); ++f) frames();
    return progress;
  }

  testsupport::TempFolder folder;
  fs::path app;
  Ref<SymAssetManager> manager;
};

// Four entries are queued, three packages and the loose assets, so each finished entry adds a
// quarter. The broken package counts as finished too, otherwise the progress could not reach 1.
TEST_F(SymAssetManagerTest, LoadsPackagesInTurnWithOneProgress) {
  manager->enqueue("one", folderOf("one"));
  manager->enqueue("broken", folderOf("broken"));
  // The third argument is the package's frame rate, read back below through fps().
  manager->enqueue("two", folderOf("two"), 30);
  Value plain(std::string("assets/other/unused_atlas0.png"));
  manager->enqueueOtherAssets(std::span<const Value>(&plain, 1));
  host::TraceCapture traces;
  std::vector<double> progress = loadAll();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1) << "1 comes once";
  EXPECT_EQ(progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Quarters are exact in binary floating point, so searching for equal values is sound.
  for (double done : {0.25, 0.5, 0.75}) {
    EXPECT_NE(std::find(progress.begin(), progress.end(), done), progress.end()) << done;
  }
  EXPECT_FALSE(manager->isLoading());
  EXPECT_EQ(manager->symNames(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(manager->getSym("two")->fps(), 30);
  EXPECT_EQ(manager->getSym("broken"), nullptr);
  // The loose assets are loaded under an internal tag, which must not show up as a package.
  EXPECT_EQ(manager->getSym(SymAssetManager::______otherAssetsTag), nullptr);
  ASSERT_EQ(traces.lines().size(), 1u);
  // rfind with position 0 matches only at the start, so the line may carry more detail after this
  // prefix.
  EXPECT_EQ(traces.lines()[0].rfind("SymAssetManager: broken not loaded: Symbol package: not a "
                                    "zlib stream",
                                    0),
            0u)
      << traces.lines()[0];
  // A loose texture is named after its file, without folder or extension.
  EXPECT_NE(manager->otherAssets()->getTexture("unused_atlas0"), nullptr);

  auto sprite = manager->createSprite("spr_two");
  ASSERT_NE(sprite, nullptr);
  // 8 is the size of the square that was packed, so the texture is the image's own region.
  EXPECT_EQ(sprite->getImage("pic")->texture()->width(), 8);
  EXPECT_EQ(manager->createImage("img_one")->pivotY(), 2);
  EXPECT_EQ(manager->createSprite("spr_none"), nullptr);

  // A loaded name is refused.
  manager->setVerbose(true);
  // The line about the broken package is still captured and would spoil the exact comparison
  // below.
  traces.clear();
  manager->enqueue("one", folderOf("one"));
  EXPECT_EQ(traces.lines(), std::vector<std::string>{"SymAssetManager:Sym已经存在"});
}

// Covers the two refusals: a name that is already queued, and any change to the queue while a load
// is running.
TEST_F(SymAssetManagerTest, RefusesDuplicatesAndCallsWhileLoading) {
  manager->setVerbose(true);
  host::TraceCapture traces;
  manager->enqueue("one", folderOf("one"));
  manager->enqueue("one", folderOf("one"));
  EXPECT_EQ(traces.lines().back(), "SymAssetManager:加载队列中已经有：one,跳过!");
  int ones = 0;
  // The comparison adds 1 only for a progress of exactly 1, so the counter tells how often
  // completion was reported.
  manager->loadQueue(host::Function([&ones](double p) { ones += p == 1.0; }));
  EXPECT_TRUE(manager->isLoading());
  // Refused because a load is running, which is why only "one" is listed at the end.
  manager->enqueue("two", folderOf("two"));
  manager->loadQueue(host::Function([](double) { ADD_FAILURE() << "refused while loading"; }));
  EXPECT_EQ(traces.lines().back(), "SymAssetManager:正在加载中。请稍后再试");
  for (int f = 0; f < 300 && manager->isLoading(); ++f) frames();
  EXPECT_EQ(ones, 1);
  EXPECT_EQ(manager->symNames(), std::vector<std::string>{"one"});

  traces.clear();
  std::vector<double> empty;
  // With an empty queue the callback runs inside loadQueue(), so no frame has to pass before the
  // check.
  manager->loadQueue(host::Function([&empty](double p) { empty.push_back(p); }));
  EXPECT_EQ(empty, std::vector<double>{1.0}) << "nothing queued: 1 at once";
  EXPECT_EQ(traces.lines(), std::vector<std::string>{"SymAssetManager:没有需要加载的Sym"});
}

TEST_F(SymAssetManagerTest, RemovesAndClearsPackages) {
  manager->enqueue("one", folderOf("one"));
  manager->enqueue("two", folderOf("two"));
  loadAll();
  auto one = manager->getSym("one");
  auto names = manager->symNames();
  names.clear();
  EXPECT_EQ(manager->symNames().size(), 2u) << "symNames is a copy";
  // Removing only takes the package out of the manager and does not dispose it, unlike clearSym()
  // below.
  manager->removeSym("one");
  EXPECT_EQ(manager->getSym("one"), nullptr);
  EXPECT_NE(one->createImage("img_one"), nullptr) << "kept usable by whoever holds it";
  // The name "two" is still taken, so the call returns false. The same package is accepted under a
  // free name.
  EXPECT_FALSE(manager->addSym("two", one));
  EXPECT_TRUE(manager->addSym("again", one));
  auto two = manager->getSym("two");
  // Disposes the packages as well as forgetting them, so even the reference held here sees a
  // package without its update manager.
  manager->clearSym();
  EXPECT_TRUE(manager->symNames().empty());
  EXPECT_EQ(two->symUpdateManager(), nullptr) << "disposed";
  manager->enqueue("two", folderOf("two"));
  loadAll();
  EXPECT_NE(manager->getSym("two"), nullptr) << "a removed name can be queued again";
}

}  // namespace
}  // namespace symtest
