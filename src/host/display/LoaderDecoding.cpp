/*
 * Decodes PNG, JPEG and GIF bytes into 32-bit ARGB pixels, or returns a result that carries an
 * error text. The leading bytes choose the decoder, and each decoder compares the declared size
 * with the limits before it allocates the output pixels. The JPEG and GIF decoders also watch a
 * deadline counted from their own start. One entry point can keep successful results in a memo
 * keyed by the bytes and the limits; the other bypasses the memo, which lets the loader run it on
 * a worker thread.
 */
#include "host/display/LoaderDecoding.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "host/runtime/StartTimes.h"
#include "host/utils/DecodeMemo.h"

namespace host::display {

namespace {

// Each channel must lie in 0 to 255, or it would spill into its neighbour: 0xFF, 0x12, 0x34, 0x56
// gives 0xFF123456.
std::uint32_t packArgb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Empty when the size is acceptable, else the reason.
std::string checkSize(const char* format, long long width, long long height,
                      const ImageLimits& limits) {
  char text[160];
  if (width <= 0 || height <= 0) {
    std::snprintf(text, sizeof text, "%s image has no pixels (%lldx%lld)", format, width, height);
    return text;
  }
  // The sides come in as long long so that the product is not taken in 32 bits, where 65536 by
  // 65536 would wrap to 0. The product is reached only when both sides have passed their own
  // limit.
  if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels) {
    std::snprintf(text, sizeof text, "%s image of %lldx%lld pixels exceeds the size limit", format,
                  width, height);
    return text;
  }
  return {};
}

using DecodeClock = std::chrono::steady_clock;

// A steady clock, so that setting the system time neither shortens nor extends the budget.
DecodeClock::time_point deadlineOf(const ImageLimits& limits) {
  return DecodeClock::now() + std::chrono::milliseconds(limits.maxMillis);
}

std::string budgetError(const char* format, const ImageLimits& limits) {
  char text[120];
  std::snprintf(text, sizeof text, "%s decoding ran longer than %d ms (kMaxDecodeMillis)", format,
                limits.maxMillis);
  return text;
}

DecodedImage failure(std::string message) {
  DecodedImage out;
  out.error = std::move(message);
  return out;
}

// --- JPEG --------------------------------------------------------------------------------------
// libjpeg reports fatal errors through a callback that must not return. The decode therefore
// runs in one function whose locals are all trivially destructible, and the error callback
// jumps back to its start; the pixel buffer is plain malloc memory owned by the caller.

struct JpegErrorManager {
  // Must stay the first member: libjpeg hands the callbacks a pointer to this base, and they cast
  // it back to the whole struct.
  jpeg_error_mgr base;
  // Filled by setjmp in runJpeg, and valid only while that call is still active.
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  // Set by the warning callback, which returns normally; runJpeg looks at it between rows.
  bool truncated;
  bool overBudget;
  DecodeClock::time_point deadline;
  int maxMillis;
};

// Formats the text into the manager's own buffer before jumping. The buffer belongs to decodeJpeg,
// so the message can still be read after runJpeg has returned.
[[noreturn]] void jpegErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void jpegEmitMessage(j_common_ptr info, int level) {
  // Warnings are otherwise silent; a stream that ends early is reported as an error instead of
  // decoding to a half-grey picture.
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  // A negative level marks a warning. This one means that libjpeg ran out of data and put in an
  // end marker of its own, after which it would go on filling the picture.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) manager->truncated = true;
}

enum class JpegResult { Ok, Failed, TooLarge, Truncated };

// Called by the decoder at each row of blocks of every pass. Each scan of a progressive JPEG
// passes over the whole picture, so a few bytes repeating empty scans could keep the decoder busy
// for minutes; past kMaxJpegScans the decode fails, and past its time budget too.
void jpegCountScans(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  // Scan number kMaxJpegScans itself is still accepted; the next one fails. The message is written
  // here because libjpeg has raised no error of its own to format.
  if (decompress->input_scan_number > kMaxJpegScans) {
    std::snprintf(manager->message, sizeof manager->message, "more than %d scans (kMaxJpegScans)",
                  kMaxJpegScans);
    std::longjmp(manager->jump, 1);
  }
  // No message is needed, as decodeJpeg builds the text from overBudget.
  if (DecodeClock::now() >= manager->deadline) {
    manager->overBudget = true;
    std::longjmp(manager->jump, 1);
  }
}

// Hands the pixels back through a pointer as rows of four bytes each pixel. The caller must free
// them whatever the result, since an error can jump out after the allocation. The width and height
// are filled in as soon as the header is read, so that a TooLarge result can still name the size.
JpegResult runJpeg(const std::uint8_t* data, std::size_t size, const ImageLimits* limits,
                   JpegErrorManager* errors, unsigned char** pixels, int* width, int* height) {
  jpeg_decompress_struct info;
  // Zeroed so that the destroy call after a jump finds no memory manager if creation itself
  // failed.
  std::memset(&info, 0, sizeof info);
  jpeg_progress_mgr progress;
  std::memset(&progress, 0, sizeof progress);
  progress.progress_monitor = jpegCountScans;
  info.err = jpeg_std_error(&errors->base);
  errors->base.error_exit = jpegErrorExit;
  errors->base.emit_message = jpegEmitMessage;
  errors->truncated = false;
  errors->overBudget = false;
  errors->message[0] = '\0';
  // Gives 0 on the direct call and 1 when a callback jumps back. It has to come before the first
  // libjpeg call that can fail, as the callbacks would otherwise jump to an unset target.
  if (setjmp(errors->jump)) {
    jpeg_destroy_decompress(&info);
    return JpegResult::Failed;
  }
  jpeg_create_decompress(&info);
  // Attached after creation, because jpeg_create_decompress clears the struct apart from the error
  // manager and the client data.
  info.progress = &progress;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  *width = static_cast<int>(info.image_width);
  *height = static_cast<int>(info.image_height);
  long long w = info.image_width, h = info.image_height;
  if (w > limits->maxSide || h > limits->maxSide || w * h > limits->maxPixels) {
    jpeg_destroy_decompress(&info);
    return JpegResult::TooLarge;
  }
  // Set between reading the header, which fills in default output settings, and starting the
  // decoder, which acts on them.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
  *pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
  if (*pixels == nullptr) {
    jpeg_destroy_decompress(&info);
    return JpegResult::Failed;
  }
  // Each read advances output_scanline. Stopping at the flag avoids producing the remaining rows
  // from made-up data.
  while (info.output_scanline < info.output_height && !errors->truncated) {
    JSAMPROW row = *pixels + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  if (errors->truncated) {
    jpeg_destroy_decompress(&info);
    return JpegResult::Truncated;
  }
  // Finishing reads on to the end marker, so the data's early end may come to light only here; the
  // return therefore tests the flag again.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return errors->truncated ? JpegResult::Truncated : JpegResult::Ok;
}

// --- GIF ---------------------------------------------------------------------------------------

struct GifSource {
  // A view only: the caller's bytes must stay alive while the GIF is being read.
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

// The read callback for giflib. It copies what is left when that is less than asked, so 8 bytes
// wanted with 5 left returns 5, and giflib takes the short count as a failed read. A negative
// length copies nothing.
int gifRead(GifFileType* file, GifByteType* out, int length) {
  auto* source = static_cast<GifSource*>(file->UserData);
  std::size_t left = source->bytes.size() - source->position;
  std::size_t count =
      length < 0 ? 0 : std::min<std::size_t>(left, static_cast<std::size_t>(length));
  std::memcpy(out, source->bytes.data() + source->position, count);
  source->position += count;
  return static_cast<int>(count);
}

// Closes the file on each way out of decodeGif; the pointer is null when opening failed.
struct GifCloser {
  GifFileType* file;
  ~GifCloser() {
    if (file != nullptr) {
      int ignored = 0;
      DGifCloseFile(file, &ignored);
    }
  }
};

std::string gifError(const char* what, int code) {
  // GifErrorString returns null for a code it does not know.
  const char* text = GifErrorString(code);
  return std::string("GIF data is invalid: ") + what + " (" + (text ? text : "unknown error") + ")";
}

}  // namespace

// Looks at the leading bytes alone, so a match does not mean that the rest is valid. The size is
// tested before each comparison, which keeps short or empty input from being read past its end.
ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes) {
  static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0)
    return ImageFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return ImageFormat::Jpeg;
  if (bytes.size() >= 6 &&
      (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0))
    return ImageFormat::Gif;
  return ImageFormat::Unknown;
}

