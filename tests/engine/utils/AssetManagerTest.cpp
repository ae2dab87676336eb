// The asset manager on the real GPU, over a small application folder made for each test:
// textures, an atlas, a bitmap font, sounds, JSON, XML, bytes and a CTF file, with the failures
// a queue must survive. Loads end on the virtual clock.
#include "engine/utils/AssetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../textures/FakeTexture.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/TextField.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureAtlas.h"
#include "host/core/Array.h"
#include "host/core/Trace.h"
#include "host/core/XML.h"
#include "host/display/BitmapData.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/filesystem/File.h"
#include "host/gpu/CtfImage.h"
#include "host/media/Sound.h"
#include "host/media/SoundMixer.h"
#include "host/utils/ByteArray.h"
#include "support/EngineOnGpu.h"
#include "support/TempFolder.h"
#include "support/WavData.h"

namespace engine::utils {
namespace {

namespace fs = std::filesystem;
using host::Ref;
using host::Value;
using host::runtime::RunLoop;

// Missing parent folders are made first, since the fixture writes into folders that do not exist
// yet. Binary mode keeps the bytes as given, and an existing file of that name is replaced.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
// Goes by the length of the string, so text with a zero byte in it would be written whole. Both
// the XML and JSON sources and the short binary samples pass through here.
void writeFile(const fs::path& path, const std::string& text) {
  writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}
// A w by h image of one flat colour, alpha included, so a test can tell which file a drawn pixel
// came from.
std::vector<uint8_t> png(int w, int h, uint32_t argb) {
  return host::make<host::display::BitmapData>(w, h, true, argb)->encodePng();
}

// Gives each test a fresh folder tree and manager on top of the GPU fixture. `app` is what the
// manager may load from; `root` is one level higher and holds a file outside it. Tests add further
// files under `app` before they enqueue them.
class AssetManagerTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here. The manager then stays null, which TearDown allows for.
    if (HasFatalFailure()) return;
    // A folder of this process alone: other builds run the same tests at the same time.
    temp = std::make_unique<testsupport::TempFolder>();
    root = temp->path();
    app = root / "app";
    const fs::path a = app / "assets";
    writeFile(a / "textures/logo.png", png(4, 4, 0xFFFF0000));
    // Green, unlike the red logo, and named with a leading dot: enqueuing the folder must pass it
    // over. That leaves ten files to queue, two of them added further down in this method.
    writeFile(a / "textures/.hidden.png", png(1, 1, 0xFF00FF00));
    writeFile(a / "atlas/hero.png", png(16, 8, 0xFF00FF00));
    // The regions are listed as run_10, run_2, run_1, in neither plain nor numeric order, so the
    // sorted name lists in the tests cannot come out right by chance. The image path leads to the
    // texture name "hero".
    writeFile(
        a / "atlas/hero_atlas.xml",
        R"(<TextureAtlas imagePath="hero.png"><SubTexture name="run_10" x="0" y="0" width="8" height="8"/><SubTexture name="run_2" x="8" y="0" width="8" height="8"/><SubTexture name="run_1" x="8" y="0" width="8" height="8"/></TextureAtlas>)");
    writeFile(a / "fonts/digits.png", png(20, 10, 0xFFFFFFFF));
    // A font with a single character, id 49, which is the digit 1. Its page names digits.png,
    // which is queued as a texture of its own.
    writeFile(
        a / "fonts/digits.fnt",
        R"(<?xml version="1.0"?><font><info face="digits" size="10"/><common lineHeight="10" base="8"/><pages><page id="0" file="digits.png"/></pages><chars><char id="49" x="0" y="0" width="10" height="10" xoffset="0" yoffset="0" xadvance="10"/></chars></font>)");
    writeFile(a / "sounds/beep.wav", testsupport::makeWavMs(100));
    // A byte order mark, blanks and a line break stand before the brace, so recognising JSON by
    // its first byte alone would fail here.
    writeFile(a / "data/config.json", "\xEF\xBB\xBF \r\n {\"lives\": 3}");
    writeFile(a / "data/level.xml", "<level id=\"1\"/>");
    // The length is given explicitly, so exactly three bytes are written.
    writeFile(a / "data/blob.bin", std::string("\x01\x02\x03", 3));
    // One level of 4 by 4 pixels at four bytes each, 64 bytes, all 0xFF: opaque white.
    host::gpu::CtfImage ctf;
    ctf.format = "bgra";
    ctf.width = ctf.height = 4;
    ctf.levels.push_back(std::vector<uint8_t>(4 * 4 * 4, 0xFF));
    writeFile(a / "textures/box.ctf", host::gpu::writeCtf(ctf));
    // A valid image beside the app folder, not in it. Asking for "../secret.png" must therefore
    // fail because of where the file is, not because it is absent or broken.
    writeFile(root / "secret.png", png(2, 2, 0xFFFFFFFF));
    // Relative paths such as "assets/..." are resolved against this folder, so it has to be set
    // before a test enqueues anything.
    host::filesystem::ApplicationFolder::setPath(app);
    manager = host::make<AssetManager>();
  }

