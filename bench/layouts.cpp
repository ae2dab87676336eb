// Laying out and measuring many items: the row and the column over n items (n up to 10,000),
// virtual and not, children of the layout's container as in a layout group, and the manual
// measurement of a view port with n children. Each case reports its complexity in n
// (expected linear), the heap allocations one pass makes into a result record that is passed
// in (expected 0) and the memory of its workload (heap bytes live after its set-up minus
// before). Two references: the least a pass over display objects does, writing each item's
// position through its setters, and the floor of the work, a plain loop placing a row of sizes
// held in structs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <vector>

#include "HeapCount.h"
#include "engine/display/Quad.h"
#include "widgets/controls/LayoutGroup.h"
#include "widgets/controls/supportClasses/LayoutViewPort.h"
#include "widgets/layout/HorizontalLayout.h"
#include "widgets/layout/VerticalLayout.h"

namespace {

using engine::display::Quad;
using host::Ref;
using widgets::layout::ItemList;

// Heap bytes in use now (small blocks and mapped ones).
double liveHeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// The memory a workload's objects take: heap bytes live when its set-up is done minus before.
struct WorkloadMemory {
  explicit WorkloadMemory(benchmark::State& s) : state(s) {}
  void setUpDone() {
    state.counters["workload_bytes"] = benchmark::Counter(
        liveHeapBytes() - before, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  }
  benchmark::State& state;
  double before = liveHeapBytes();
};

// Counts the allocations made while the benchmark's passes run.
struct AllocationCounter {
  explicit AllocationCounter(benchmark::State& s) : state(s) {}
  ~AllocationCounter() {
    const double passes = static_cast<double>(state.iterations());
    state.counters["allocations"] =
        passes > 0 ? static_cast<double>(bench::heapAllocations() - before) / passes : 0;
    state.SetComplexityN(state.range(0));
  }
  benchmark::State& state;
  uint64_t before = bench::heapAllocations();
};

// n quads of 20 × 10 points, children of a layout group as a layout's items are; a virtual
// list holds only its first 20 (the rest are not created, as in a scrolled list).
struct Items {
  Ref<widgets::controls::LayoutGroup> container = host::make<widgets::controls::LayoutGroup>();
  ItemList list;
};

Items makeItems(int64_t n, bool isVirtual) {
  Items items;
  items.list.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    if (isVirtual && i >= 20) {
      items.list.push_back(nullptr);
      continue;
    }
    items.list.push_back(host::make<Quad>(20, 10));
    items.container->addChild(items.list.back());
  }
  return items;
}

void BM_Layout(benchmark::State& state, bool vertical, bool isVirtual) {
  const int64_t n = state.range(0);
  WorkloadMemory memory(state);
  Items held = makeItems(n, isVirtual);
  const ItemList& items = held.list;
  Ref<widgets::layout::LinearLayout> layout;
  if (vertical)
    layout = host::make<widgets::layout::VerticalLayout>();
  else
    layout = host::make<widgets::layout::HorizontalLayout>();
  layout->setGap(2);
  layout->setPadding(4);
  layout->setUseVirtualLayout(isVirtual);
  if (isVirtual) layout->setTypicalItem(host::make<Quad>(20, 10));
  auto bounds = host::make<widgets::layout::ViewPortBounds>();
  bounds->explicitWidth = 400;
  bounds->explicitHeight = 300;
  auto result = host::make<widgets::layout::LayoutBoundsResult>();
  layout->layout(items, bounds.get(), result.get());  // the caches reach their size
  memory.setUpDone();
  AllocationCounter counter(state);
  for (auto _ : state) {
    layout->layout(items, bounds.get(), result.get());
    benchmark::DoNotOptimize(result->contentWidth);
  }
}

BENCHMARK_CAPTURE(BM_Layout, row, false, false)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Layout, row_virtual, false, true)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Layout, column, true, false)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Layout, column_virtual, true, true)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN);

// The reference: the least a pass over n items does, writing each item's x and y.
void BM_PlainPositions(benchmark::State& state) {
  WorkloadMemory memory(state);
  Items held = makeItems(state.range(0), false);
  const ItemList& items = held.list;
  memory.setUpDone();
  AllocationCounter counter(state);
  double x = 0;
  for (auto _ : state) {
    x = x == 0 ? 1 : 0;
    for (const Ref<engine::display::DisplayObject>& item : items) {
      item->setX(x);
      item->setY(x);
    }
  }
}
BENCHMARK(BM_PlainPositions)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

// The floor: a row placed from plain structs, each item's position from the sizes before it.
void BM_PlainRow(benchmark::State& state) {
  struct Item {
    double x, y, width, height;
  };
  WorkloadMemory memory(state);
  std::vector<Item> items(static_cast<size_t>(state.range(0)), Item{0, 0, 20, 10});
  memory.setUpDone();
  AllocationCounter counter(state);
  for (auto _ : state) {
    double x = 4;
    for (Item& item : items) {
      item.x = x;
      item.y = 4;
      x += item.width + 2;
    }
    benchmark::DoNotOptimize(items.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainRow)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

// The view port's measurement pass, reached from outside its validation.
class MeasuredViewPort : public widgets::controls::supportClasses::LayoutViewPort {
 public:
  using LayoutViewPort::handleManualLayout;
};

void BM_ViewPortMeasure(benchmark::State& state) {
  const int64_t n = state.range(0);
  WorkloadMemory memory(state);
  auto viewPort = host::make<MeasuredViewPort>();
  for (int64_t i = 0; i < n; ++i) {
    auto quad = host::make<Quad>(20, 10);
    quad->setX(static_cast<double>(i % 100) * 20 - 40);
    quad->setY(static_cast<double>(i / 100) * 10);
    viewPort->addChild(quad);
  }
  memory.setUpDone();
  AllocationCounter counter(state);
  for (auto _ : state) {
    viewPort->handleManualLayout();
    benchmark::DoNotOptimize(viewPort->contentX());
  }
}
BENCHMARK(BM_ViewPortMeasure)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
