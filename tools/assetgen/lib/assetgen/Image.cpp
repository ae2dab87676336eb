/*
 * Wraps a cairo ARGB32 surface with its drawing context, and turns it into PNG or JPEG bytes.
 * Pixels are stored with colour premultiplied by alpha, which shapes the code that reads them
 * directly: pixel() undoes it, while jpeg() takes the stored colours as they are. Code that reads
 * the memory flushes the surface first so that pending drawing is in it. PNG output goes through
 * cairo's encoder, then libpng decodes the rows and encodes them again. Failures in the C
 * libraries end up as C++ exceptions.
 */
#include "assetgen/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "assetgen/Paint.h"

namespace assetgen {

Image::Image(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
    throw std::invalid_argument("picture size out of range: " + std::to_string(width) + " x " +
                                std::to_string(height));
  // Cairo hands out a new surface fully transparent, and reports failure through the surface's
  // status rather than a null pointer.
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not create a surface");
}

Image::~Image() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

// The source keeps its width and height but loses its surface, so afterwards it may only be
// destroyed or assigned to.
Image::Image(Image&& o) noexcept
    : width_(o.width_),
      height_(o.height_),
      surface_(std::exchange(o.surface_, nullptr)),
      cr_(std::exchange(o.cr_, nullptr)) {}

Image& Image::operator=(Image&& o) noexcept {
  if (this != &o) {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    width_ = o.width_;
    height_ = o.height_;
    surface_ = std::exchange(o.surface_, nullptr);
    cr_ = std::exchange(o.cr_, nullptr);
  }
  return *this;
}

// Drawing over a fresh transparent surface reproduces the source's pixels. The copy gets its own
// context, so drawing state is not copied.
Image::Image(const Image& o) : Image(o.width_, o.height_) { draw(o, 0, 0); }

Image& Image::operator=(const Image& o) {
  // The copy is complete before the old surface is released, so if it throws, this picture is
  // unchanged.
  if (this != &o) *this = Image(o);
  return *this;
}

// Created on first use and then kept, so state a caller leaves set carries over to the next one.
// The Image owns it; callers must not destroy it.
cairo_t* Image::cr() {
  if (!cr_) cr_ = cairo_create(surface_);
  return cr_;
}

void Image::flush() const { cairo_surface_flush(surface_); }

// Returns alpha, red, green, blue from the top byte down, with the colour no longer premultiplied;
// outside the picture it is 0. Example: a stored red of 64 at alpha 128 gives (64 * 255 + 64) /
// 128 = 128.
uint32_t Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  flush();
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  uint32_t a = p >> 24;
  if (a == 0) return 0;
  auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}

PixelRect Image::opaqueBounds() const {
  flush();
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  int minX = width_, minY = height_, maxX = -1, maxY = -1;
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x) {
      // Any alpha above zero counts, however faint. Rows are visited downwards, so the latest hit
      // is also the largest y.
      if (row[x] >> 24) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = y;
      }
    }
  }
  // A fully transparent picture yields one pixel instead of an empty rectangle, since an Image
  // cannot have a zero side. Otherwise both ends count: columns 3 to 7 give width 5.
  if (maxX < 0) return {0, 0, 1, 1};
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image Image::crop(const PixelRect& r) const {
  Image out(r.width, r.height);
  cairo_t* c = out.cr();
  cairo_set_source_surface(c, surface_, -r.x, -r.y);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_paint(c);
  // The context stays with the returned picture, so without this reset later drawing on it would
  // replace pixels instead of blending.
  cairo_set_operator(c, CAIRO_OPERATOR_OVER);
  return out;
}

void Image::draw(const Image& src, double x, double y, double alpha) {
  cairo_t* c = cr();
  const SavedState saved(c);
  cairo_set_source_surface(c, src.surface_, x, y);
  cairo_paint_with_alpha(c, alpha);
}

