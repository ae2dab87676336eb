// Laying out and measuring many items: the row and the column over n items (n up to 10,000),
// virtual and not, and the manual measurement of a view port with n children. Each case
// reports its complexity in n (expected linear) and the heap allocations one pass makes into
// a result record that is passed in (expected 0). Two references: the least a pass over display
// objects does, writing each item's position through its setters, and the floor of the work,
// a plain loop placing a row of sizes held in structs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "HeapCount.h"
#include "engine/display/Quad.h"
#include "widgets/controls/supportClasses/LayoutViewPort.h"
#include "widgets/layout/HorizontalLayout.h"
#include "widgets/layout/VerticalLayout.h"

namespace {

using engine::display::Quad;
using host::Ref;
using widgets::layout::ItemList;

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

// n quads of 20 × 10 points; a virtual list holds only its first 20 (the rest are not
// created, as in a scrolled list).
ItemList makeItems(int64_t n, bool isVirtual) {
  ItemList items;
  items.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i)
    items.push_back(!isVirtual || i < 20 ? host::make<Quad>(20, 10) : nullptr);
  return items;
}

void BM_Layout(benchmark::State& state, bool vertical, bool isVirtual) {
  const int64_t n = state.range(0);
  ItemList items = makeItems(n, isVirtual);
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
  ItemList items = makeItems(state.range(0), false);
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
  std::vector<Item> items(static_cast<size_t>(state.range(0)), Item{0, 0, 20, 10});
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
  auto viewPort = host::make<MeasuredViewPort>();
  for (int64_t i = 0; i < n; ++i) {
    auto quad = host::make<Quad>(20, 10);
    quad->setX(static_cast<double>(i % 100) * 20 - 40);
    quad->setY(static_cast<double>(i / 100) * 10);
    viewPort->addChild(quad);
  }
  AllocationCounter counter(state);
  for (auto _ : state) {
    viewPort->handleManualLayout();
    benchmark::DoNotOptimize(viewPort->contentX());
  }
}
BENCHMARK(BM_ViewPortMeasure)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
