// The embedded font, rasterised with FreeType and shaped with HarfBuzz, for native text
// fields. Every font name maps to it for now (the fatal-error screen's "Verdana" included).
// Sizes are in pixels. Shaping keeps a FreeType face and a HarfBuzz font per size, and the
// shaping plans made for them, so laying out text again costs only the shaping itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host::text {

class FontFace {
 public:
  // The process's font, loaded on first use; null when no font file can be read (text is
  // then laid out with estimated metrics and not drawn).
  static FontFace* embedded();
  // The first face of a font file; null when the file cannot be read as a font.
  static std::unique_ptr<FontFace> load(const std::string& file);

  struct Metrics {
    double ascent;
    double descent;
  };
  Metrics metrics(double size);
  // How far the pen moves after the character drawn alone, without shaping.
  double advance(char32_t c, double size);

  // One glyph of shaped text: the font's glyph number (0, the font's own missing-glyph
  // picture, for a character it lacks), the index of the first character it stands for, how
  // far it moves the pen and where it sits from the pen (y up), in pixels.
  struct Glyph {
    uint32_t index;
    uint32_t cluster;
    double advance;
    double offsetX, offsetY;
  };
  // The glyphs of the text in drawing order, advances and kerning from the font's own tables.
  // Code points that are not characters (lone surrogates) shape as U+FFFD.
  std::vector<Glyph> shape(std::u32string_view text, double size, bool kerning);

  // Calls plot(x, y, coverage) for each pixel of the glyph's picture with the pen at
  // (penX, baselineY), in whole pixels.
  void render(uint32_t glyph, double size, double penX, double baselineY,
              const std::function<void(int, int, uint8_t)>& plot);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The font files tried, in order.
  static const char* const kFontFiles[];

 private:
  struct Sized;
  FontFace(void* library, std::shared_ptr<const unsigned char> data, size_t size, void* face);
  bool setSize(double size);
  Sized* sized(double size);

  void* mLibrary;  // FT_Library
  // The font file, read by every face made from it: mapped from the file, so that only the
  // parts the text uses are read in and held.
  std::shared_ptr<const unsigned char> mData;
  size_t mDataSize;
  void* mFace;  // FT_Face for drawing and unshaped measures
  double mSize = 0;
  // Shaping per size, keyed by the size in 1/64 pixel.
  std::map<long, std::unique_ptr<Sized>> mSized;
};

// The characters of UTF-8 text; bytes that do not form a character become U+FFFD.
std::u32string decodeCharacters(const std::string& text);

}  // namespace host::text