namespace {
// Cairo calls this once per chunk, so it must append; the closure is the output vector.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The game decodes every atlas at start-up, and undoing the per-row filters cairo's writer picks
// (mostly Paeth) cost more than inflating the data; unfiltered rows at the highest compression
// level decode at a fraction of the cost and come out about as small. The pixels stay exactly
// the ones cairo wrote: its rows are read back without any transformation and written again.
struct PngRows {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  // Rows lie back to back: row y starts at y * rowBytes.
  std::vector<png_byte> bytes;
  size_t rowBytes = 0;
};

struct PngInput {
  const std::vector<uint8_t>* data;
  // Never passes the end of the data, so the subtraction in readPngBytes cannot wrap.
  size_t at;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  // png_error does not return; it jumps to the setjmp in readPngRows.
  if (length > in->data->size() - in->at) png_error(png, "PNG data ends early");
  std::memcpy(out, in->data->data() + in->at, length);
  in->at += length;
}

void writePngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing is buffered here, but libpng needs a function: given null it would use its own flush,
// which takes the io pointer for a FILE.
void flushPng(png_structp) {}

PngRows readPngRows(const std::vector<uint8_t>& encoded) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw std::runtime_error("libpng could not start reading");
  }
  PngRows rows;
  PngInput input{&encoded, 0};
  // libpng reports errors by jumping back here, so this must be set before the first call that can
  // fail while reading.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("libpng could not read cairo's PNG");
  }
  png_set_read_fn(png, &input, readPngBytes);
  png_read_info(png, info);
  rows.width = png_get_image_width(png, info);
  rows.height = png_get_image_height(png, info);
  rows.bitDepth = png_get_bit_depth(png, info);
  rows.colorType = png_get_color_type(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_error(png, "interlaced PNG");
  rows.rowBytes = png_get_rowbytes(png, info);
  // Sized once, before the row pointers are taken, as growing it later would leave them dangling.
  // An 8-bit RGBA picture of 10 x 4 needs 40 bytes a row, 160 in all.
  rows.bytes.resize(rows.rowBytes * rows.height);
  std::vector<png_bytep> pointers(rows.height);
  for (png_uint_32 y = 0; y < rows.height; ++y) pointers[y] = &rows.bytes[y * rows.rowBytes];
  png_read_image(png, pointers.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return rows;
}

std::vector<uint8_t> writeUnfilteredPng(const PngRows& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng could not start writing");
  }
  std::vector<uint8_t> out;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write a PNG");
  }
  png_set_write_fn(png, &out, writePngBytes, flushPng);
  // Filter and compression level have to be set before the rows are written.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, rows.width, rows.height, rows.bitDepth, rows.colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < rows.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rows.bytes[y * rows.rowBytes]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<uint8_t> Image::png() const {
  flush();
  std::vector<uint8_t> out;
  if (cairo_surface_write_to_png_stream(surface_, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not encode a PNG");
  return writeUnfilteredPng(readPngRows(out));
}

namespace {
struct JpegErrors {
  // Must stay the first member: the error handler receives a pointer to mgr and casts it to the
  // whole struct.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
}  // namespace

std::vector<uint8_t> Image::jpeg(int quality) const {
  flush();
  jpeg_compress_struct info{};
  JpegErrors err{};
  info.err = jpeg_std_error(&err.mgr);
  // Replaces libjpeg's default handler, which would end the process.
  err.mgr.error_exit = [](j_common_ptr c) {
    longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
  };
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row(width_ * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    throw std::runtime_error("libjpeg could not encode a picture");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width_;
  info.image_height = height_;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (info.next_scanline < info.image_height) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
    for (int x = 0; x < width_; ++x) {  // premultiplied over black is the stored value
      row[x * 3] = (src[x] >> 16) & 255;
      row[x * 3 + 1] = (src[x] >> 8) & 255;
      row[x * 3 + 2] = src[x] & 255;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // libjpeg allocated the buffer, and its address and size are final only after
  // jpeg_finish_compress. The bytes are copied out before it is freed.
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return out;
}

}  // namespace assetgen