namespace {

DecodedImage decodeImageOnce(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  switch (sniffImageFormat(bytes)) {
    case ImageFormat::Png:
      return decodePng(bytes, limits);
    case ImageFormat::Jpeg:
      return decodeJpeg(bytes, limits);
    case ImageFormat::Gif:
      return decodeGif(bytes, limits);
    case ImageFormat::Unknown:
      break;
  }
  // Reached for the Unknown format, which includes empty input.
  return failure(bytes.empty() ? "Image data is empty"
                               : "Image data is not a PNG, JPEG or GIF image");
}

}  // namespace

namespace {

// The text is built only while start times are being recorded; otherwise the step gets an empty
// name.
std::string decodeStepName(std::span<const std::uint8_t> bytes) {
  return runtime::startTimesOn() ? std::to_string(bytes.size()) + " bytes" : "";
}

}  // namespace

DecodedImage decodeImageUnkept(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  const runtime::StartStep step("decode", decodeStepName(bytes));
  return decodeImageOnce(bytes, limits);
}

DecodedImage decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  // Handed over before a step is opened here, as decodeImageUnkept opens its own and the decode
  // would be timed twice.
  if (!utils::decodeMemoOn()) return decodeImageUnkept(bytes, limits);
  const runtime::StartStep step("decode", decodeStepName(bytes));
  // One memo for the whole process, with no lock here, so calls that reach it must not run at the
  // same time. The slashes in the settings text keep 12/3 apart from 1/23.
  static utils::DecodeMemo<DecodedImage> memo;
  // The time budget belongs to the settings: a decode that ran out of it fails.
  const std::string settings = std::to_string(limits.maxSide) + "/" +
                               std::to_string(limits.maxPixels) + "/" +
                               std::to_string(limits.maxMillis);
  if (const DecodedImage* kept = memo.find(bytes, settings)) return *kept;
  DecodedImage image = decodeImageOnce(bytes, limits);
  // Failures are not kept: a decode that ran out of time may succeed on the next try.
  if (image.ok()) memo.keep(bytes, settings, image);
  return image;
}

