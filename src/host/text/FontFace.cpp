/*
 * Maps a font file into memory and works from it in two ways: one FreeType face, resized on
 * demand, measures and draws single glyphs, while HarfBuzz shapes runs of text with a separate
 * face for each size. The faces read the same file bytes, so those bytes must outlive them.
 * Callers shape a run first and then hand the glyph numbers to the renderer. Trouble shows as
 * null, an empty list or estimated measures. The current size and the cached shaping state carry
 * over between calls, so calls on one object must not overlap.
 */
#include "host/text/FontFace.h"
#include "host/filesystem/WholeFile.h"
#include "host/runtime/StartTimes.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace host::text {

const char* const FontFace::kFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    nullptr,
};

// A FreeType face set to one size, the HarfBuzz font reading it, and the shaping plans made
// for it (one per script, direction and kerning choice).
struct FontFace::Sized {
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  std::map<std::tuple<hb_script_t, hb_direction_t, hb_language_t, bool>, hb_shape_plan_t*> plans;

  // The map holds bare plan pointers, so they are destroyed here by hand.
  ~Sized() {
    for (auto& [key, plan] : plans) hb_shape_plan_destroy(plan);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);  // releases `face` with it
  }
};

namespace {

// Sizes kept for shaping before the cache starts again; a game uses a handful.
constexpr size_t kMaxSizes = 64;

// FreeType counts sizes in 1/64 pixel: 12.5 becomes 800. The clamp bounds keys to 64..64000, and
// sizes that round to the same 1/64 share one cache entry.
long sizeKey(double size) { return std::lround(std::clamp(size, 1.0, 1000.0) * 64); }

struct Holder {
  bool tried = false;
  std::unique_ptr<FontFace> face;
};

Holder& holder() {
  static Holder h;
  return h;
}

}  // namespace

FontFace* FontFace::embedded() {
  Holder& h = holder();
  // A failed search is remembered too, so a machine without these fonts does not search the disk
  // again on each call.
  if (!h.tried) {
    h.tried = true;
    const runtime::StartStep step("font", "embedded");
    for (const char* const* file = kFontFiles; *file && !h.face; ++file) h.face = load(*file);
  }
  return h.face.get();
}

namespace {

// The file's bytes, mapped read-only; read whole where it cannot be mapped. Null when neither.
std::shared_ptr<const unsigned char> openFontFile(const std::string& file, size_t& size) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat info {};
    void* mapped = MAP_FAILED;
    // An empty file cannot be mapped and other kinds of file have no dependable size, so both go
    // to the plain read below.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
      mapped = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped != MAP_FAILED) {
      size = size_t(info.st_size);
      // The mapping stays valid after the descriptor is closed. The deleter takes its own copy of
      // the length, because `size` refers to the caller's variable.
      return std::shared_ptr<const unsigned char>(
          static_cast<const unsigned char*>(mapped),
          [size](const unsigned char* p) { ::munmap(const_cast<unsigned char*>(p), size); });
    }
  }
  std::optional<std::vector<unsigned char>> read = filesystem::readWholeFile(file);
  if (!read || read->empty()) return nullptr;
  size = read->size();
  auto kept = std::make_shared<std::vector<unsigned char>>(std::move(*read));
  // This pointer shares ownership of the vector while pointing at its bytes, so the vector lives
  // as long as the last user of the data.
  return std::shared_ptr<const unsigned char>(kept, kept->data());
}

}  // namespace

