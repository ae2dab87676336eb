// Golden images: a rendered bitmap compared with a PNG stored in
// tests/<library>/golden/<name>.png. Every channel of every pixel may differ by at
// most `tolerance`. A mismatch writes the rendered image beside the golden one as
// <name>.png.actual. Golden images are written only when the environment variable
// UPDATE_GOLDEN is 1 (then the comparison passes and says so).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/display/BitmapData.h"

namespace testsupport {

testing::AssertionResult matchesGoldenFile(const host::display::BitmapData& image,
                                           const std::string& path, int tolerance);

inline testing::AssertionResult matchesGolden(const host::display::BitmapData& image,
                                              std::string_view library, std::string_view name,
                                              int tolerance = 0) {
  return matchesGoldenFile(image,
                           std::string(HK_SOURCE_DIR) + "/tests/" + std::string(library) +
                               "/golden/" + std::string(name) + ".png",
                           tolerance);
}

}  // namespace testsupport
