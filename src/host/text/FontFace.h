// The embedded font, rasterised with FreeType, for native text fields. Every
// font name maps to it for now (the fatal-error screen's "Verdana" included).
// Sizes are in pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace host::text {

class FontFace {
 public:
  // The process's font, loaded on first use; null when no font file can be read (text is
  // then laid out with estimated metrics and not drawn).
  static FontFace* embedded();

  struct Metrics {
    double ascent;
    double descent;
  };
  Metrics metrics(double size);
  // How far the pen moves after the character.
  double advance(char32_t c, double size);
  // Calls plot(x, y, coverage) for each pixel of the character's picture with the pen at
  // (penX, baselineY), in whole pixels.
  void render(char32_t c, double size, double penX, double baselineY,
              const std::function<void(int, int, uint8_t)>& plot);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The font files tried, in order.
  static const char* const kFontFiles[];

 private:
  FontFace(void* library, void* face) : mLibrary(library), mFace(face) {}
  bool setSize(double size);

  void* mLibrary;  // FT_Library
  void* mFace;     // FT_Face
  double mSize = 0;
};

// The characters of UTF-8 text; bytes that do not form a character become U+FFFD.
std::u32string decodeCharacters(const std::string& text);

}  // namespace host::text