namespace {

// Walks the chunk headers of a PNG: empty when every chunk fits in the bytes that remain, else
// the fault. The decoder allocates a chunk's declared length before reading it, so a few bytes
// could otherwise claim gigabytes.
std::string pngChunkProblem(std::span<const std::uint8_t> bytes) {
  std::size_t at = 8;  // after the signature
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The loop needs the
  // first eight bytes to be there, so input shorter than that passes through to the decoder.
  while (at + 8 <= bytes.size()) {
    // The first byte is widened to unsigned before the shift, since 0x80 or more moved up by 24
    // would reach the sign bit of an int.
    const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (bytes[at + 1] << 16) |
                                 (bytes[at + 2] << 8) | bytes[at + 3];
    const std::size_t left = bytes.size() - at - 8;
    // The order matters: length is known not to exceed left before it is subtracted, so the
    // unsigned difference cannot wrap. With 20 bytes left, a length of 16 leaves room for the
    // checksum and passes, while 17 leaves 3 and is refused.
    if (length > 0x7FFFFFFFu || length > left || left - length < 4) {
      char text[120];
      std::snprintf(text, sizeof text,
                    "PNG data is invalid: a chunk of %u bytes is longer than the data left",
                    length);
      return text;
    }
    if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return {};
    // A first chunk of 13 data bytes moves the position from 8 to 33.
    at += 8 + std::size_t{length} + 4;
  }
  return {};  // ending early is the decoder's to report
}

}  // namespace