  // Undoes SetUp from the top down. The manager gives up its assets while the GPU context is still
  // there, the application folder is unset before the temporary folder object goes, and the base
  // fixture comes last.
  void TearDown() override {
    if (manager) manager->purge();
    manager = nullptr;
    host::filesystem::ApplicationFolder::setPath({});
    host::media::SoundMixer::resetForTests();
    temp.reset();
    EngineOnGpuTest::TearDown();
  }

  // Loads the queue; returns the progress values. Gives up after a bounded number of frames.
  std::vector<double> loadAll() {
    std::vector<double> progress;
    // The callback writes into the local vector, and the loop runs frames until the last value
    // reaches 1.0. An empty queue reports 1.0 inside loadQueue, so no frame runs then. After 200
    // frames the loop stops anyway, so callers check the last value themselves.
    manager->loadQueue(host::Function([&progress](double p) { progress.push_back(p); }));
    for (int frame = 0; frame < 200 && (progress.empty() || progress.back() < 1.0); ++frame)
      RunLoop::runFrame();
    return progress;
  }

  // The event types the manager dispatched, with their data.
  void recordEvents(std::vector<std::string>& into) {
    // Each event becomes one line, type then data, for example "parseError broken"; an event
    // without data ends in "null". The vector is held by reference and must outlive every
    // dispatch.
    for (const char* type : {"ioError", "securityError", "parseError", "texturesRestored"})
      manager->addEventListener(type, host::Function([&into, type](events::Event* e) {
                                  into.push_back(std::string(type) + " " + e->data().toString());
                                }));
  }

  // Owns the folder on disk; `root` and `app` are only paths into it.
  std::unique_ptr<testsupport::TempFolder> temp;
  fs::path root, app;
  Ref<AssetManager> manager;
};

