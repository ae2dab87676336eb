// Draws the engine's built-in "mini" bitmap font: the characters 32-126, 161-255 and the euro
// sign, rendered without anti-aliasing from DejaVu Sans at 8 pixels into a 128 x 64 bitmap of
// white glyphs on transparent pixels. Prints the C++ of MiniBitmapFontData.inc: the zlib
// stream of the 32-bit ARGB pixels (big-endian) as 32-bit words, and the font XML.
//
//   g++ -O1 make_mini_font.cpp $(pkg-config --cflags --libs freetype2 zlib) -o make_mini_font
//   ./make_mini_font > ../../src/engine/text/MiniBitmapFontData.inc
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main() {
  const int W = 128, H = 64, kSize = 8, kBase = 7;
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) ||
      FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face))
    return 1;
  FT_Set_Pixel_Sizes(face, 0, kSize);
  std::vector<int> codes;
  for (int c = 32; c <= 126; ++c) codes.push_back(c);
  for (int c = 161; c <= 255; ++c) codes.push_back(c);
  codes.push_back(8364);
  // Packed in rows from the tallest glyph down, so 191 glyphs fit into 128 x 64.
  auto heightOf = [&](int code) {
    FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    return static_cast<int>(face->glyph->bitmap.rows);
  };
  std::vector<int> order = codes;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return heightOf(a) > heightOf(b); });
  std::vector<uint32_t> pixels(W * H, 0);
  std::vector<std::string> lines(8365);
  int x = 0, y = 0, rowHeight = 0;
  for (int code : order) {
    FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    FT_GlyphSlot g = face->glyph;
    int w = static_cast<int>(g->bitmap.width), h = static_cast<int>(g->bitmap.rows);
    int advance = std::clamp(static_cast<int>((g->advance.x + 32) >> 6), 2, 10);
    int top = std::max(0, kBase - g->bitmap_top);
    h = std::min(h, 9);
    if (code == 32) w = h = 0;
    if (x + w > W) x = 0, y += rowHeight + 1, rowHeight = 0;
    if (y + h > H) return 2;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const unsigned char* row = g->bitmap.buffer + r * g->bitmap.pitch;
        if (row[c >> 3] & (0x80 >> (c & 7))) pixels[(y + r) * W + x + c] = 0xFFFFFFFF;
      }
    char line[200];
    std::snprintf(line, sizeof line,
                  "<char id=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"%d\" "
                  "yoffset=\"%d\" xadvance=\"%d\" page=\"0\" chnl=\"0\"/>",
                  code, x, y, w, h, std::max(0, g->bitmap_left), top, advance);
    lines[code] = line;
    x += w + 1;
    rowHeight = std::max(rowHeight, h);
  }
  std::string chars;
  for (int code : codes) chars += lines[code];
  std::vector<uint8_t> raw;
  for (uint32_t p : pixels)
    for (int s = 24; s >= 0; s -= 8) raw.push_back(static_cast<uint8_t>(p >> s));
  uLongf size = compressBound(raw.size());
  std::vector<uint8_t> packed(size);
  compress2(packed.data(), &size, raw.data(), raw.size(), 9);
  packed.resize((size + 3) / 4 * 4, 0);
  std::printf("// Made by tools/minifont/make_mini_font.cpp; do not edit.\n");
  std::printf("constexpr uint32_t kBitmapData[] = {\n");
  for (size_t i = 0; i < packed.size(); i += 4) {
    uint32_t word = packed[i] << 24 | packed[i + 1] << 16 | packed[i + 2] << 8 | packed[i + 3];
    std::printf("%s0x%08x,%s", i % 24 == 0 ? "    " : "", word, i % 24 == 20 ? "\n" : " ");
  }
  std::printf("};\n");
  std::printf(
      "constexpr const char* kXmlData =\n    R\"(<font><info face=\"mini\" size=\"%d\" "
      "bold=\"0\" italic=\"0\" smooth=\"0\"/><common lineHeight=\"8\" base=\"%d\" "
      "scaleW=\"%d\" scaleH=\"%d\" pages=\"1\"/><pages><page id=\"0\" "
      "file=\"mini.png\"/></pages><chars count=\"%zu\">\n",
      kSize, kBase, W, H, codes.size());
  // Lines of a few characters each, so the source stays readable.
  size_t pos = 0;
  while (pos < chars.size()) {
    size_t end = pos;
    for (int k = 0; k < 2 && end != std::string::npos; ++k) end = chars.find("<char", end + 1);
    std::printf(
        "%s\n",
        chars.substr(pos, end == std::string::npos ? std::string::npos : end - pos).c_str());
    pos = end == std::string::npos ? chars.size() : end;
  }
  std::printf("</chars></font>)\";\n");
  return 0;
}
