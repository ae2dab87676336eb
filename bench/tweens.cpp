// The tweens workload: 10,000 native shapes, each with one property tween of
// x, y and alpha on the frames root (long enough never to end while
// measured). Each measured frame is one run of the ticker's frame handler.
// The reference, measured in the same run, writes the same 30,000 values
// through the same property tables in a plain loop: the floor any tween
// engine pays for its writes.
//
//   tweens [N]    default: 10000
//
// Output:
//   tweens N=<n>: <ns> ns per tween per frame (median of <frames> frames), <allocs> allocations per
//   frame writes N=<n>: <ns> ns per target per frame; tweens / writes = <ratio>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/TweenRuntime.h"
#include "com/tweenkit/easing/Linear.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "host/display/Shape.h"

namespace {

std::atomic<uint64_t> gAllocations{0};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
std::vector<double> timeFrames(int frames, F&& frame) {
  std::vector<double> ns;
  ns.reserve(frames);
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    const auto end = std::chrono::steady_clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(end - start).count());
  }
  return ns;
}

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
  constexpr int kFrames = 200;
  using com::tweenkit::BasicTween;

  std::vector<host::Ref<host::display::Shape>> shapes;
  shapes.reserve(n);
  for (int i = 0; i < n; ++i) {
    shapes.push_back(host::make<host::display::Shape>());
    auto vars = host::make<host::PlainObject>();
    vars->set("x", 640.0);
    vars->set("y", 1136.0);
    vars->set("alpha", 0.0);
    vars->set("useFrames", true);
    vars->set("ease", com::tweenkit::easing::Linear::easeNoneFunction());
    BasicTween::to(shapes.back(), 1e9, vars);
  }
  BasicTween::updateAll();  // every tween initialises in its first frame
  BasicTween::updateAll();

  const uint64_t before = gAllocations.load();
  const std::vector<double> tweenNs = timeFrames(kFrames, [] { BasicTween::updateAll(); });
  const double allocsPerFrame = double(gAllocations.load() - before) / kFrames;

  const host::ClassInfo& info = host::display::Shape::staticClassInfo();
  const host::Property* px = info.findProperty("x");
  const host::Property* py = info.findProperty("y");
  const host::Property* pa = info.findProperty("alpha");
  double v = 0;
  const std::vector<double> writeNs = timeFrames(kFrames, [&] {
    v += 1;
    for (const auto& s : shapes) {
      px->set(*s, host::Value(v));
      py->set(*s, host::Value(v));
      pa->set(*s, host::Value(v * 1e-9));
    }
  });

  const double perTween = median(tweenNs) / n;
  const double perTarget = median(writeNs) / n;
  std::printf(
      "tweens N=%d: %.1f ns per tween per frame (median of %d frames), %.1f allocations per "
      "frame\n",
      n, perTween, kFrames, allocsPerFrame);
  std::printf("writes N=%d: %.1f ns per target per frame; tweens / writes = %.2f\n", n, perTarget,
              perTween / perTarget);
  com::tweenkit::resetForTests();
  return 0;
}
