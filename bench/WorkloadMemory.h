// The memory a benchmark's workload takes, measured from where it starts rather than over the
// whole process: the heap bytes it still holds, the most it held at once, and the process's
// resident high-water mark while it ran (which also covers what the GPU driver and the C
// libraries take outside operator new). Needs heap_count (HeapCount.h).
//
//   bench::WorkloadMemory memory;   // before the workload is set up
//   ... set up, run ...
//   std::printf("... %s\n", memory.describe().c_str());   // or memory.reportTo(state)
//
// One measurement at a time: starting one starts the peaks afresh for all.
#pragma once

#include <string>

namespace bench {

class WorkloadMemory {
 public:
  WorkloadMemory();

  // Heap bytes in use now beyond those in use at the start, in megabytes (negative when the
  // workload freed more than it kept).
  double heldMegabytes() const;
  // The most heap bytes in use at once since the start, beyond those at the start.
  double peakHeapMegabytes() const;
  // The process's peak resident memory since the start, or -1 where the system cannot start
  // the high-water mark afresh (then only the heap figures say anything about the workload).
  double peakResidentMegabytes() const;
  // "<held> MB held, <peak> MB heap peak, <resident> MB resident peak" (the last part left out
  // when unknown).
  std::string describe() const;
  // The heap figures as counters of a Google Benchmark state ("held_MB", "heap_peak_MB").
  template <class State>
  void reportTo(State& state) const {
    state.counters["held_MB"] = heldMegabytes();
    state.counters["heap_peak_MB"] = peakHeapMegabytes();
  }

 private:
  size_t mHeapAtStart;
  bool mResidentReset;
};

}  // namespace bench
