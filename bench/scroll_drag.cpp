// A finger dragging a scroller up and down over a layout view port holding a column of N
// children (20-pixel quads), one
// move per frame at 25 frames per second on the virtual clock, on a 640 x 1136 off-screen stage
// whose GPU context accepts every call and draws nothing. For N = 100 and N = 10,000 it prints
// the scroller's own time per frame (its frame listener, which follows the finger, plus its
// validation, which moves and clips the content), the whole frame's time (touch processing,
// the tree walked for drawing), and the allocations the scroller's work made per frame once
// warm. The scroller's time should not depend on N: the last line gives the ratios of its
// median and of its fastest frame at 10,000 to those at 100, measured in the same run. Each N's
// line ends with the memory the scroller and its content take (bench::WorkloadMemory).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "HeapCount.h"
#include "WorkloadMemory.h"
#include "engine/core/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "host/display/Stage.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/runtime/NativeInput.h"
#include "host/runtime/RunLoop.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/Scroller.h"
#include "widgets/controls/supportClasses/LayoutViewPort.h"
#include "widgets/system/DeviceCapabilities.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 640, kHeight = 1136;
constexpr double kRowHeight = 20;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The scrolled content as the game's panels have it: a layout view port holding N quads in a
// column, measured from its children.
host::Ref<widgets::controls::supportClasses::LayoutViewPort> makeColumn(int n) {
  auto column = host::make<widgets::controls::supportClasses::LayoutViewPort>();
  for (int i = 0; i < n; ++i) {
    auto quad =
        host::make<engine::display::Quad>(kWidth, kRowHeight - 1, i % 2 ? 0x406080u : 0x608040u);
    quad->setY(i * kRowHeight);
    column->addChild(quad);
  }
  return column;
}

// Times its own frame listener and validation.
class TimedScroller : public widgets::controls::Scroller {
 public:
  double workMs = 0;
  uint64_t workAllocations = 0;

 protected:
  void scroller_enterFrameHandler(engine::events::Event* event) override {
    measure([&] { Scroller::scroller_enterFrameHandler(event); });
  }
  void draw() override {
    measure([&] { Scroller::draw(); });
  }

 private:
  template <class F>
  void measure(F&& work) {
    const uint64_t before = bench::heapAllocations();
    const Clock::time_point start = Clock::now();
    work();
    workMs += msSince(start);
    workAllocations += bench::heapAllocations() - before;
  }
};

struct Result {
  double scrollerMedianMs = 0;
  double scrollerFastestMs = 0;
  double frameMedianMs = 0;
  double allocationsPerFrame = 0;
  std::string memory;  // what the scroller and its content take
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

Result run(int n, int warmFrames, int measuredFrames) {
  using host::runtime::RunLoop;
  bench::BenchEngine::Options options;
  options.width = kWidth;
  options.height = kHeight;
  options.frameRate = 25;
  options.multitouch = true;
  bench::BenchEngine bench("scroll_drag", options);
  engine::core::Engine* engine = &bench.engine();
  host::runtime::NativeInput input(bench.nativeStage());
  widgets::system::DeviceCapabilities::setDpi(160);

  bench::WorkloadMemory memory;
  auto scroller = host::make<TimedScroller>();
  // Thumbs without a label (no text renderer is installed here).
  const host::Function thumbFactory([]() -> host::Value {
    auto thumb = host::make<widgets::controls::Button>();
    thumb->setDefaultSkin(host::make<engine::display::Quad>(8, 8, 0xFFFFFFu));
    thumb->setHasLabelTextRenderer(false);
    return host::Value(thumb);
  });
  scroller->horizontalScrollBarProperties()->setProperty("thumbFactory", thumbFactory);
  scroller->verticalScrollBarProperties()->setProperty("thumbFactory", thumbFactory);
  scroller->setSize(kWidth, kHeight);
  scroller->setViewPort(makeColumn(n));
  scroller->setVerticalScrollPosition(std::min(n * kRowHeight - kHeight, 4000.0) / 2);
  engine->stage()->addChild(scroller);
  RunLoop::runFrame();

  // The finger goes down mid-screen and swings 40 pixels a frame, 20 frames each way.
  double y = 600;
  input.fingerDown(0, 320, y);
  RunLoop::runFrame();
  std::vector<double> scrollerMs, frameMs;
  uint64_t allocations = 0;
  for (int frame = 0; frame < warmFrames + measuredFrames; ++frame) {
    y += (frame / 20) % 2 ? 40 : -40;
    input.fingerMove(0, 320, y);
    scroller->workMs = 0;
    scroller->workAllocations = 0;
    const Clock::time_point start = Clock::now();
    RunLoop::runFrame();
    const double whole = msSince(start);
    if (frame < warmFrames) continue;
    scrollerMs.push_back(scroller->workMs);
    frameMs.push_back(whole);
    allocations += scroller->workAllocations;
  }
  input.fingerUp(0, 320, y);
  RunLoop::runFrame();

  Result result{median(scrollerMs), *std::min_element(scrollerMs.begin(), scrollerMs.end()),
                median(frameMs), static_cast<double>(allocations) / measuredFrames,
                memory.describe()};
  return result;
}

}  // namespace

int main() {
  const int counts[] = {100, 10000};
  Result results[2];
  for (int i = 0; i < 2; ++i) {
    results[i] = run(counts[i], 40, 2000);
    std::printf(
        "scroll_drag N=%d: scroller %.4f ms/frame median, %.4f ms fastest; whole frame %.3f ms "
        "median; %.2f allocations/frame by the scroller; %s\n",
        counts[i], results[i].scrollerMedianMs, results[i].scrollerFastestMs,
        results[i].frameMedianMs, results[i].allocationsPerFrame, results[i].memory.c_str());
  }
  // The fastest frame is the scroller's work with the least interference from the drawing
  // walk (which at 10,000 children evicts its data from the caches between frames).
  std::printf("scroll_drag: scroller time at N=10000 / N=100: median %.2f, fastest %.2f\n",
              results[1].scrollerMedianMs / results[0].scrollerMedianMs,
              results[1].scrollerFastestMs / results[0].scrollerFastestMs);
  return 0;
}
