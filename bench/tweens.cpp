// The tweens workload: 10,000 native shapes, each with one property tween of
// x, y and alpha on the frames root (long enough never to end while
// measured). Each measured frame is one run of the ticker's frame handler.
// Two references, measured in the same run and interleaved with the tweens
// frame by frame: the direct calls (the same linear ease and the three
// setters of each shape, called by name in C++) and the floor (the same ease
// and writes in a plain loop over structs).
//
//   tweens [N] [frames]    defaults: 10000 and 200
//
// Output:
//   tweens N=<n>: <ns> ns per tween per frame (median of <frames> frames), <allocs> allocations per
//   frame
//   setters N=<n>: <ns> ns per target per frame; tweens / setters = <ratio> (<p10>-<p90>)
//   plain N=<n>: <ns> ns per target per frame; tweens / plain = <ratio> (<p10>-<p90>)
//   memory N=<n>: tweens <b> bytes per tween, shapes <b> per shape, plain <b> per target
//
// Memory is what each workload's objects take: the heap in use after making
// them minus before (allocator overhead included), not the process's peak.
// A tween's share is the tween, its options map and its property records
// (made at its first frame); the shapes are shared by the tweens and the
// direct calls.
#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "HeapCount.h"
#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/TweenRuntime.h"
#include "com/tweenkit/easing/Linear.h"
#include "host/core/PlainObject.h"
#include "host/display/Shape.h"

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double timeOnce(F&& frame) {
  const auto start = std::chrono::steady_clock::now();
  frame();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count();
}

// Heap bytes in use now.
double heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd);
}

// Keeps the plain loop's stores: the pointer escapes where the compiler cannot see.
void benchLeak(void* p) { asm volatile("" : : "g"(p) : "memory"); }

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int kFrames = argc > 2 ? std::max(std::atoi(argv[2]), 10) : 200;
  using com::tweenkit::BasicTween;

  std::vector<host::Ref<host::display::Shape>> shapes;
  shapes.reserve(n);
  double shapeBytes = 0, tweenBytes = 0;
  for (int i = 0; i < n; ++i) {
    const double before = heapInUse();
    shapes.push_back(host::make<host::display::Shape>());
    const double between = heapInUse();
    shapeBytes += between - before;
    auto vars = host::make<host::PlainObject>();
    vars->set("x", 640.0);
    vars->set("y", 1136.0);
    vars->set("alpha", 0.0);
    vars->set("useFrames", true);
    vars->set("ease", com::tweenkit::easing::Linear::easeNoneFunction());
    BasicTween::to(shapes.back(), 1e9, vars);
    tweenBytes += heapInUse() - between;
  }
  const double beforeInit = heapInUse();
  BasicTween::updateAll();  // every tween initialises in its first frame
  BasicTween::updateAll();
  tweenBytes += heapInUse() - beforeInit;

  struct Plain {
    double x, y, alpha;
  };
  const double beforePlain = heapInUse();
  std::vector<Plain> plain(n, Plain{0, 0, 1});
  const double plainBytes = heapInUse() - beforePlain;
  const double startFrame = BasicTween::rootFrame();
  using com::tweenkit::easing::Linear;
  std::vector<double> tweenNs, setterNs, plainNs;
  tweenNs.reserve(kFrames), setterNs.reserve(kFrames), plainNs.reserve(kFrames);
  uint64_t allocations = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    const uint64_t before = bench::heapAllocations();
    tweenNs.push_back(timeOnce([] { BasicTween::updateAll(); }));
    allocations += bench::heapAllocations() - before;
    const double t = BasicTween::rootFrame() - startFrame + frame;
    setterNs.push_back(timeOnce([&] {
      const double r = Linear::easeNone(t, 0, 1, 1e9);
      for (const auto& s : shapes) {
        s->setX(r * 640.0);
        s->setY(r * 1136.0);
        s->setAlpha(1 - r);
      }
    }));
    plainNs.push_back(timeOnce([&] {
      const double r = Linear::easeNone(t, 0, 1, 1e9);
      for (Plain& p : plain) {
        p.x = r * 640.0;
        p.y = r * 1136.0;
        p.alpha = 1 - r;
      }
      benchLeak(plain.data());
    }));
  }

  std::vector<double> bySetters, byPlain;
  for (int i = 0; i < kFrames; ++i) {
    bySetters.push_back(tweenNs[i] / setterNs[i]);
    byPlain.push_back(tweenNs[i] / plainNs[i]);
  }
  std::sort(bySetters.begin(), bySetters.end());
  std::sort(byPlain.begin(), byPlain.end());
  const auto p10 = [](const std::vector<double>& v) { return v[v.size() / 10]; };
  const auto p90 = [](const std::vector<double>& v) { return v[v.size() * 9 / 10]; };
  std::printf(
      "tweens N=%d: %.1f ns per tween per frame (median of %d frames), %.1f allocations per "
      "frame\n",
      n, median(tweenNs) / n, kFrames, double(allocations) / kFrames);
  std::printf("setters N=%d: %.1f ns per target per frame; tweens / setters = %.2f (%.2f-%.2f)\n",
              n, median(setterNs) / n, median(bySetters), p10(bySetters), p90(bySetters));
  std::printf("plain N=%d: %.2f ns per target per frame; tweens / plain = %.1f (%.1f-%.1f)\n", n,
              median(plainNs) / n, median(byPlain), p10(byPlain), p90(byPlain));
  std::printf(
      "memory N=%d: tweens %.0f bytes per tween, shapes %.0f per shape, plain %.0f per target\n", n,
      tweenBytes / n, shapeBytes / n, plainBytes / n);
  com::tweenkit::resetForTests();
  return 0;
}
