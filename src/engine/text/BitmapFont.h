// A bitmap font: a texture of pre-drawn glyphs and the font XML that says where each glyph lies
// and how far it advances. Lays text out into positioned, scaled glyphs, added to a quad batch
// (what text fields use) or returned as a sprite of images. Made without arguments, it is the
// built-in "mini" font. The font owns its texture and disposes it with itself.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/BitmapChar.h"
#include "engine/textures/Texture.h"
#include "host/core/XML.h"

namespace engine::display {
class Image;
class QuadBatch;
class Sprite;
}  // namespace engine::display

namespace engine::text {

// One placed glyph of a layout.
struct CharLocation {
  BitmapChar* char_ = nullptr;
  double scale = 1;
  double x = 0;
  double y = 0;
};

class BitmapFont : public host::Object {
 public:
  static constexpr int NATIVE_SIZE = -1;
  static constexpr const char* MINI = "mini";
  static constexpr int CHAR_SPACE = 32;
  static constexpr int CHAR_TAB = 9;
  static constexpr int CHAR_NEWLINE = 10;
  static constexpr int CHAR_CARRIAGE_RETURN = 13;

  // Without both arguments: the mini font. A texture without XML gives a font without
  // characters.
  explicit BitmapFont(const host::Ref<textures::Texture>& texture = nullptr,
                      const host::Ref<host::XML>& fontXml = nullptr);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Disposes the font's texture.
  virtual void dispose();
  host::Ref<BitmapChar> getChar(int charID) const;
  void addChar(int charID, const host::Ref<BitmapChar>& bitmapChar);
  std::vector<int> getCharIDs(std::vector<int>* result = nullptr) const;
  // True when every character but space, tab and line breaks has a glyph.
  bool hasChars(std::string_view text) const;
  host::Ref<display::Sprite> createSprite(double width, double height, std::string_view text,
                                          double fontSize = -1, uint32_t color = 0xFFFFFF,
                                          std::string_view hAlign = "center",
                                          std::string_view vAlign = "center", bool autoScale = true,
                                          bool kerning = true);
  void fillQuadBatch(display::QuadBatch& quadBatch, double width, double height,
                     std::string_view text, double fontSize = -1, uint32_t color = 0xFFFFFF,
                     std::string_view hAlign = "center", std::string_view vAlign = "center",
                     bool autoScale = true, bool kerning = true);

  const std::string& name() const { return mName; }
  double size() const { return mSize; }
  double lineHeight() const { return mLineHeight; }
  void setLineHeight(double value) { mLineHeight = value; }
  const std::string& smoothing() const;
  void setSmoothing(std::string value);
  double baseline() const { return mBaseline; }
  void setBaseline(double value) { mBaseline = value; }
  double offsetX() const { return mOffsetX; }
  void setOffsetX(double value) { mOffsetX = value; }
  double offsetY() const { return mOffsetY; }
  void setOffsetY(double value) { mOffsetY = value; }
  const host::Ref<textures::Texture>& texture() const { return mTexture; }

  // internal:
  // The placed glyphs of a layout, valid until the next layout of any font.
  const std::vector<CharLocation>& arrangeChars(double width, double height, std::string_view text,
                                                double fontSize = -1,
                                                std::string_view hAlign = "center",
                                                std::string_view vAlign = "center",
                                                bool autoScale = true, bool kerning = true);

 private:
  void parseFontXml(const host::XML& fontXml);

  host::Ref<textures::Texture> mTexture;
  std::map<int, host::Ref<BitmapChar>> mChars;
  std::string mName = "unknown";
  double mSize = 14;
  double mLineHeight = 14;
  double mBaseline = 14;
  double mOffsetX = 0;
  double mOffsetY = 0;
  host::Ref<display::Image> mHelperImage;
};

// The built-in font's texture and XML.
class MiniBitmapFont {
 public:
  MiniBitmapFont() = delete;
  static constexpr int BITMAP_WIDTH = 128;
  static constexpr int BITMAP_HEIGHT = 64;
  // A new texture on each call; it refills itself after a lost context.
  static host::Ref<textures::Texture> texture();
  static host::Ref<host::XML> xml();
};

}  // namespace engine::text
