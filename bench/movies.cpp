// Advancing 1,000 timeline movies, each nesting another: the outer movie (30 frames at 30 fps)
// tweens a quad on one layer and shows a nested 12-frame movie on another, whose quad is
// tweened with an ease and whose frames carry labels (one listener per outer movie counts
// them). One pass advances every outer movie by 1/60 s through a juggler, which steps the
// outer movie, its layers and the nested movie. The reference writes the same seven placement
// values (x, y, scales, skews, alpha) to as many quads as the movies place per pass (two per
// movie), so the ratio shows what the timeline costs beyond placing its displays. Each case
// reports the heap allocations one pass makes and the memory its workload takes (held_MB,
// heap_peak_MB: bench::WorkloadMemory).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HeapCount.h"
#include "WorkloadMemory.h"
#include "engine/animation/Juggler.h"
#include "engine/display/Quad.h"
#include "host/core/JSON.h"
#include "reel/display/LibraryImpl.h"
#include "reel/display/Movie.h"
#include "reel/display/MovieCreator.h"
#include "reel/mold/LibraryMold.h"

namespace {

using engine::display::Quad;
using host::Ref;
using reel::display::Movie;

constexpr int kMovies = 1000;

struct AllocationCounter {
  explicit AllocationCounter(benchmark::State& s) : state(s) {}
  ~AllocationCounter() {
    const double passes = static_cast<double>(state.iterations());
    state.counters["allocations"] =
        passes > 0 ? static_cast<double>(bench::heapAllocations() - before) / passes : 0;
  }
  benchmark::State& state;
  uint64_t before = bench::heapAllocations();
};

class QuadCreator : public reel::display::SymbolCreator {
 public:
  Ref<engine::display::DisplayObject> create(reel::display::Library&) override {
    return host::make<Quad>(16, 16, 0xFF8040);
  }
};

const char* kLibrary = R"({"frameRate": 30, "md5": "", "textureGroups": [], "movies": [
  {"id": "inner", "layers": [
    {"name": "spark", "keyframes": [
      {"index": 0, "duration": 6, "ref": "quad", "loc": [0, 0], "ease": 0.5, "label": "rise"},
      {"index": 6, "duration": 6, "ref": "quad", "loc": [10, -20], "scale": [1.5, 1.5],
       "alpha": 0.5, "ease": -0.5, "label": "fall"}]}]},
  {"id": "outer", "layers": [
    {"name": "body", "keyframes": [
      {"index": 0, "duration": 15, "ref": "quad", "loc": [0, 0], "skew": [0, 0]},
      {"index": 15, "duration": 15, "ref": "quad", "loc": [100, 40], "skew": [0.5, 0.5]}]},
    {"name": "effect", "keyframes": [
      {"index": 0, "duration": 30, "ref": "inner", "loc": [50, 50]}]}]}]})";

Ref<reel::display::LibraryImpl> makeLibrary() {
  reel::display::LibraryImpl::Creators creators;
  creators["quad"] = host::make<QuadCreator>();
  auto mold = reel::mold::LibraryMold::fromJSON(host::JSON::parse(kLibrary));
  for (const auto& movie : mold->movies) {
    movie->fillLabels();
    creators[*movie->id] = host::make<reel::display::MovieCreator>(movie, mold->frameRate);
  }
  return host::make<reel::display::LibraryImpl>(std::vector<Ref<engine::textures::Texture>>{},
                                                std::move(creators), false);
}

void BM_NestedMovies(benchmark::State& state) {
  bench::WorkloadMemory memory;
  auto library = makeLibrary();
  auto juggler = host::make<engine::animation::Juggler>();
  std::vector<Ref<Movie>> movies;
  int64_t labels = 0;
  for (int i = 0; i < kMovies; ++i) {
    Ref<Movie> movie = library->createMovie("outer");
    movie->labelPassed()->connect(host::Function([&labels] { ++labels; }));
    // Spread the movies over the timeline.
    movie->goTo(i % movie->numFrames());
    juggler->add(movie);
    movies.push_back(movie);
  }
  AllocationCounter counter(state);
  for (auto _ : state) juggler->advanceTime(1.0 / 60);
  benchmark::DoNotOptimize(labels);
  memory.reportTo(state);
  state.counters["movie_frames_per_s"] =
      benchmark::Counter(double(kMovies), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_NestedMovies)->Unit(benchmark::kMicrosecond);

void BM_PlacementWrites(benchmark::State& state) {
  bench::WorkloadMemory memory;
  std::vector<Ref<Quad>> quads;
  for (int i = 0; i < 2 * kMovies; ++i) quads.push_back(host::make<Quad>(16, 16));
  double t = 0;
  AllocationCounter counter(state);
  for (auto _ : state) {
    t += 1.0 / 60;
    for (const auto& q : quads) {
      q->setX(t);
      q->setY(t * 0.5);
      q->setScaleX(1 + t * 0.01);
      q->setScaleY(1 + t * 0.01);
      q->setSkewX(t * 0.001);
      q->setSkewY(t * 0.001);
      q->setAlpha(0.5);
    }
  }
  memory.reportTo(state);
  state.counters["movie_frames_per_s"] =
      benchmark::Counter(double(kMovies), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlacementWrites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
