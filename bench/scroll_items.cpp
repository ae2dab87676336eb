// The game's scrolling list scrolled one step per frame over 20 and over 1,000 items (rows of
// 100 points, 12 of them in a 640 × 1136 window), on an off-screen stage whose GPU context
// accepts every call and draws nothing, so that the frame's time is the CPU's: the list's
// visibility check, the touch and frame walk, and the drawing walk over the shown items. As a
// reference the same 1,000 rows are scrolled in the plain scroll container, where every row
// stays shown. Prints the median frame time of each, and the ratios of the 1,000-item list to
// the 20-item list and to the reference, measured in the same run: the list's frame time
// should follow the visible items, not the listed ones. Each line also gives the memory the
// list and its rows take (bench::WorkloadMemory).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "host/runtime/RunLoop.h"
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/display/ScrollContainerItem.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ScrollContainer.h"

#include "BenchEngine.h"
#include "WorkloadMemory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 640, kHeight = 1136;
constexpr double kRowHeight = 100;

// A row as the shop and task lists have it: a background and a few parts.
host::Ref<engine::display::DisplayObject> makeRow(bool tracked) {
  host::Ref<engine::display::Sprite> row;
  if (tracked) {
    row = host::make<tovan::engine::display::ScrollContainerItem>();
  } else {
    row = host::make<engine::display::Sprite>();
  }
  row->addChild(host::make<engine::display::Quad>(kWidth, kRowHeight - 4, 0x304060u));
  for (int part = 0; part < 4; ++part) {
    auto quad = host::make<engine::display::Quad>(80, 60, 0x80A0C0u + part);
    quad->setX(20 + part * 150);
    quad->setY(18);
    row->addChild(quad);
  }
  return row;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Result {
  double medianMs;
  std::string memory;  // what the list and its rows take
};

// Median milliseconds of a frame while the list scrolls down and up by 37 points a frame.
Result run(int n, bool tracked, int warmFrames, int measuredFrames) {
  using host::runtime::RunLoop;
  bench::BenchEngine::Options options;
  options.width = kWidth;
  options.height = kHeight;
  bench::BenchEngine bench("scroll_items", options);
  engine::core::Engine* engine = &bench.engine();
  bench::WorkloadMemory memory;

  host::Ref<widgets::controls::ScrollContainer> list;
  host::Ref<tovan::engine::display::ScrollContainer> trackedList;
  if (tracked) {
    trackedList = host::make<tovan::engine::display::ScrollContainer>();
    list = trackedList;
  } else {
    list = host::make<widgets::controls::ScrollContainer>();
  }
  // Thumbs without a label (no text renderer is installed here).
  const host::Function thumbFactory([]() -> host::Value {
    auto thumb = host::make<widgets::controls::Button>();
    thumb->setDefaultSkin(host::make<engine::display::Quad>(8, 8, 0xFFFFFFu));
    thumb->setHasLabelTextRenderer(false);
    return host::Value(thumb);
  });
  list->horizontalScrollBarProperties()->setProperty("thumbFactory", thumbFactory);
  list->verticalScrollBarProperties()->setProperty("thumbFactory", thumbFactory);
  list->setSize(kWidth, kHeight);
  engine->stage()->addChild(list);
  for (int i = 0; i < n; ++i) {
    auto row = makeRow(tracked);
    if (tracked) {
      auto item = host::Ref<tovan::engine::display::ScrollContainerItem>(
          static_cast<tovan::engine::display::ScrollContainerItem*>(row.get()));
      trackedList->addScrollContainerItem(item);
    } else {
      list->addChild(row);
    }
    row->setY(i * kRowHeight);
  }
  RunLoop::runFrame();

  const double range = std::min(n * kRowHeight - kHeight, 3000.0);
  std::vector<double> frameMs;
  double position = 0, step = 37;
  for (int frame = 0; frame < warmFrames + measuredFrames; ++frame) {
    position += step;
    if (position > range || position < 0) {
      step = -step;
      position += 2 * step;
    }
    const Clock::time_point start = Clock::now();
    list->setVerticalScrollPosition(std::max(position, 0.0));
    RunLoop::runFrame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (frame >= warmFrames) frameMs.push_back(ms);
  }
  return {median(frameMs), memory.describe()};
}

}  // namespace

int main() {
  const Result small = run(20, true, 40, 1000);
  const Result large = run(1000, true, 40, 1000);
  const Result plain = run(1000, false, 40, 1000);
  std::printf("scroll_items: list of 20 items %.4f ms/frame median; %s\n", small.medianMs,
              small.memory.c_str());
  std::printf("scroll_items: list of 1000 items %.4f ms/frame median; %s\n", large.medianMs,
              large.memory.c_str());
  std::printf("scroll_items: plain container of 1000 rows %.4f ms/frame median; %s\n",
              plain.medianMs, plain.memory.c_str());
  std::printf("scroll_items: 1000 items / 20 items %.2f; 1000 items / plain 1000 rows %.2f\n",
              large.medianMs / small.medianMs, large.medianMs / plain.medianMs);
  return 0;
}
