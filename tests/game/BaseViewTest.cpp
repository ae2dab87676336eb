// Views loading their packages through the package cache under the loading overlay, on the
// virtual clock, from the packages the build generates.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/BaseView.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "host/core/Array.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/File.h"
#include "host/runtime/RunLoop.h"
#include "support/EngineOnGpu.h"
#include "tovan/ResetForTests.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace {

using com::quillmoth::manager::LoadingMgr;
using com::quillmoth::ui::BaseLoaderCache;
using com::quillmoth::ui::BaseView;
using engine::display::Sprite;
using host::Ref;
using tovan::engine::sym::Sym;

// A view of one package that builds its sprite when the package is there.
class PackageView : public BaseView {
 public:
  // The package name serves twice, as the cache key and as the one package to load, so views
  // opened on the same name share a manager. Nothing loads here; open() must follow.
  PackageView(std::string package, std::string symbol)
      : _package(std::move(package)), _symbol(std::move(symbol)) {}
  void open() { setAssetsScource(_package, {_package}); }
  // Counts its calls instead of setting a flag, so a test can tell a second call from the first.
  // The overlay is sampled here because by the time a test's wait returns it may already be gone.
  void assetsLoaded() override {
    ++loadedCalls;
    overlayWhenLoaded = LoadingMgr::background && LoadingMgr::background->parent();
    // A manager answers null for a package it does not hold; the view then stays childless, which
    // numChildren() shows as 0.
    if (auto sym = symAssetManager()->getSym(_package)) addChild(sym->createSprite(_symbol));
  }
  int loadedCalls = 0;
  bool overlayWhenLoaded = false;

 private:
  std::string _package, _symbol;
};

// Takes the cached manager of another view's package without loading, as the shortage popup
// takes the shop's.
class Borrower : public BaseView {
 public:
  // The package must already be loaded, because the answer of getSym is used without a check.
  // Setting _symAssetManager directly goes round setAssetsScource, so this view starts no load and
  // must free nothing when it is disposed.
  Borrower() {
    _symAssetManager = BaseLoaderCache::getLoader("shopPanel");
    addChild(_symAssetManager->getSym("shopPanel")->createSprite("spr_caiyuBuzu"));
  }
};

// Gives each test a started engine with one layer shared by Sym, the loading overlay and the
// popups. Loads advance only while frames run, so a test opens a view, pumps frames through
// runUntil and then looks at the result.
class BaseViewTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    // The folder above the assets directory is set, because the battle test names its file from
    // there, as "assets/art_ios/1x/effect/".
    host::filesystem::ApplicationFolder::setPath(
        std::filesystem::path(HK_ASSETS_DIR).parent_path());
    tovan::resetForTests();
    engine->start();
    // The layer has to exist and stand on the stage before the three init calls below, which are
    // all handed this same one.
    layer = host::make<Sprite>();
    engine->stage()->addChild(layer);
    Sym::init(layer);
    LoadingMgr::init(layer);
    com::quillmoth::manager::PopupMgr::init(layer);
  }
  // The static managers are reset while the engine still runs; the layer and the engine go after
  // them. One test also calls this by hand between its cases, so it must leave things ready for
  // another SetUp.
  void TearDown() override {
    com::quillmoth::resetForTests();
    tovan::resetForTests();
    layer = nullptr;
    host::filesystem::ApplicationFolder::setPath({});
    EngineOnGpuTest::TearDown();
  }
  // Tests the condition before each frame, so one that already holds costs no frame, and once more
  // after the last, so a change made by that frame still counts. With a condition that is always
  // false it simply runs maxFrames frames.
  static bool runUntil(const std::function<bool()>& done, int maxFrames = 300) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      host::runtime::RunLoop::runFrame();
    }
    return done();
  }
  // The background may exist without being shown; what counts is that it has a parent.
  static bool overlayUp() { return LoadingMgr::background && LoadingMgr::background->parent(); }
  static Ref<PackageView> taskView() { return host::make<PackageView>("task", "spr_task"); }

  Ref<Sprite> layer;
};

