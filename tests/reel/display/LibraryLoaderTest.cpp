/*
 * Builds small library archives in memory, loads them through LibraryLoader and checks the
 * resulting library, the signals sent or the failure text. The JSON and generated images become
 * named entries, the entries become one ZIP byte array, and the load returns a future. Loading
 * goes on over run-loop frames, so a test must settle the future before reading its result. Tests
 * that need signals, an executor or a URL make their own loader; the others use the static call.
 * Damaged archives are made by changing the good entry list or by cutting the packed bytes, and
 * one test reads a packed fixture from disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "host/core/PlainObject.h"
#include "host/events/ErrorEvent.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/gpu/CtfImage.h"
#include "reel/display/Library.h"
#include "reel/display/LibraryLoader.h"
#include "reel/display/Movie.h"
#include "reel/executor/ThrownError.h"
#include "reel/mold/LibraryMold.h"
#include "support/EngineOnGpu.h"
#include "support/ImageEncoding.h"
#include "zipkit/zip/ZipReader.h"

namespace {

using host::Ref;
using host::Value;
using host::utils::ByteArray;
using reel::display::Library;
using reel::display::LibraryLoader;
using reel::executor::Future;

using Entries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

std::vector<uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

// Gives every pixel the same colour, as the tests look at sizes and texture coordinates and not at
// the picture. The width is widened to size_t before the product, so the pixel count is not
// computed in int.
std::vector<uint8_t> png(int w, int h, uint32_t argb = 0xFF3366CC) {
  return testsupport::encodePng(w, h, std::vector<uint32_t>(size_t(w) * h, argb));
}

// One level of four bytes per pixel, all 0xFF: a 16 x 8 image carries 512 bytes of pixels. The
// byte count must follow the width and height if another format is used here.
std::vector<uint8_t> ctf(int w, int h) {
  host::gpu::CtfImage image;
  image.format = "bgra";
  image.width = w;
  image.height = h;
  image.levels.push_back(std::vector<uint8_t>(size_t(w) * h * 4, 0xFF));
  return host::gpu::writeCtf(image);
}

// An archive of the entries, in order, by the project's ZIP writer.
Ref<ByteArray> zipOf(const Entries& entries) {
  // The entry order is kept on purpose: the signal test expects its signals in the order in which
  // the archive holds its files.
  auto zip = host::make<zipkit::zip::ZipReader>();
  for (const auto& [name, bytes] : entries)
    zip->addFile(name, host::make<ByteArray>(std::span<const uint8_t>(bytes)));
  auto out = host::make<ByteArray>();
  zip->serialize(out.get());
  return out;
}

// A movie "walk" showing "dot"; groups 1 (atlas.png: "dot" and "bar") and 2 (atlas@2x.png).
std::string libraryJson(std::string_view format = "png", std::string_view extra = "") {
  // Any format other than "ctf" gets the .png ending, so the atlas names in the JSON match the
  // entries a test must supply.
  const std::string ext = format == "ctf" ? ".ctf" : ".png";
  // The scale 2 group stands before the scale 1 group, so a loader that merely took the first
  // group would fail the default-scale cases. The failure tests search this text for exact pieces
  // such as "frameRate": 30 with its one space, so a change of spacing here breaks them.
  return R"({"frameRate": 30, "md5": "abc", "textureFormat": ")" + std::string(format) + R"(",
    "movies": [{"id": "walk", "layers": [{"name": "l", "keyframes": [
       {"index": 0, "duration": 2, "ref": "dot", "label": "go"}]}]}],
    "textureGroups": [
      {"scaleFactor": 2, "atlases": [{"file": "atlas@2x)" +
         ext + R"(", "textures": [
        {"symbol": "dot", "rect": [100, 50, 200, 80], "origin": [10, 20]}]}]},
      {"scaleFactor": 1, "atlases": [{"file": "atlas)" +
         ext + R"(", "textures": [
        {"symbol": "dot", "rect": [0, 0, 8, 8], "origin": [4, 4]},
        {"symbol": "bar", "rect": [8, 0, 8, 4], "origin": [0, 0]}]}]}])" +
         std::string(extra) + "}";
}

Entries pngLibrary() {
  // Other tests change these entries by position: library.json must stay at index 0 and version at
  // index 1. A new entry belongs after them.
  return {{"library.json", text(libraryJson())},
          {"version", text("2")},
          {"md5", text("abc")},
          {"atlas.png", png(16, 8)},
          {"atlas@2x.png", png(512, 256)}};
}

// Starts from the corners of the whole texture, (0, 0) and (1, 1), so what comes back is the part
// of the atlas that the texture covers.
std::vector<double> texCoordsOf(engine::textures::Texture& texture) {
  std::vector<double> tc{0, 0, 1, 1};
  texture.adjustTexCoords(tc);
  return tc;
}

class LibraryLoaderTest : public testsupport::EngineOnGpuTest {
 protected:
  // Frames until the future completes (at most 20).
  Ref<Future> settle(const Ref<Future>& f) {
    // Stops at the first frame that finds the future complete. After 20 frames it gives up without
    // failing the test, so the caller must check the outcome itself.
    for (int i = 0; i < 20 && !f->isComplete(); ++i) host::runtime::RunLoop::runFrame();
    return f;
  }
  Ref<Library> loaded(const Ref<Future>& f) {
    // A failed load is reported here with its reason, but the test goes on and may get null back.
    // Callers therefore assert on the result before using it.
    settle(f);
    EXPECT_TRUE(f->isSuccessful()) << failureText(f);
    return f->result().as<Library>();
  }
  static std::string failureText(const Ref<Future>& f) {
    // The two outcomes that are not failures get words of their own, so one string comparison
    // covers success, a load that is still running and each kind of error. An error event reads as
    // its type, a colon and its text, which is why some tests compare just the first eight
    // characters with "ioError:".
    if (!f->isFailure()) return f->isComplete() ? "succeeded" : "pending";
    if (auto e = f->result().as<reel::executor::ThrownError>()) return e->toString();
    if (auto e = f->result().as<host::events::ErrorEvent>()) return e->type() + ": " + e->text();
    return f->result().toString();
  }
  std::string failureOf(const Entries& entries, double scale = -1) {
    Ref<Future> f = settle(LibraryLoader::currentLoadBytes(zipOf(entries), nullptr, scale));
    return failureText(f);
  }
  // Textures created and not disposed, as the GPU saw them.
  int liveTextures() const {
    // Replays the recorded calls in order, taking the second word of each as the id. Disposing of
    // a resource that is not a texture erases nothing, and an id created again after its disposal
    // counts as live again.
    std::set<std::string> live;
    for (const std::string& call : recorder->calls()) {
      std::istringstream words(call);
      std::string operation, id;
      words >> operation >> id;
      if (operation == "createTexture") live.insert(id);
      if (operation == "disposeResource") live.erase(id);
    }
    return int(live.size());
  }
};

TEST_F(LibraryLoaderTest, PngLibraryAtEachScale) {
  // Unset, zero, NaN and 1.5 all end at the scale 1 group; asking for 2 takes the other. There the
  // 200 x 80 pixel rectangle becomes 100 x 40 and the origin (10, 20) becomes the pivot (5, 10).
  // In the 512 x 256 atlas its left edge is 100 / 512 = 0.1953125 and its right edge 300 / 512 =
  // 0.5859375. These fractions are exact in binary, so plain equality works.
  const struct {
    double asked;
    double width, height, pivotX, pivotY;
    std::vector<double> texCoords;
  } cases[] = {
      {-1, 8, 8, 4, 4, {0, 0, 0.5, 1}},
      {0, 8, 8, 4, 4, {0, 0, 0.5, 1}},
      {std::numeric_limits<double>::quiet_NaN(), 8, 8, 4, 4, {0, 0, 0.5, 1}},
      {1.5, 8, 8, 4, 4, {0, 0, 0.5, 1}},
      {2, 100, 40, 5, 10, {0.1953125, 0.1953125, 0.5859375, 0.5078125}},
  };
  for (const auto& c : cases) {
    Ref<Library> lib =
        loaded(LibraryLoader::currentLoadBytes(zipOf(pngLibrary()), nullptr, c.asked));
    ASSERT_NE(lib, nullptr) << c.asked;
    auto dot = lib->createImage("dot");
    EXPECT_EQ(dot->texture()->width(), c.width) << c.asked;
    EXPECT_EQ(dot->texture()->height(), c.height) << c.asked;
    EXPECT_EQ(dot->pivotX(), c.pivotX) << c.asked;
    EXPECT_EQ(dot->pivotY(), c.pivotY) << c.asked;
    EXPECT_EQ(texCoordsOf(*dot->texture()), c.texCoords) << c.asked;
    EXPECT_EQ(lib->movieSymbols(), std::vector<std::string>{"walk"});
    auto walk = lib->createMovie("walk");
    EXPECT_TRUE(walk->hasLabel("go"));
    // Each case disposes of its library before the next one loads, so no textures pile up over the
    // loop.
    lib->dispose();
  }
}

TEST_F(LibraryLoaderTest, CtfLibraryCompletesWithinTheArchiveRead) {
  auto loader = host::make<LibraryLoader>();
  std::vector<std::string> ctfNames;
  // Connected before the load starts, so that no atlas read from the archive is missed.
  loader->ctfAtlasLoaded()->connect(host::Function([&](const Value& v) {
    ctfNames.push_back(v.as<host::PlainObject>()->get("name").toString());
  }));
  Ref<Future> f = loader->loadBytes(zipOf({{"library.json", text(libraryJson("ctf"))},
                                           {"version", text("2")},
                                           {"atlas.ctf", ctf(16, 8)},
                                           {"atlas@2x.ctf", ctf(512, 256)}}));
  Ref<Library> lib = loaded(f);
  ASSERT_NE(lib, nullptr);
  // Both CTF atlases are announced, the scale 2 one as well, although the library is then built at
  // scale 1. The symbols below are expected in name order, while the JSON lists "dot" first.
  EXPECT_EQ(ctfNames, (std::vector<std::string>{"atlas.ctf", "atlas@2x.ctf"}));
  EXPECT_EQ(lib->getImageTexture("bar")->width(), 8);
  EXPECT_EQ(lib->imageSymbols(), (std::vector<std::string>{"bar", "dot"}));
}

TEST_F(LibraryLoaderTest, SignalsInOrderAndUnusedEntries) {
  auto loader = host::make<LibraryLoader>();
  std::vector<std::string> seen;
  auto record = [&](const char* what) {
    return host::Function([&seen, what](const Value& v) {
      std::string s = what;
      // A signal's value may carry a name, an atlas or neither; the mold's line stays bare because
      // it has neither.
      if (auto o = v.as<host::PlainObject>(); o && o->has("name"))
        s += " " + o->get("name").toString();
      if (auto o = v.as<host::PlainObject>(); o && o->has("atlas"))
        s += " " + *o->get("atlas").as<reel::mold::AtlasMold>()->file;
      seen.push_back(s);
    });
  };
  loader->libraryMoldLoaded()->connect(record("mold"));
  loader->fileLoaded()->connect(record("file"));
  loader->pngAtlasLoaded()->connect(record("png"));
  loader->ctfAtlasLoaded()->connect(record("ctf"));
  Entries entries = pngLibrary();
  // Put in front, this entry shows that a plain file is announced before the library's description
  // has been read. The two added at the end are a CTF file no group names and a library.json in a
  // folder, which counts as an ordinary file.
  entries.insert(entries.begin(), {"notes.txt", text("hello")});
  entries.push_back({"x.ctf", ctf(4, 4)});
  entries.push_back({"dir/library.json", text("{}")});
  Ref<Future> f = loader->loadBytes(zipOf(entries));
  // Connecting after the load has started still works, because the future completes in a later
  // frame.
  f->succeeded()->connect(host::Function([&] { seen.push_back("succeeded"); }));
  ASSERT_NE(loaded(f), nullptr);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"file notes.txt", "mold", "ctf x.ctf",
                                      "file dir/library.json", "png atlas.png", "succeeded"}));
}

TEST_F(LibraryLoaderTest, BadArchivesFailWithAClearError) {
  // Each case changes a fresh copy of the good library, so the cases do not affect each other.
  auto with = [](std::function<void(Entries&)> change) {
    Entries e = pngLibrary();
    change(e);
    return e;
  };
  auto erase = [](Entries& e, const std::string& name) {
    std::erase_if(e, [&](const auto& entry) { return entry.first == name; });
  };
  // A null failure accepts any text with "Error" in it, for cases whose exact wording is not
  // pinned; "succeeded" and "pending" still fail there. The version must match to the byte, so a
  // trailing newline is refused. The md5 field in the JSON is required, while the md5 entry of the
  // archive may be absent, as the last case shows.
  const struct {
    Entries entries;
    const char* failure;
  } cases[] = {
      {with([&](Entries& e) { erase(e, "library.json"); }), "Error: library.json missing from zip"},
      {with([&](Entries& e) { e[0].first = "dir/library.json"; }),
       "Error: library.json missing from zip"},
      {with([&](Entries& e) { erase(e, "version"); }), "Error: version missing from zip"},
      {with([&](Entries& e) { e[1].second = text("2\n"); }),
       "Error: Zip is version 2\n but the code needs 2"},
      {with([&](Entries& e) { erase(e, "atlas.png"); }),
       "Error: Expected an atlas 'atlas.png', but it wasn't in the zip"},
      {with([&](Entries& e) { e[0].second = text("{\"frameRate\": 30"); }), nullptr},
      {with([&](Entries& e) { e[0].second = text(R"({"frameRate": 30, "movies": []})"); }),
       R"(Error: Required field 'md5' not present in {"frameRate":30,"movies":[]})"},
      {with([&](Entries& e) { e[0].second = text(libraryJson("ctf")); }), nullptr},
      {with([&](Entries& e) {
         std::string doc = libraryJson();
         // The 15 is the length of the text replaced, quotes included. If the text is not found,
         // replace throws instead of leaving the case unchanged.
         doc.replace(doc.find("\"frameRate\": 30"), 15, "\"frameRate\": 0");
         e[0].second = text(doc);
       }),
       "Error: library.json: frameRate must be a positive number, not 0"},
      {with([&](Entries& e) {
         std::string doc = libraryJson();
         doc.replace(doc.find("\"atlas.png\""), 11, "\"atlas@0x.png\"");
         e[0].second = text(doc);
         // The image is supplied under the new name, so the failure comes from the name and not
         // from a missing atlas.
         e.push_back({"atlas@0x.png", png(4, 4)});
       }),
       "Error: Atlas 'atlas@0x.png' names the scale factor 0; it must be 1 or more"},
      {with([&](Entries& e) { erase(e, "md5"); }), "succeeded"},
  };
  for (const auto& c : cases) {
    const std::string failure = failureOf(c.entries);
    if (c.failure)
      EXPECT_EQ(failure, c.failure);
    else
      EXPECT_NE(failure.find("Error"), std::string::npos) << failure;
  }
}

TEST_F(LibraryLoaderTest, TruncatedAndGarbageArchives) {
  Ref<ByteArray> whole = zipOf(pngLibrary());
  std::vector<uint8_t> bytes(whole->bytes().begin(), whole->bytes().end());
  // Half an archive, a cut inside the first entry's header, plain text, no bytes at all and a
  // broken header. A ZIP local header has 30 fixed bytes and library.json adds 12, so 40 bytes end
  // within the name.
  const std::vector<std::vector<uint8_t>> archives = {
      std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2),
      std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40),
      text("this is not an archive at all"),
      {},
      {0x50, 0x4B, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (const auto& archive : archives) {
    Ref<Future> f = settle(
        LibraryLoader::currentLoadBytes(host::make<ByteArray>(std::span<const uint8_t>(archive))));
    EXPECT_TRUE(f->isFailure()) << archive.size() << ": " << failureText(f);
  }
  // The version check fails the load first; the reader's report of the early end is ignored.
  Entries entries = pngLibrary();
  entries[1].second = text("3");
  Ref<ByteArray> bad = zipOf(entries);
  // The last 100 bytes lie within the ZIP's closing directory, which takes more than 46 bytes for
  // each of the five entries. The version entry near the front is therefore still whole and gets
  // read.
  std::vector<uint8_t> cut(bad->bytes().begin(), bad->bytes().end() - 100);
  Ref<Future> f =
      settle(LibraryLoader::currentLoadBytes(host::make<ByteArray>(std::span<const uint8_t>(cut))));
  EXPECT_EQ(failureText(f), "Error: Zip is version 3 but the code needs 2");
}

TEST_F(LibraryLoaderTest, TheFirstBadAtlasImageFailsTheLoadAndReleasesWhatWasMade) {
  // Counted as a difference, since the engine may hold textures of its own before the load.
  const int before = liveTextures();
  Entries entries = {{"library.json", text(R"({"frameRate": 30, "md5": "", "movies": [],
      "textureGroups": [{"scaleFactor": 1, "atlases": [
        {"file": "good.png", "textures": [{"symbol": "g", "rect": [0, 0, 4, 4], "origin": [0, 0]}]},
        {"file": "bad1.png", "textures": []}, {"file": "bad2.png", "textures": []}]}]})")},
                     {"version", text("2")},
                     {"good.png", png(4, 4)},
                     {"bad1.png", text("not a png")},
                     {"bad2.png", text("not a png either")}};
  Ref<Future> f = settle(LibraryLoader::currentLoadBytes(zipOf(entries)));
  ASSERT_TRUE(f->isFailure());
  EXPECT_EQ(failureText(f).substr(0, 8), "ioError:");
  // These frames give the second bad image time to finish, so a late report or a texture made
  // after the failure would show.
  for (int i = 0; i < 10; ++i) host::runtime::RunLoop::runFrame();  // nothing left to report
  EXPECT_EQ(liveTextures(), before);
}

TEST_F(LibraryLoaderTest, LaterSymbolsAndMoviesReplaceEarlierOnes) {
  Entries entries = {{"library.json", text(R"({"frameRate": 24, "md5": "", "movies": [
        {"id": "shared", "layers": [{"name": "l", "keyframes": [{"index": 0, "duration": 3}]}]}],
      "textureGroups": [{"scaleFactor": 1, "atlases": [
        {"file": "a.png", "textures": [{"symbol": "s", "rect": [0, 0, 2, 2], "origin": [0, 0]},
                                       {"symbol": "shared", "rect": [0, 0, 2, 2], "origin": [0, 0]}]},
        {"file": "b.png", "textures": [{"symbol": "s", "rect": [0, 0, 4, 4], "origin": [0, 0]}]}]}]})")},
                     {"version", text("2")},
                     {"a.png", png(2, 2)},
                     {"b.png", png(4, 4)}};
  Ref<Library> lib = loaded(LibraryLoader::currentLoadBytes(zipOf(entries)));
  ASSERT_NE(lib, nullptr);
  // Symbol "s" is 2 wide in a.png and 4 wide in b.png, so 4 means the later atlas won. "shared"
  // names both a texture and a movie; the movie takes its place, so it is missing from the image
  // symbols.
  EXPECT_EQ(lib->getImageTexture("s")->width(), 4);
  EXPECT_EQ(lib->movieSymbols(), std::vector<std::string>{"shared"});
  EXPECT_EQ(lib->imageSymbols(), std::vector<std::string>{"s"});
}

TEST_F(LibraryLoaderTest, ALibraryWithoutTextureGroupsHasMoviesOnly) {
  Entries entries = {{"version", text("2")},
                     {"library.json", text(R"({"frameRate": 24, "md5": "", "textureGroups": [],
      "movies": [{"id": "m", "layers": [{"name": "l", "keyframes": [{"index": 0, "duration": 3}]}]}]})")}};
  Ref<Library> lib = loaded(LibraryLoader::currentLoadBytes(zipOf(entries)));
  ASSERT_NE(lib, nullptr);
  // One keyframe at index 0 lasting 3 frames gives the movie its length of 3.
  EXPECT_EQ(lib->createMovie("m")->numFrames(), 3);
  EXPECT_THROW(lib->createImage("dot"), host::Error);
}

TEST_F(LibraryLoaderTest, LoadsOnOneExecutorRunInTurnAndAShutDownOneRefusesAtOnce) {
  auto exec = host::make<reel::executor::Executor>(1);
  auto loader = host::make<LibraryLoader>();
  loader->setExecutor(exec).setScaleFactor(2);
  std::vector<std::string> done;
  Ref<Future> a = loader->loadBytes(zipOf(pngLibrary()));
  // This archive lacks nearly everything and would fail quickly by itself. Finishing after the
  // full load shows that it waited for its turn on the executor, which runs one load at a time.
  Ref<Future> b = loader->loadBytes(zipOf({{"version", text("2")}}));
  a->completed()->connect(host::Function([&] { done.push_back("a"); }));
  b->completed()->connect(host::Function([&] { done.push_back("b"); }));
  settle(b);
  EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(a->isSuccessful());
  EXPECT_EQ(failureText(b), "Error: library.json missing from zip");
  exec->shutdown();
  // The refusal is thrown from the call itself and does not come as a failed future, so the line
  // after the call must not be reached.
  try {
    loader->loadBytes(zipOf(pngLibrary()));
    ADD_FAILURE() << "a shut-down executor took the load";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Submission to a shutdown executor!");
  }
}

// star.zip was packed by `zip` from a folder (fixtures/movies/make-fixtures.sh).
TEST_F(LibraryLoaderTest, ArchiveOfTheZipToolFromTheApplicationFolder) {
  // The application folder is shared by the whole process. It is put back before the first
  // assertion that can leave the test early, so later tests do not read from the fixtures.
  const auto previous = host::filesystem::ApplicationFolder::path();
  host::filesystem::ApplicationFolder::setPath(std::string(HK_SOURCE_DIR) +
                                               "/tests/reel/fixtures/movies");
  auto loader = host::make<LibraryLoader>();
  int progress = 0;
  loader->urlLoadProgressed()->connect(host::Function([&] { ++progress; }));
  Ref<Future> missing = settle(loader->loadURL("absent.zip"));
  Ref<Library> lib = loaded(loader->loadURL("star.zip"));
  host::filesystem::ApplicationFolder::setPath(previous);
  EXPECT_EQ(failureText(missing).substr(0, 8), "ioError:");
  ASSERT_NE(lib, nullptr);
  // Counts progress over both loads, so just a lower bound is checked.
  EXPECT_GE(progress, 1);
  auto star = lib->createImage("star");
  EXPECT_EQ(star->texture()->width(), 8);
  EXPECT_EQ(star->pivotX(), 4);
  auto twinkle = lib->createMovie("twinkle");
  EXPECT_EQ(twinkle->getFrameForLabel("bright"), 0);
  twinkle->advanceTime(1.0 / 24);
  EXPECT_EQ(twinkle->getChildAt(0)->alpha(), 0.5);
}

}  // namespace