TEST_F(AssetManagerTest, LoadsAFolderByName) {
  std::vector<std::string> events;
  recordEvents(events);
  // A File for a folder stands for everything below it, so one call queues files from all five
  // subfolders.
  manager->enqueue(Value(host::make<host::filesystem::File>("assets")));
  EXPECT_EQ(manager->numQueuedAssets(), 10u);  // the hidden file is skipped
  std::vector<double> progress = loadAll();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0);
  // Progress may repeat a value but must not fall back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FALSE(manager->isLoading());
  EXPECT_TRUE(events.empty());

  // Assets are registered under the file name without folder or extension, whatever their type.
  ASSERT_NE(manager->getTexture("logo"), nullptr);
  EXPECT_EQ(manager->getTexture("logo")->width(), 4);
  EXPECT_EQ(manager->getTexture("box")->width(), 4);
  ASSERT_NE(manager->getTextureAtlas("hero"), nullptr);
  // Regions of an atlas are found through getTexture too, and have the size of the region, 8, not
  // of the 16 wide image.
  EXPECT_EQ(manager->getTexture("run_2")->width(), 8);
  // The whole atlas texture and the font texture now live in their atlas and font.
  EXPECT_EQ(manager->getTextureNames(),
            (std::vector<std::string>{"box", "logo", "run_1", "run_10", "run_2"}));
  // With the last argument true, numbers inside names compare by value, so run_10 follows run_2.
  // The plain order above puts it before run_2.
  EXPECT_EQ(manager->getTextureNames("run_", nullptr, true),
            (std::vector<std::string>{"run_1", "run_2", "run_10"}));
  EXPECT_EQ(manager->getXml("hero"), nullptr);  // atlas XML not kept
  // Bitmap fonts are registered with TextField, not kept in the manager.
  ASSERT_NE(text::TextField::getBitmapFont("digits"), nullptr);
  EXPECT_EQ(text::TextField::getBitmapFont("digits")->getCharIDs().size(), 1u);
  ASSERT_NE(manager->getSound("beep"), nullptr);
  EXPECT_NEAR(manager->getSound("beep")->length(), 100, 1);
  // Reaching this value shows that the byte order mark and blanks ahead of the brace were skipped.
  EXPECT_EQ(manager->getObject("config").as<host::Object>()->getProperty("lives").toInt32(), 3);
  EXPECT_EQ(manager->getXml("level")->attribute("id"), "1");
  EXPECT_EQ(manager->getByteArray("blob")->length(), 3u);
  // The font description is XML as well, but like the atlas description it is used up and leaves
  // no name here.
  EXPECT_EQ(manager->getXmlNames(), std::vector<std::string>{"level"});
}

