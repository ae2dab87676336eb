/*
 * Decides whether a rendered bitmap matches a stored PNG and words the failure. matchesGoldenFile
 * handles the update mode first, then reads and decodes the golden image and compares the sizes
 * before the pixels. The first difference ends the comparison.
 */
#include "support/Golden.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/display/LoaderDecoding.h"

namespace testsupport {
namespace {

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open shows here too, since writing to an unopened stream leaves it in a failed state.
  return bool(out);
}

}  // namespace

testing::AssertionResult matchesGoldenFile(const host::display::BitmapData& image,
                                           const std::string& path, int tolerance) {
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    if (!write(path, image.encodePng()))
      return testing::AssertionFailure() << "cannot write " << path;
    return testing::AssertionSuccess() << "golden image written: " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return testing::AssertionFailure()
           << "no golden image " << path << " (run with UPDATE_GOLDEN=1)";
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  const host::display::DecodedImage golden = host::display::decodePng(bytes);
  if (!golden.ok()) return testing::AssertionFailure() << path << ": " << golden.error;

  // Used only for real differences, so a missing or undecodable golden image leaves no .actual
  // file. Callers stream the details onto the result.
  auto failed = [&]() -> testing::AssertionResult {
    write(path + ".actual", image.encodePng());
    return testing::AssertionFailure()
           << "differs from " << path << " (rendered image: " << path << ".actual)";
  };
  // Must come before the loop, which uses one index for both pixel arrays.
  if (golden.width != image.width() || golden.height != image.height())
    return failed() << ": size " << image.width() << "x" << image.height() << ", golden "
                    << golden.width << "x" << golden.height;
  const auto pixels = image.pixels();
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int shift : {24, 16, 8, 0}) {
      // The shift binds tighter than the mask. For 0xFF102030 against 0xFF102230, shift 8 gives
      // 0x20 and 0x22, which passes with tolerance 2 and fails with 1.
      const int a = int(pixels[i] >> shift & 0xFF), b = int(golden.argb[i] >> shift & 0xFF);
      if (std::abs(a - b) > tolerance) {
        char where[96];
        // The index becomes column and row: at width 64, index 130 is pixel (2, 2).
        std::snprintf(where, sizeof where, ": pixel (%zu, %zu) is %08x, golden %08x",
                      i % size_t(golden.width), i / size_t(golden.width), pixels[i],
                      golden.argb[i]);
        return failed() << where;
      }
    }
  return testing::AssertionSuccess();
}

}  // namespace testsupport
