/*
 * Encodes pixel arrays as PNG, JPEG and GIF through libpng, the JPEG library and giflib. The three
 * encoders are independent, but each repacks the pixels into its library's layout, has the output
 * collected in memory and returns it as a vector. They differ in who holds the output: PNG fills a
 * vector sized beforehand, JPEG a buffer the library allocates, and GIF a vector that grows
 * through a callback.
 */
#include "ImageEncoding.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace testsupport {

Bytes encodePng(int width, int height, const std::vector<std::uint32_t>& argb) {
  png_image image;
  // libpng's simplified API needs the struct zeroed, its opaque pointer above all, before the
  // version is set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t p : argb) {
    // Moves alpha from first to last: 0x80FF0010 becomes FF 00 10 80.
    rgba.push_back(static_cast<std::uint8_t>(p >> 16));
    rgba.push_back(static_cast<std::uint8_t>(p >> 8));
    rgba.push_back(static_cast<std::uint8_t>(p));
    rgba.push_back(static_cast<std::uint8_t>(p >> 24));
  }
  png_alloc_size_t size = 0;
  // With a null buffer this call only reports the size needed; the second call writes. A row
  // stride of 0 means tightly packed rows.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  // size now holds the bytes really written, so any surplus is cut off.
  out.resize(size);
  return out;
}

Bytes encodeJpeg(int width, int height, const std::vector<std::uint32_t>& argb, bool grayscale,
                 bool progressive) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error manager must be in place before jpeg_create_compress. The standard one ends the
  // process on a fatal error.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, the library allocates one itself. buffer and size are final only after
  // jpeg_finish_compress, and the caller must free the memory.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grayscale ? 1 : 3;
  info.in_color_space = grayscale ? JCS_GRAYSCALE : JCS_RGB;
  // Reads in_color_space, so that is set before, and resets the other parameters, so quality and
  // progression are set after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  // jpeg_write_scanlines advances next_scanline, which both picks the source row and ends the
  // loop.
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = argb[static_cast<std::size_t>(info.next_scanline) * width + x];
      if (grayscale) {
        // Takes the blue byte as the grey level, so 0xFF808080 gives 0x80; red and green are
        // ignored.
        row[x] = static_cast<std::uint8_t>(p);
      } else {
        row[x * 3] = static_cast<std::uint8_t>(p >> 16);
        row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
        row[x * 3 + 2] = static_cast<std::uint8_t>(p);
      }
    }
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&info, &rowPointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

namespace {
// Returning the full length tells giflib that everything was written; a smaller count would be an
// error.
int gifWrite(GifFileType* file, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(file->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}
}  // namespace

Bytes encodeGif(int canvasWidth, int canvasHeight, int left, int top, int width, int height,
                const std::vector<std::uint8_t>& indices, const std::vector<std::uint32_t>& palette,
                int transparentIndex, bool interlaced) {
  Bytes out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, gifWrite, &error);
  if (file == nullptr) throw std::runtime_error("EGifOpen failed");
  // giflib accepts only colour maps with a power of two entries, so 5 colours get a map of 8.
  int colorCount = 2;
  while (colorCount < static_cast<int>(palette.size())) colorCount *= 2;
  ColorMapObject* map = GifMakeMapObject(colorCount, nullptr);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    map->Colors[i].Red = static_cast<GifByteType>(palette[i] >> 16);
    map->Colors[i].Green = static_cast<GifByteType>(palette[i] >> 8);
    map->Colors[i].Blue = static_cast<GifByteType>(palette[i]);
  }
  // Must precede EGifPutScreenDesc, which writes the version stamp. Transparency needs the newer
  // GIF89 format.
  EGifSetGifVersion(file, true);
  EGifPutScreenDesc(file, canvasWidth, canvasHeight, 8, 0, map);
  // A graphics control block applies to the image that follows, so it is written before the image
  // descriptor.
  if (transparentIndex >= 0) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.DelayTime = 0;
    gcb.TransparentColor = transparentIndex;
    GifByteType ext[4];
    std::size_t length = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), ext);
  }
  EGifPutImageDesc(file, left, top, width, height, interlaced, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  auto putRow = [&](int row) {
    for (int x = 0; x < width; ++x) line[x] = indices[static_cast<std::size_t>(row) * width + x];
    EGifPutLine(file, line.data(), width);
  };
  if (interlaced) {
    // giflib stores lines in the order it gets them, so the interlaced order is made here. For
    // height 10 the passes write rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
    static const int start[] = {0, 4, 2, 1};
    static const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = start[pass]; row < height; row += step[pass]) putRow(row);
  } else {
    for (int row = 0; row < height; ++row) putRow(row);
  }
  // Closing writes the trailer, so out is complete only after this. giflib made its own copy of
  // the map, so ours is freed separately.
  EGifCloseFile(file, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace testsupport
