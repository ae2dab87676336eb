// A native text field: text in one format (font, size, colour, bold, italic, underline,
// alignment) or HTML text whose tags change colour and style per character, word wrap,
// automatic sizing, a background and native filters (glow, drop shadow), drawn with the
// embedded font, which stands for every font name. The text sits 2 pixels inside the field's
// box on every side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Array.h"
#include "host/display/InteractiveObject.h"
#include "host/geom/Rectangle.h"
#include "host/text/TextFormat.h"

namespace host::filters {
class BitmapFilter;
}

namespace host::text {

// The measures of one laid-out line, in the field's units: x is where the line starts
// (gutter and alignment included), height is ascent + descent + leading.
struct TextLineMetrics {
  double x = 0, width = 0, height = 0, ascent = 0, descent = 0, leading = 0;
};

struct TextFieldAutoSize {
  static constexpr std::string_view NONE = "none";
  static constexpr std::string_view LEFT = "left";
  static constexpr std::string_view CENTER = "center";
  static constexpr std::string_view RIGHT = "right";
};

class TextField : public display::InteractiveObject {
 public:
  TextField();

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  const std::string& text() const { return mText; }
  void setText(std::string_view value);
  // HTML text: <b>, <i>, <u>, <font color="#RRGGBB">, <br> and <p> are shown, other tags are
  // dropped and the entities &lt; &gt; &amp; &quot; &apos; decoded. Reading gives the text
  // last set this way.
  const std::string& htmlText() const { return mHtmlText; }
  void setHtmlText(std::string_view value);
  bool multiline() const { return mMultiline; }
  void setMultiline(bool value) { mMultiline = value; }
  bool selectable() const { return mSelectable; }
  void setSelectable(bool value) { mSelectable = value; }
  const std::string& antiAliasType() const { return mAntiAliasType; }
  void setAntiAliasType(std::string_view value) { mAntiAliasType = value; }
  // Every name is drawn with the embedded font, whatever this says.
  bool embedFonts() const { return mEmbedFonts; }
  void setEmbedFonts(bool value) { mEmbedFonts = value; }
  // GlowFilter and DropShadowFilter objects, drawn under the text; others are ignored.
  Ref<Array> filters() const { return make<Array>(mFilters->items()); }
  void setFilters(const Ref<Array>& value);
  // A copy of the format the text is shown in (font "", size 12, colour 0, "left" at start).
  Ref<TextFormat> defaultTextFormat() const;
  // Takes the set fields of `format`; the null-reference error for null.
  void setDefaultTextFormat(const Ref<TextFormat>& format);
  bool wordWrap() const { return mWordWrap; }
  void setWordWrap(bool value);
  // One of TextFieldAutoSize's names ("none" at start); ArgumentError for any other.
  const std::string& autoSize() const { return mAutoSize; }
  void setAutoSize(std::string_view value);
  bool background() const { return mBackground; }
  void setBackground(bool value);
  uint32_t backgroundColor() const { return mBackgroundColor; }
  void setBackgroundColor(uint32_t value);

  // The box, 100 x 100 at start; automatic sizing changes it.
  double width() const override { return mWidth * scaleX(); }
  void setWidth(double value);
  double height() const override { return mHeight * scaleY(); }
  void setHeight(double value);
  // The extent of the laid-out text.
  double textWidth() const { return mTextWidth; }
  double textHeight() const { return mTextHeight; }

  // Measuring the laid-out text. Character indices and offsets count UTF-16 units; a line
  // owns its trailing spaces and its line break. A line that does not exist is the runtime's
  // index-out-of-range RangeError.
  int32_t numLines() const { return static_cast<int32_t>(mLines.size()); }
  TextLineMetrics getLineMetrics(int32_t lineIndex) const;
  int32_t getLineOffset(int32_t lineIndex) const;
  int32_t getLineLength(int32_t lineIndex) const;
  // The box of the character at the index, or nothing for an index outside the text or a
  // character that is not drawn (a line break, spaces a wrapped line ends with).
  std::optional<geom::Rectangle> getCharBoundaries(int32_t charIndex) const;
  // The index of the character drawn under the point, or -1.
  int32_t getCharIndexAtPoint(double x, double y) const;

  // internal:
  geom::Rectangle contentBounds() const override;
  void drawContent(display::NativeCanvas& canvas, const geom::Matrix& toCanvas,
                   double alpha) const override;

 private:
  // Colour and style of one character.
  struct Style {
    uint32_t color;
    bool bold, italic, underline;
  };
  struct Line {
    std::u32string characters;
    std::vector<Style> styles;
    double width;
    // Where the line starts in the text, in characters (code points).
    size_t start = 0;
  };

  const Line& lineAt(int32_t lineIndex) const;
  // Where the line's first character is drawn.
  double lineX(const Line& line) const;

  // Lays the text out again and applies automatic sizing.
  void update();
  static void drawFilter(display::NativeCanvas& image, const display::NativeCanvas& text,
                         const filters::BitmapFilter& filter, double density);

  // The characters' own styles (HTML text); empty for plain text in the field's format.
  std::vector<Style> mStyles;
  std::string mText;
  std::string mHtmlText;
  bool mMultiline = false;
  bool mSelectable = true;
  std::string mAntiAliasType = "normal";
  bool mEmbedFonts = false;
  Ref<Array> mFilters = make<Array>();
  bool mBold = false, mItalic = false, mUnderline = false, mKerning = false;
  std::string mFont;
  double mSize = 12;
  uint32_t mColor = 0;
  std::string mAlign{TextFormatAlign::LEFT};
  bool mWordWrap = false;
  std::string mAutoSize{TextFieldAutoSize::NONE};
  bool mBackground = false;
  uint32_t mBackgroundColor = 0xFFFFFF;
  double mWidth = 100, mHeight = 100;
  double mTextWidth = 0, mTextHeight = 0;
  double mAscent = 0, mLineHeight = 0;
  std::vector<Line> mLines;
  // UTF-16 offset of each character of the text, and one past the end.
  std::vector<int32_t> mUtf16Offsets;
};

}  // namespace host::text
