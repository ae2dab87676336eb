/*
 * Reads the process's resident page count from the kernel and turns it into bytes, giving 0 when
 * the count cannot be read.
 */
#include "host/system/System.h"

#include <unistd.h>

#include <cstdio>
#include <limits>

namespace host::system {

uint32_t System::totalMemory() {
  // /proc/self/statm: total and resident size, in pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  const int read = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  if (read != 2) return 0;
  const unsigned long long bytes =
      resident * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
  // Clamped before the cast, which would otherwise wrap 5 GiB round to 1 GiB.
  return bytes > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(bytes);
}

}  // namespace host::system
