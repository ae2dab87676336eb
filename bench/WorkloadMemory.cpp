/*
 * Measures by difference: the constructor notes the heap bytes in use and starts both peaks
 * afresh, and the later readings subtract that start value. Heap figures come from the counters in
 * HeapCount, the resident peak from Linux's /proc files.
 */
#include "WorkloadMemory.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "HeapCount.h"

namespace bench {
namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

// Linux starts the resident high-water mark (VmHWM) afresh when "5" is written to clear_refs.
bool resetResidentPeak() {
  std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
  if (file == nullptr) return false;
  const bool written = std::fputs("5", file) >= 0;
  // The text is buffered, so a refused write may show only when the file is closed.
  return std::fclose(file) == 0 && written;
}

// VmHWM of /proc/self/status in kilobytes, or -1.
double residentPeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // strtod starts after the six characters of the label, skips the blanks and stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
  }
  return -1;
}

}  // namespace

WorkloadMemory::WorkloadMemory()
    : mHeapAtStart(heapBytesInUse()), mResidentReset(resetResidentPeak()) {
  resetHeapPeak();
}

double WorkloadMemory::heldMegabytes() const {
  // Converted before subtracting, because an unsigned difference would wrap when less is in use
  // than at the start.
  return (static_cast<double>(heapBytesInUse()) - static_cast<double>(mHeapAtStart)) / kMegabyte;
}

double WorkloadMemory::peakHeapMegabytes() const {
  return static_cast<double>(heapBytesPeak() - mHeapAtStart) / kMegabyte;
}

double WorkloadMemory::peakResidentMegabytes() const {
  if (!mResidentReset) return -1;
  const double kilobytes = residentPeakKilobytes();
  return kilobytes < 0 ? -1 : kilobytes / 1024.0;
}

std::string WorkloadMemory::describe() const {
  char text[160];
  int length = std::snprintf(text, sizeof text, "%.1f MB held, %.1f MB heap peak", heldMegabytes(),
                             peakHeapMegabytes());
  const double resident = peakResidentMegabytes();
  // Appends only when the first part was written whole, so the offset stays inside the buffer.
  if (resident >= 0 && length > 0 && size_t(length) < sizeof text)
    std::snprintf(text + length, sizeof text - size_t(length), ", %.1f MB resident peak", resident);
  return text;
}

}  // namespace bench
