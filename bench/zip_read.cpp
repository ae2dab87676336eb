// Reading an archive of about 50 MB in 1,000 entries (half deflated text-like data, half stored
// noise), as the game reads its configuration and animation archives: the whole archive from
// memory, then every entry's content (inflated and its CRC-32 checked). The reference is the
// floor of that work in the same process: zlib inflating each deflated entry's bytes, straight
// from the archive into a buffer of the declared size, and zlib's CRC-32 over every entry's
// content. The archive is written by our own writer; reader and reference take turns, and each
// figure is the best of the runs, the ratio given per run as a range.
//
// Output: "archive: <MB> MB, <n> entries", "reader: <ms> ms, <MB/s> MB/s",
// "zlib: <ms> ms, <MB/s> MB/s", "ratio: <median> (<min>-<max>)", then "reader memory: <held> MB
// held, <peak> MB heap peak[, <resident> MB resident peak]": what one more read takes beyond
// the archive itself (bench::WorkloadMemory).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/utils/ByteArray.h"
#include "zipkit/zip/ZipEntry.h"
#include "zipkit/zip/ZipReader.h"

#include "WorkloadMemory.h"

namespace {

constexpr int kEntries = 1000;
constexpr size_t kEntrySize = 64 * 1024;
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;
using host::utils::ByteArray;

host::Ref<ByteArray> entryContent(int index) {
  std::vector<uint8_t> bytes(kEntrySize);
  uint32_t state = 2463534242u + index;
  for (size_t i = 0; i < bytes.size(); ++i) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    // Even entries: words from a small alphabet, which deflate to a little over half; odd: noise.
    bytes[i] = index % 2 == 0 ? "etaoin shrdlu,.<>/=\"\n"[state % 21] : uint8_t(state);
  }
  return host::make<ByteArray>(std::span<const uint8_t>(bytes));
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

uint32_t readLE(const uint8_t* p, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The floor: walks the local entries of the archive, inflates each deflated one into a buffer of
// its declared size, checks every entry's size and CRC-32. Returns the content bytes checked.
size_t inflateAllWithZlib(const uint8_t* archive, size_t length) {
  std::vector<uint8_t> out;
  size_t total = 0;
  size_t pos = 0;
  while (pos + 30 <= length && readLE(archive + pos, 4) == 0x04034b50) {
    const uint8_t* head = archive + pos;
    const uint32_t method = readLE(head + 8, 2), crc = readLE(head + 14, 4);
    const uint32_t packed = readLE(head + 18, 4), size = readLE(head + 22, 4);
    const uint8_t* data = head + 30 + readLE(head + 26, 2) + readLE(head + 28, 2);
    const uint8_t* content = data;
    if (method == 8) {
      out.resize(size);
      z_stream z{};
      inflateInit2(&z, -15);
      z.next_in = const_cast<uint8_t*>(data);
      z.avail_in = packed;
      z.next_out = out.data();
      z.avail_out = size;
      const int rc = inflate(&z, Z_FINISH);
      const bool whole = rc == Z_STREAM_END && z.total_out == size;
      inflateEnd(&z);
      if (!whole) return 0;
      content = out.data();
    }
    if (crc32(0, content, size) != crc) return 0;
    total += size;
    pos = size_t(data - archive) + packed;
  }
  return total;
}

}  // namespace

int main() {
  auto writer = host::make<zipkit::zip::ZipReader>();
  for (int i = 0; i < kEntries; ++i) {
    writer->addFile("entries/" + std::to_string(i) + ".bin", entryContent(i), i % 2 == 0);
  }
  auto archive = host::make<ByteArray>();
  writer->serialize(archive.get());
  writer = nullptr;

  const double megabytes = archive->length() / 1e6;
  const size_t expected = size_t(kEntries) * kEntrySize;

  std::vector<double> readerTimes, zlibTimes;
  for (int run = 0; run < kRuns; ++run) {
    auto start = Clock::now();
    auto reader = host::make<zipkit::zip::ZipReader>();
    reader->loadBytes(archive);
    size_t total = 0;
    for (uint32_t i = 0; i < reader->getFileCount(); ++i) {
      total += reader->getFileAt(i)->content()->length();
    }
    reader = nullptr;
    readerTimes.push_back(secondsSince(start));
    if (total != expected) {
      std::fprintf(stderr, "reader: %zu bytes of content, expected %zu\n", total, expected);
      return 1;
    }

    start = Clock::now();
    total = inflateAllWithZlib(archive->data(), archive->length());
    zlibTimes.push_back(secondsSince(start));
    if (total != expected) {
      std::fprintf(stderr, "zlib: %zu bytes of content, expected %zu\n", total, expected);
      return 1;
    }
  }

  std::vector<double> ratios;
  for (int run = 0; run < kRuns; ++run) ratios.push_back(readerTimes[run] / zlibTimes[run]);
  std::sort(ratios.begin(), ratios.end());
  const double readerSeconds = *std::min_element(readerTimes.begin(), readerTimes.end());
  const double zlibSeconds = *std::min_element(zlibTimes.begin(), zlibTimes.end());
  std::printf("archive: %.1f MB, %d entries\n", megabytes, kEntries);
  std::printf("reader: %.0f ms, %.0f MB/s\n", readerSeconds * 1e3, megabytes / readerSeconds);
  std::printf("zlib: %.0f ms, %.0f MB/s\n", zlibSeconds * 1e3, megabytes / zlibSeconds);
  std::printf("ratio: %.2f (%.2f-%.2f)\n", ratios[kRuns / 2], ratios.front(), ratios.back());

  // The memory the reader takes, on a run of its own outside the timed ones.
  {
    bench::WorkloadMemory memory;
    auto reader = host::make<zipkit::zip::ZipReader>();
    reader->loadBytes(archive);
    for (uint32_t i = 0; i < reader->getFileCount(); ++i) reader->getFileAt(i)->content();
    std::printf("reader memory: %s\n", memory.describe().c_str());
  }
  return 0;
}