TEST_F(BaseViewTest, LoadsUnderTheOverlayThenBuildsItselfOnce) {
  Ref<PackageView> view = taskView();
  EXPECT_EQ(view->symAssetManager(), nullptr);
  view->open();
  EXPECT_TRUE(overlayUp());
  // open() must return before the package is ready: the overlay is up at once, and assetsLoaded
  // comes only from a later frame.
  EXPECT_EQ(view->loadedCalls, 0);
  ASSERT_TRUE(runUntil([&] { return view->loadedCalls > 0; }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(LoadingMgr::showCount(), 0);
  EXPECT_EQ(view->numChildren(), 1);
  EXPECT_EQ(view->symAssetManager(), BaseLoaderCache::getLoader("task"));
  // Thirty idle frames give a wrongly repeated callback time to arrive before the count is read
  // again.
  runUntil([] { return false; }, 30);
  EXPECT_EQ(view->loadedCalls, 1);
  view->dispose();
}

TEST_F(BaseViewTest, TheOverlayStaysUntilTheLastOfTwoLoadsEnds) {
  Ref<PackageView> task = taskView();
  auto shop = host::make<PackageView>("shopPanel", "spr_caiyuBuzu");
  task->open();
  shop->open();
  ASSERT_TRUE(runUntil([&] { return task->loadedCalls + shop->loadedCalls == 2; }));
  // The first ready still had the other's load under the overlay; the last took it away.
  EXPECT_NE(task->overlayWhenLoaded, shop->overlayWhenLoaded);
  EXPECT_FALSE(overlayUp());
  // The battle's hide on entering the stage finds nothing shown: the next load still covers.
  LoadingMgr::hide();
  // The count stops at 0. Had it fallen to -1, the single load that follows would only bring it
  // back to 0.
  EXPECT_EQ(LoadingMgr::showCount(), 0);
  auto again = host::make<PackageView>("setting", "spr_setting_panel");
  again->open();
  EXPECT_TRUE(overlayUp());
  task->dispose();
  shop->dispose();
  again->dispose();
}

TEST_F(BaseViewTest, AViewDisposedMidLoadNeverBuildsAndLeavesNothingLoaded) {
  Ref<PackageView> view = taskView();
  view->open();
  // The test's own reference keeps the manager readable after the view that asked for it is gone.
  Ref<tovan::engine::sym::SymAssetManager> manager = view->symAssetManager();
  host::runtime::RunLoop::runFrame();
  view->dispose();
  EXPECT_FALSE(overlayUp());
  // Disposing the view takes the overlay away at once, but the load may still be running and is
  // waited out here; what it brings in must be dropped when it ends.
  ASSERT_TRUE(runUntil([&] { return !manager->isLoading(); }));
  runUntil([] { return false; }, 10);
  EXPECT_EQ(view->loadedCalls, 0);
  EXPECT_EQ(manager->getSym("task"), nullptr) << "the load that ended after its view is freed";
  EXPECT_EQ(BaseLoaderCache::shares("task"), 0);
}

// A view its caller makes and forgets, held by its own load: it lives until its load has ended
// and assetsLoaded returned, then only as long as whoever it joined holds it; disposed mid-load,
// it goes at once and never builds.
class ForgottenView : public BaseView {
 public:
  // The counter is shared because the test reads it after the view has died. The layer is a bare
  // pointer, so it must outlive the view.
  ForgottenView(std::shared_ptr<int> built, bool joinLayer, Sprite* layer)
      : _built(std::move(built)), _joinLayer(joinLayer), _layer(layer) {
    setAssetsScource("task", {"task"});
    holdWhileLoading();
  }
  void assetsLoaded() override {
    ++*_built;
    // Joining the layer gives the view a new holder before the load's own hold ends; without it
    // nothing keeps the view after this call.
    if (_joinLayer) _layer->addChild(Ref<BaseView>(this));
  }

 private:
  std::shared_ptr<int> _built;
  bool _joinLayer;
  Sprite* _layer;
};

TEST_F(BaseViewTest, AForgottenViewLivesThroughItsLoadAndThenAsItsHolderSays) {
  struct Case {
    const char* what;
    bool joinLayer, disposeMidLoad;
    int built;
    bool aliveAfterLoad;
  } cases[] = {
      {"joins the layer when built", true, false, 1, true},
      {"joins nothing", false, false, 1, false},
      {"disposed mid-load", true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a fresh engine and an empty cache, so "task" really loads again. The first
    // pass tears down what the framework set up, and the last case's state is left to the
    // framework's own TearDown.
    TearDown();
    SetUp();
    auto built = std::make_shared<int>(0);
    // The reference returned by make ends with this statement and the test keeps only a weak one,
    // so from here on nothing but the load's hold keeps the view alive.
    host::Weak<BaseView> view(host::make<ForgottenView>(built, c.joinLayer, layer.get()).get());
    ASSERT_TRUE(view.lock()) << "held while its load runs";
    host::runtime::RunLoop::runFrame();
    if (c.disposeMidLoad) {
      // Confirms that one frame was not enough to finish the load; otherwise the disposal would
      // not fall in the middle of it.
      ASSERT_EQ(*built, 0);
      view.lock()->dispose();
      EXPECT_FALSE(view.lock());
    }
    // Stops on the build or on the view's death, since a view disposed mid-load never raises the
    // counter.
    runUntil([&] { return *built > 0 || !view.lock(); });
    runUntil([] { return false; }, 30);
    EXPECT_EQ(*built, c.built);
    EXPECT_EQ(static_cast<bool>(view.lock()), c.aliveAfterLoad);
    // The strong reference lives only as long as this if statement, so the check after it sees
    // whether removal let go of the last holder.
    if (Ref<BaseView> shown = view.lock()) shown->removeFromParent(true);
    EXPECT_FALSE(view.lock());
  }
}

TEST_F(BaseViewTest, APopupOpenedAgainAfterItsCloseLoadsAgainThroughTheSameManager) {
  Ref<PackageView> first = taskView();
  first->open();
  ASSERT_TRUE(runUntil([&] { return first->loadedCalls == 1; }));
  Ref<tovan::engine::sym::SymAssetManager> manager = first->symAssetManager();
  first->dispose();
  // Closing the only view of the package empties the manager, yet the manager object stays in the
  // cache: the second view gets the same one and has to load into it again.
  EXPECT_EQ(manager->getSym("task"), nullptr);
  Ref<PackageView> second = taskView();
  second->open();
  ASSERT_TRUE(runUntil([&] { return second->loadedCalls == 1; }));
  EXPECT_EQ(second->symAssetManager(), manager);
  EXPECT_NE(manager->getSym("task"), nullptr);
  EXPECT_EQ(second->numChildren(), 1);
  second->dispose();
}

TEST_F(BaseViewTest, TwoViewsOfOnePackageBothBecomeReadyAndTheLastClosingClears) {
  Ref<PackageView> a = taskView();
  Ref<PackageView> b = taskView();
  a->open();
  // One frame gets a's load under way, so b asks for a package that is already being loaded.
  host::runtime::RunLoop::runFrame();
  b->open();  // the manager is still loading a's queue
  ASSERT_TRUE(runUntil([&] { return a->loadedCalls == 1 && b->loadedCalls == 1; }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(b->numChildren(), 1);
  Ref<tovan::engine::sym::SymAssetManager> manager = a->symAssetManager();
  a->dispose();
  EXPECT_NE(manager->getSym("task"), nullptr) << "b still shows it";
  b->dispose();
  EXPECT_EQ(manager->getSym("task"), nullptr);
}

TEST_F(BaseViewTest, AViewOnABorrowedManagerNeverClearsIt) {
  auto shop = host::make<PackageView>("shopPanel", "spr_caiyuBuzu");
  shop->open();
  ASSERT_TRUE(runUntil([&] { return shop->loadedCalls == 1; }));
  // The borrower is made, disposed and dropped in one statement while the shop is still open, so a
  // clear caused by it would show as a missing package below.
  host::make<Borrower>()->dispose();
  EXPECT_NE(BaseLoaderCache::getLoader("shopPanel")->getSym("shopPanel"), nullptr);
  shop->dispose();
}

TEST_F(BaseViewTest, TheBattleManagerIsReleasedWhetherOrNotOneWasLoaded) {
  BaseLoaderCache::disposeSYMassetManager("battle");  // none: nothing
  Ref<tovan::engine::sym::SymAssetManager> battle = BaseLoaderCache::getLoader("battle");
  battle->enqueue("effect", host::Array::of({host::Value(
                                host::make<host::filesystem::File>("assets/art_ios/1x/effect/"))}));
  bool loaded = false;
  // The callback may run several times with a growing ratio; 1 means the queue is done, and the
  // "or" keeps the flag set once that was seen.
  battle->loadQueue(host::Function([&loaded](double r) { loaded = loaded || r == 1; }));
  ASSERT_TRUE(runUntil([&] { return loaded; }));
  ASSERT_NE(battle->getSym("effect"), nullptr);
  BaseLoaderCache::disposeSYMassetManager("battle");
  EXPECT_EQ(battle->getSym("effect"), nullptr);
  // Unlike a view's closing, this release also drops the manager from the cache: the old one, kept
  // alive by the test, is empty, and the next getLoader answers a different object.
  EXPECT_NE(BaseLoaderCache::getLoader("battle"), battle);
}

}  // namespace
