// The generated movie libraries loaded as the game loads them, through the library loader
// on the GPU: every movie the game asks for is made, played once on the virtual clock and
// dispatches "complete" when it reaches its last frame, where it is faded out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "assetgen/ArtManifest.h"
#include "engine/events/Event.h"
#include "host/utils/ByteArray.h"
#include "reel/display/Library.h"
#include "reel/display/LibraryLoader.h"
#include "reel/display/Movie.h"
#include "reel/executor/Future.h"
#include "support/EngineOnGpu.h"

namespace {

namespace fs = std::filesystem;
using host::Ref;

class MovieLibrariesInTheEngine : public testsupport::EngineOnGpuTest {};

TEST_F(MovieLibrariesInTheEngine, EveryMovieLoadsPlaysOnceAndCompletesFadedOut) {
  const auto manifest =
      assetgen::ArtManifest::load(fs::path(HK_SOURCE_DIR) / "content/art/names.txt");
  for (const auto& lib : manifest.libraries) {
    SCOPED_TRACE(lib.file);
    std::ifstream in(fs::path(HK_ASSETS_DIR) / lib.file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty());
    Ref<reel::executor::Future> f = reel::display::LibraryLoader::currentLoadBytes(
        host::make<host::utils::ByteArray>(std::span<const uint8_t>(bytes)), nullptr, 1);
    for (int i = 0; i < 40 && !f->isComplete(); ++i) host::runtime::RunLoop::runFrame();
    ASSERT_TRUE(f->isSuccessful()) << f->result().toString();
    auto library = f->result().as<reel::display::Library>();
    ASSERT_NE(library, nullptr);
    for (const auto& id : lib.movies) {
      SCOPED_TRACE(id);
      Ref<reel::display::Movie> movie = library->createMovie(id);
      ASSERT_NE(movie, nullptr);
      int completes = 0;
      movie->addEventListener(engine::events::Event::COMPLETE,
                              host::Function([&completes] { ++completes; }));
      movie->playOnce();
      const double step = 1.0 / 120;  // a quarter of a frame or less at every library's rate
      for (int i = 0; i < movie->numFrames() * 6 + 12; ++i) movie->advanceTime(step);
      EXPECT_EQ(completes, 1);
      // On the last frame whatever the layers show is faded out.
      int shown = 0;
      for (int c = 0; c < movie->numChildren(); ++c) {
        auto child = movie->getChildAt(c);
        if (!child->visible()) continue;
        ++shown;
        EXPECT_EQ(child->alpha(), 0) << "child " << c;
      }
      EXPECT_GT(shown, 0);
    }
  }
}

}  // namespace