std::unique_ptr<FontFace> FontFace::load(const std::string& file) {
  size_t size = 0;
  std::shared_ptr<const unsigned char> data = openFontFile(file, size);
  if (!data) return nullptr;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  // FreeType reads from this memory for as long as the face exists and makes no copy, which is why
  // the data moves into the new object.
  if (FT_New_Memory_Face(library, data.get(), static_cast<FT_Long>(size), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return nullptr;
  }
  return std::unique_ptr<FontFace>(new FontFace(library, std::move(data), size, face));
}

FontFace::FontFace(void* library, std::shared_ptr<const unsigned char> data, size_t size,
                   void* face)
    : mLibrary(library), mData(std::move(data)), mDataSize(size), mFace(face) {}

FontFace::~FontFace() {
  // The shaping faces belong to the library and must go before it. The file bytes are released
  // after this body, once no face reads them.
  mSized.clear();
  FT_Done_Face(static_cast<FT_Face>(mFace));
  FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

bool FontFace::setSize(double size) {
  // Text is mostly measured and drawn in runs of one size, so a repeated size skips FreeType's
  // scaling work.
  if (size == mSize) return true;
  if (FT_Set_Char_Size(static_cast<FT_Face>(mFace), 0, sizeKey(size), 72, 72) != 0) return false;
  mSize = size;
  return true;
}

FontFace::Sized* FontFace::sized(double size) {
  const long key = sizeKey(size);
  if (auto found = mSized.find(key); found != mSized.end()) return found->second.get();
  // Emptying the cache destroys its entries, so a pointer from an earlier call must not be kept
  // across this one.
  if (mSized.size() >= kMaxSizes) mSized.clear();
  FT_Face face = nullptr;
  // Each size has its own face because setSize() keeps changing the drawing face, which would
  // alter the scale under a cached HarfBuzz font.
  if (FT_New_Memory_Face(static_cast<FT_Library>(mLibrary), mData.get(),
                         static_cast<FT_Long>(mDataSize), 0, &face) != 0)
    return nullptr;
  if (FT_Set_Char_Size(face, 0, key, 72, 72) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto entry = std::make_unique<Sized>();
  entry->face = face;
  // The HarfBuzz font owns the face from here on.
  entry->font = hb_ft_font_create(face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
  // Hinted advances, as the glyphs are drawn.
  hb_ft_font_set_load_flags(entry->font, FT_LOAD_DEFAULT);
  entry->buffer = hb_buffer_create();
  return mSized.emplace(key, std::move(entry)).first->second.get();
}

FontFace::Metrics FontFace::metrics(double size) {
  if (!setSize(size)) return {size * 0.8, size * 0.2};
  const FT_Size_Metrics& m = static_cast<FT_Face>(mFace)->size->metrics;
  // FreeType measures the descender upwards, so it is negative below the baseline and is negated
  // here: -192 becomes 3 pixels.
  return {m.ascender / 64.0, -m.descender / 64.0};
}

double FontFace::advance(char32_t c, double size) {
  FT_Face face = static_cast<FT_Face>(mFace);
  if (!setSize(size) || FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return size * 0.5;
  return face->glyph->advance.x / 64.0;
}

std::vector<FontFace::Glyph> FontFace::shape(std::u32string_view text, double size, bool kerning) {
  std::vector<Glyph> glyphs;
  Sized* s = text.empty() ? nullptr : sized(size);
  if (!s) return glyphs;
  hb_buffer_t* buffer = s->buffer;
  hb_buffer_clear_contents(buffer);
  // One unit is one character here, so the cluster numbers HarfBuzz returns are indexes into
  // `text`.
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                      static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_segment_properties_t props;
  hb_buffer_get_segment_properties(buffer, &props);
  // Kerning is on by default in HarfBuzz, so turning it off takes an explicit 0.
  const hb_feature_t kern{HB_TAG('k', 'e', 'r', 'n'), kerning ? 1u : 0u, HB_FEATURE_GLOBAL_START,
                          HB_FEATURE_GLOBAL_END};
  // A new key yields a null entry, filled through the reference just below; later runs with the
  // same properties reuse the plan.
  hb_shape_plan_t*& plan = s->plans[{props.script, props.direction, props.language, kerning}];
  if (!plan)
    plan = hb_shape_plan_create_cached2(hb_font_get_face(s->font), &props, &kern, 1, nullptr, 0,
                                        nullptr);
  if (!hb_shape_plan_execute(plan, s->font, buffer, &kern, 1)) return glyphs;
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    glyphs.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance / 64.0,
                      pos[i].x_offset / 64.0, pos[i].y_offset / 64.0});
  return glyphs;
}

void FontFace::render(uint32_t glyph, double size, double penX, double baselineY,
                      const std::function<void(int, int, uint8_t)>& plot) {
  FT_Face face = static_cast<FT_Face>(mFace);
  if (!setSize(size) || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) return;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& b = g->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  // The bitmap's offsets run right and up from the pen: with the baseline at 20 and bitmap_top 9,
  // the first row lands on y 11.
  const int left = static_cast<int>(std::lround(penX)) + g->bitmap_left;
  const int top = static_cast<int>(std::lround(baselineY)) - g->bitmap_top;
  for (unsigned row = 0; row < b.rows; ++row) {
    // Rows are stepped by the pitch, which may exceed the width because of padding.
    const unsigned char* line = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
    for (unsigned col = 0; col < b.width; ++col) {
      if (line[col] != 0)
        plot(left + static_cast<int>(col), top + static_cast<int>(row), line[col]);
    }
  }
}

std::u32string decodeCharacters(const std::string& text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The leading bits of the first byte give the sequence length; 0 marks a byte that cannot
    // start a character. E4 B8 AD has length 3 and gathers 4, then 0x138, then 0x4E2D.
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    char32_t c = length == 1   ? b0
                 : length == 2 ? (b0 & 0x1F)
                 : length == 3 ? (b0 & 0x0F)
                               : (b0 & 0x07);
    bool ok = length > 0 && i + length <= text.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (b & 0x3F);
    }
    if (ok) {
      out.push_back(c);
      i += length;
    } else {
      out.push_back(U'\uFFFD');
      // One byte is skipped, not the whole expected length, so a good character after a broken
      // start survives: E4 41 gives U+FFFD and then "A".
      ++i;
    }
  }
  return out;
}

}  // namespace host::text
