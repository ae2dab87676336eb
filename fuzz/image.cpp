// Fuzz target: image decoding as the Loader does it (PNG, JPEG or GIF by signature). Any bytes give
// a picture within the limits, pixels for every point, or an error text; never more memory or time
// than the input and the limits allow.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Expect.h"
#include "host/display/LoaderDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const host::display::ImageLimits limits;
  const auto image = host::display::decodeImage(std::span<const uint8_t>(data, size), limits);
  if (image.ok()) {
    expect(image.width > 0 && image.height > 0 && image.width <= limits.maxSide &&
               image.height <= limits.maxSide &&
               int64_t{image.width} * image.height <= limits.maxPixels,
           "a decoded picture is within the limits");
    expect(image.argb.size() == size_t(image.width) * size_t(image.height),
           "a decoded picture has a pixel for every point");
  }
  return 0;
}