DecodedImage decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  if (std::string problem = pngChunkProblem(bytes); !problem.empty()) return failure(problem);
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng's simplified reader expects a zeroed struct with the version filled in.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return failure(std::string("PNG data is invalid: ") + image.message);
  std::string sizeError = checkSize("PNG", image.width, image.height, limits);
  if (!sizeError.empty()) {
    // From a successful begin on, the struct holds libpng's reading state. png_image_finish_read
    // releases it itself, on failure too, so only this early exit has to do it by hand.
    png_image_free(&image);
    return failure(sizeError);
  }
  // libpng converts palette, grey and 16-bit images to this one layout, and gives images without
  // transparency an opaque alpha.
  image.format = PNG_FORMAT_BGRA;
  DecodedImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
  if constexpr (std::endian::native == std::endian::little) {
    // B, G, R, A bytes are the 32-bit ARGB words themselves: decoded in place.
    if (!png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr))
      return failure(std::string("PNG data is invalid: ") + image.message);
  } else {
    // On a big-endian machine the bytes would land in the words in reverse, so they are read into
    // a buffer and packed one by one.
    std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr))
      return failure(std::string("PNG data is invalid: ") + image.message);
    for (std::size_t i = 0; i < out.argb.size(); ++i) {
      const std::uint8_t* p = &buffer[i * 4];
      out.argb[i] = packArgb(p[3], p[2], p[1], p[0]);
    }
  }
  return out;
}

DecodedImage decodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  if (bytes.empty()) return failure("JPEG data is empty");
  JpegErrorManager errors;
  // Must be set before runJpeg, which resets the flags and the message but leaves the deadline
  // alone.
  errors.deadline = deadlineOf(limits);
  errors.maxMillis = limits.maxMillis;
  // Null until runJpeg allocates, so that the free at the end is valid for each result.
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  JpegResult result =
      runJpeg(bytes.data(), bytes.size(), &limits, &errors, &pixels, &width, &height);
  DecodedImage out;
  switch (result) {
    // Running out of time also arrives as Failed; the flag tells it apart from bad data.
    case JpegResult::Failed:
      out.error = errors.overBudget ? budgetError("JPEG", limits)
                                    : std::string("JPEG data is invalid: ") + errors.message;
      break;
    case JpegResult::TooLarge:
      out.error = checkSize("JPEG", width, height, limits);
      break;
    case JpegResult::Truncated:
      out.error = "JPEG data is invalid: the data ends before the image does";
      break;
    case JpegResult::Ok:
      out.width = width;
      out.height = height;
      out.argb.resize(static_cast<std::size_t>(width) * height);
      for (std::size_t i = 0; i < out.argb.size(); ++i) {
        const unsigned char* p = pixels + i * 4;
        // JPEG carries no transparency, so the alpha is set to opaque and the fourth byte is
        // ignored.
        out.argb[i] = packArgb(0xFF, p[2], p[1], p[0]);
      }
      break;
  }
  std::free(pixels);
  return out;
}

