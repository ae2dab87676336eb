#include "host/text/FontFace.h"
#include "host/runtime/StartTimes.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace host::text {

const char* const FontFace::kFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    nullptr,
};

namespace {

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
  if (!h.tried) {
    h.tried = true;
    const runtime::StartStep step("font", "embedded");
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    for (const char* const* file = kFontFiles; *file; ++file) {
      FT_Face face = nullptr;
      if (FT_New_Face(library, *file, 0, &face) == 0) {
        h.face.reset(new FontFace(library, face));
        return h.face.get();
      }
    }
    FT_Done_FreeType(library);
  }
  return h.face.get();
}

FontFace::~FontFace() {
  FT_Done_Face(static_cast<FT_Face>(mFace));
  FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

bool FontFace::setSize(double size) {
  if (size == mSize) return true;
  const auto units = static_cast<FT_F26Dot6>(std::lround(std::clamp(size, 1.0, 1000.0) * 64));
  if (FT_Set_Char_Size(static_cast<FT_Face>(mFace), 0, units, 72, 72) != 0) return false;
  mSize = size;
  return true;
}

FontFace::Metrics FontFace::metrics(double size) {
  if (!setSize(size)) return {size * 0.8, size * 0.2};
  const FT_Size_Metrics& m = static_cast<FT_Face>(mFace)->size->metrics;
  return {m.ascender / 64.0, -m.descender / 64.0};
}

double FontFace::advance(char32_t c, double size) {
  FT_Face face = static_cast<FT_Face>(mFace);
  if (!setSize(size) || FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return size * 0.5;
  return face->glyph->advance.x / 64.0;
}

void FontFace::render(char32_t c, double size, double penX, double baselineY,
                      const std::function<void(int, int, uint8_t)>& plot) {
  FT_Face face = static_cast<FT_Face>(mFace);
  if (!setSize(size) || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& b = g->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  const int left = static_cast<int>(std::lround(penX)) + g->bitmap_left;
  const int top = static_cast<int>(std::lround(baselineY)) - g->bitmap_top;
  for (unsigned row = 0; row < b.rows; ++row) {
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
      ++i;
    }
  }
  return out;
}

}  // namespace host::text
