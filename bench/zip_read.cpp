// Reading an archive of about 50 MB in 1,000 entries (half deflated text-like data, half stored
// noise), as the game reads its configuration and animation archives: the whole archive from
// memory, then every entry's content (inflated and its CRC-32 checked). The reference is the
// common tool's archive test, `unzip -tqq`, on the same file, which also inflates and checks
// every entry. The archive is written by our own writer to a temporary file; the best of three
// runs of each is taken.
//
// Output, one line each: "reader: <ms> ms, <MB/s> MB/s", "unzip -t: <ms> ms, <MB/s> MB/s",
// "ratio: <reader time / unzip time>".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/utils/ByteArray.h"
#include "zipkit/zip/ZipEntry.h"
#include "zipkit/zip/ZipReader.h"

namespace {

constexpr int kEntries = 1000;
constexpr size_t kEntrySize = 64 * 1024;
constexpr int kRuns = 3;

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

}  // namespace

int main() {
  auto writer = host::make<zipkit::zip::ZipReader>();
  for (int i = 0; i < kEntries; ++i) {
    writer->addFile("entries/" + std::to_string(i) + ".bin", entryContent(i), i % 2 == 0);
  }
  auto archive = host::make<ByteArray>();
  writer->serialize(archive.get());
  writer = nullptr;

  char path[] = "/tmp/zip-read-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, archive->data(), archive->length()) != ssize_t(archive->length())) {
    std::perror("writing the archive");
    return 1;
  }
  close(fd);
  const double megabytes = archive->length() / 1e6;

  double readerSeconds = 1e9, unzipSeconds = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    auto reader = host::make<zipkit::zip::ZipReader>();
    reader->loadBytes(archive);
    size_t total = 0;
    for (uint32_t i = 0; i < reader->getFileCount(); ++i) {
      total += reader->getFileAt(i)->content()->length();
    }
    reader = nullptr;
    if (total != size_t(kEntries) * kEntrySize) {
      std::fprintf(stderr, "read %zu bytes of content, expected %zu\n", total,
                   size_t(kEntries) * kEntrySize);
      return 1;
    }
    readerSeconds = std::min(readerSeconds, secondsSince(start));
  }
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    if (std::system((std::string("unzip -tqq ") + path).c_str()) != 0) {
      std::fprintf(stderr, "unzip -t failed on the archive\n");
      return 1;
    }
    unzipSeconds = std::min(unzipSeconds, secondsSince(start));
  }
  unlink(path);

  std::printf("archive: %.1f MB, %d entries\n", megabytes, kEntries);
  std::printf("reader: %.0f ms, %.0f MB/s\n", readerSeconds * 1e3, megabytes / readerSeconds);
  std::printf("unzip -t: %.0f ms, %.0f MB/s\n", unzipSeconds * 1e3, megabytes / unzipSeconds);
  std::printf("ratio: %.2f\n", readerSeconds / unzipSeconds);
  return 0;
}