// Walks the records up to the first image and returns once that is drawn. The result has the size
// of the GIF's whole screen, on which the frame may cover just a part; what it leaves uncovered
// stays transparent.
DecodedImage decodeGif(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  const DecodeClock::time_point deadline = deadlineOf(limits);
  GifSource source{bytes, 0};
  int code = 0;
  // Declared after the source it reads from, so it is closed while the source still exists.
  GifCloser gif{DGifOpen(&source, gifRead, &code)};
  if (gif.file == nullptr) return failure(gifError("cannot read the header", code));
  GifFileType* file = gif.file;

  std::string sizeError = checkSize("GIF", file->SWidth, file->SHeight, limits);
  if (!sizeError.empty()) return failure(sizeError);

  DecodedImage out;
  out.width = file->SWidth;
  out.height = file->SHeight;
  // The canvas starts transparent; only the first frame is drawn onto it.
  out.argb.assign(static_cast<std::size_t>(out.width) * out.height, 0u);

  // This value matches no pixel index, so without a graphics control extension no pixel is skipped
  // as transparent. A later extension ahead of the image replaces an earlier one's index.
  int transparentIndex = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(file, &type) == GIF_ERROR)
      return failure(gifError("cannot read a record", file->Error));
    if (type == TERMINATE_RECORD_TYPE) return failure("GIF data is invalid: it holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int extCode = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(file, &extCode, &block) == GIF_ERROR)
        return failure(gifError("cannot read an extension", file->Error));
      // The block's first byte is its length and the data follow, hence block[0] and block + 1.
      if (extCode == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
          transparentIndex = gcb.TransparentColor;
      }
      // The extension's remaining blocks must be read before the next record can be; giflib sets
      // the pointer to null at the end.
      while (block != nullptr) {
        if (DGifGetExtensionNext(file, &block) == GIF_ERROR)
          return failure(gifError("cannot read an extension", file->Error));
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(file) == GIF_ERROR)
      return failure(gifError("cannot read the image descriptor", file->Error));
    const GifImageDesc& desc = file->Image;
    // The frame states a size of its own, which may exceed the screen's, and the row buffer below
    // is sized by it.
    std::string frameError = checkSize("GIF frame", desc.Width, desc.Height, limits);
    if (!frameError.empty()) return failure(frameError);
    // The frame's own colour table takes precedence over the shared one.
    const ColorMapObject* colors = desc.ColorMap != nullptr ? desc.ColorMap : file->SColorMap;
    if (colors == nullptr) return failure("GIF data is invalid: the image has no colour table");

    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    // Reads and draws one row; false when the data is bad or the time is up.
    std::string rowError;
    // Each call decodes the next row of the stream, while the argument only says where that row
    // belongs. The calls must therefore follow the stored order, one for each row.
    auto readRow = [&](int row) {
      if (DecodeClock::now() >= deadline) {
        rowError = budgetError("GIF", limits);
        return false;
      }
      if (DGifGetLine(file, line.data(), desc.Width) == GIF_ERROR) {
        rowError = gifError("cannot read the pixels", file->Error);
        return false;
      }
      int y = desc.Top + row;
      // Tested after the read, so that a row off the canvas is still consumed and the following
      // ones stay in step.
      if (y < 0 || y >= out.height) return true;
      for (int col = 0; col < desc.Width; ++col) {
        int x = desc.Left + col;
        int index = line[static_cast<std::size_t>(col)];
        // Skipped pixels keep the canvas's transparent 0. An index past the colour table is
        // skipped too, as it has no entry to read.
        if (x < 0 || x >= out.width || index == transparentIndex || index >= colors->ColorCount)
          continue;
        const GifColorType& c = colors->Colors[index];
        // Rows lie end to end: x 3, y 2 on a canvas 10 wide is word 23.
        out.argb[static_cast<std::size_t>(y) * out.width + x] =
            packArgb(0xFF, c.Red, c.Green, c.Blue);
      }
      return true;
    };
    if (desc.Interlace) {
      // Interlaced rows are stored in four passes. A frame 10 rows high comes as 0, 8, then 4,
      // then 2, 6, then 1, 3, 5, 7, 9.
      static const int start[] = {0, 4, 2, 1};
      static const int step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int row = start[pass]; row < desc.Height; row += step[pass]) {
          if (!readRow(row)) return failure(rowError);
        }
      }
    } else {
      for (int row = 0; row < desc.Height; ++row) {
        if (!readRow(row)) return failure(rowError);
      }
    }
    return out;
  }
}

}  // namespace host::display