TEST_F(AssetManagerTest, EveryFailureEndsItsEntryAndTheQueueGoesOn) {
  std::vector<std::string> events;
  recordEvents(events);
  const fs::path a = app / "assets";
  // Six broken inputs: JSON that stops early, XML with mismatched tags, text posing as PNG, an MP3
  // shorter than one frame header, and two atlases whose image is not queued or not named.
  writeFile(a / "bad/broken.json", "{ \"a\": ");
  writeFile(a / "bad/broken.xml", "<a><b></a>");
  writeFile(a / "bad/noimage.png", "not a png");
  writeFile(a / "bad/cut.mp3", std::string("\xFF\xFB\x90", 3));
  writeFile(a / "bad/nofile_atlas.xml", R"(<TextureAtlas imagePath="absent.png"/>)");
  writeFile(a / "bad/nameless_atlas.xml", R"(<TextureAtlas/>)");
  host::TraceCapture trace;
  // The one good file comes last among the paths, so its texture proves that the queue got past
  // the failures before it.
  for (const char* path :
       {"assets/bad/broken.json", "assets/bad/broken.xml", "assets/bad/noimage.png",
        "assets/bad/cut.mp3", "assets/missing.png", "../secret.png", "assets/bad/nofile_atlas.xml",
        "assets/bad/nameless_atlas.xml", "assets/textures/logo.png"})
    manager->enqueue(Value(std::string(path)));
  manager->enqueueWithName(Value(host::make<host::Array>()), "odd");  // nothing to load
  std::vector<double> progress = loadAll();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0);
  EXPECT_NE(manager->getTexture("logo"), nullptr);
  // The order in which failures arrive is not part of the test, so the events are sorted before
  // comparing.
  std::sort(events.begin(), events.end());
  // Parse errors carry the asset name, so the JSON and the XML file give the same line twice; the
  // other events carry the path. The two atlases and the array raise no event and show up only in
  // the log.
  EXPECT_EQ(events, (std::vector<std::string>{"ioError assets/bad/cut.mp3",
                                              "ioError assets/bad/noimage.png",
                                              "ioError assets/missing.png", "parseError broken",
                                              "parseError broken", "securityError ../secret.png"}));
  const std::string log = trace.text();
  for (const char* line :
       {"[AssetManager] Could not parse JSON: ", "[AssetManager] Could not parse XML: ",
        "[AssetManager] security error: ", "[AssetManager] IO error: ",
        "[AssetManager] Cannot create atlas: texture 'absent' is missing.",
        "[AssetManager] Cannot create atlas: texture '' is missing.",
        "[AssetManager] Ignoring unsupported asset type: Array"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(AssetManagerTest, NamesAndArgumentErrors) {
  // Folder, extension and query are cut off to make the name; the next line shows that percent
  // codes are decoded, "%20" becoming a blank.
  EXPECT_EQ(manager->enqueueWithName(Value("textures/hero_01.png?v=3")), "hero_01");
  EXPECT_EQ(manager->enqueueWithName(Value("a%20b.xml")), "a b");
  // A path that ends in a slash leaves no name, and a number is no asset at all. Both calls throw
  // without queuing anything, so the count below is still two.
  EXPECT_THROW(manager->enqueueWithName(Value("folder/")), host::ArgumentError);
  EXPECT_THROW(manager->enqueueWithName(Value(3)), host::ArgumentError);
  EXPECT_THROW(manager->loadQueue(host::Function()), host::ArgumentError);
  EXPECT_EQ(manager->numQueuedAssets(), 2u);
  manager->purgeQueue();
  bool called = false;
  // The local flag is set during the call itself; no frame is run here.
  manager->loadQueue(host::Function([&](double p) { called = p == 1.0; }));
  EXPECT_TRUE(called);  // an empty queue finishes at once
  EXPECT_FALSE(manager->isLoading());

  auto bytes = host::make<host::utils::ByteArray>();
  bytes->writeUTFBytes("\xEF\xBB\xBF  \n[1]");
  // The search passes over the three mark bytes, two blanks and a line break before it compares.
  // An empty array has nothing to compare and gives false.
  EXPECT_TRUE(AssetManager::byteArrayStartsWith(*bytes, '['));
  EXPECT_FALSE(AssetManager::byteArrayStartsWith(*host::make<host::utils::ByteArray>(), '['));
}

TEST_F(AssetManagerTest, ReplacingDisposesThePreviousOnceAndPurgeStopsARun) {
  // The fake texture counts its disposals, which makes a second disposal visible.
  auto first = host::make<texturetest::FakeTexture>(2, 2);
  host::TraceCapture trace;
  manager->addTexture("logo", first);
  manager->addTexture("logo", first);  // the same texture again stays usable
  EXPECT_EQ(first->disposals, 0);
  // A different texture under the same name disposes the old one, exactly once. The removals below
  // concern the new texture, so the count for `first` stays at 1.
  manager->addTexture("logo", host::make<texturetest::FakeTexture>(2, 2));
  EXPECT_EQ(first->disposals, 1);
  manager->removeTexture("logo");
  manager->removeTexture("logo");  // only logged
  EXPECT_EQ(first->disposals, 1);
  EXPECT_NE(trace.text().find("Warning: name was already in use; the previous texture"),
            std::string::npos);

  std::vector<double> progress;
  manager->enqueue(Value(std::string("assets/atlas/hero.png")));
  manager->loadQueue(host::Function([&](double p) { progress.push_back(p); }));
  EXPECT_TRUE(manager->isLoading());
  // Purged before any frame has run, so the load is still open. The 20 frames afterwards give a
  // late result time to appear: the callback must stay silent, even about 1.0, and no texture may
  // be registered.
  manager->purge();
  EXPECT_FALSE(manager->isLoading());
  RunLoop::runFrames(20);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(manager->getTexture("hero"), nullptr);
}

TEST_F(AssetManagerTest, LoadTextureOneAtATimeWithItsCache) {
  std::vector<std::string> answers;
  // Builds a callback that notes its label and whether it got a texture or null. The list thus
  // records both the results and the order of the answers.
  auto record = [&answers](const char* label) {
    return host::Function([&answers, label](const Value& t) {
      answers.push_back(std::string(label) + (t.isObject() ? " texture" : " null"));
    });
  };
  manager->loadTexture("assets/textures/logo.png", record("a"));
  // There is no folder "other", so a texture can come only from the cache. The match is by name:
  // another folder and an extension in capitals still lead to "logo".
  manager->loadTexture("other/logo.PNG", record("b"), false);  // answered from the cache
  manager->loadTexture("assets/missing.png", record("c"));
  manager->loadTexture("assets/data/blob.bin", record("d"));  // no texture: answered, not stuck
  manager->loadTexture("assets/textures/box.ctf", record("e"));
  RunLoop::runFrames(20);
  // Answers come in the order of the requests, and a failed one does not hold up those behind it.
  EXPECT_EQ(answers,
            (std::vector<std::string>{"a texture", "b texture", "c null", "d null", "e texture"}));
  EXPECT_EQ(manager->getTexture("logo"), nullptr);  // not in the registries
  manager->clearRuntimeLoadTexture();
}

TEST_F(AssetManagerTest, TexturesComeBackAfterALostContext) {
  std::vector<std::string> events;
  recordEvents(events);
  manager->enqueue(Value(host::make<host::filesystem::File>("assets")));
  ASSERT_EQ(loadAll().back(), 1.0);
  Ref<textures::Texture> loaded;
  // Loaded outside the queue, so that textures from both ways of loading go through the lost
  // context.
  manager->loadTexture("assets/fonts/digits.png", host::Function([&loaded](const Value& t) {
                         loaded = t.as<textures::Texture>();
                       }));
  RunLoop::runFrames(5);
  ASSERT_NE(loaded, nullptr);

  // One image each, 8 points apart: a queued PNG (red), a queued CTF file (white), a region of
  // a queued atlas (green) and the runtime-loaded texture (white).
  const std::vector<Ref<textures::Texture>> shown = {manager->getTexture("logo"),
                                                     manager->getTexture("box"),
                                                     manager->getTexture("run_2"), loaded};
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_NE(shown[i], nullptr);
    auto image = host::make<display::Image>(shown[i]);
    image->setX(8.0 * static_cast<double>(i));
    engine->stage()->addChild(image);
  }
  // Draws the stage anew on each call and reads it back. Samples at x = 2, 10, 18 and 26 lie two
  // pixels inside each image, clear of the edges even for the 4 wide ones.
  auto pixels = [this] {
    engine->render();
    auto bitmap = host::make<host::display::BitmapData>(kWidth, kHeight, false);
    engine->context()->drawToBitmapData(bitmap);
    std::vector<uint32_t> out;
    for (int i = 0; i < 4; ++i) out.push_back(bitmap->getPixel32(8 * i + 2, 2));
    return out;
  };
  const std::vector<uint32_t> expected = {0xFFFF0000, 0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF};
  // Checked before the loss as well; otherwise the same comparison afterwards would not show that
  // anything was restored.
  ASSERT_EQ(pixels(), expected);

  host::TraceCapture trace;
  ASSERT_TRUE(recorder->simulateLoss());
  // Runs only until the first event. Loading left the list empty, so that event has to come from
  // the recovery.
  for (int frame = 0; frame < 40 && events.empty(); ++frame) RunLoop::runFrame();
  ASSERT_TRUE(engine->contextValid());
  // One event for the whole set of textures, not one for each.
  EXPECT_EQ(events, std::vector<std::string>{"texturesRestored null"});
  EXPECT_EQ(pixels(), expected);
  for (const std::string& line : trace.lines())
    EXPECT_EQ(line.find("restoration failed"), std::string::npos) << line;
  RunLoop::runFrames(5);  // nothing more arrives
  EXPECT_EQ(events.size(), 1u);
  manager->clearRuntimeLoadTexture();
}

}  // namespace
}  // namespace engine::utils
