// A native text field: text in one format (font, size, colour, bold, italic, underline,
// alignment) or HTML text whose tags change colour and style per character, word wrap,
// automatic sizing, a background and native filters (glow, drop shadow), drawn with the
// embedded font, which stands for every font name. The text sits 2 pixels inside the field's
// box on every side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Array.h"
#include "host/display/InteractiveObject.h"
#include "host/geom/Rectangle.h"
#include "host/text/StyleSheet.h"
#include "host/text/TextFormat.h"

namespace host::filters {
class CoverageFilter;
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

struct TextFieldType {
  static constexpr std::string_view DYNAMIC = "dynamic";
  static constexpr std::string_view INPUT = "input";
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
  // Shown with one '*' per character; measuring and indices follow the stars.
  bool displayAsPassword() const { return mDisplayAsPassword; }
  void setDisplayAsPassword(bool value);
  // Held for whoever asks; the text is shown in the default format whatever it says.
  const Ref<StyleSheet>& styleSheet() const { return mStyleSheet; }
  void setStyleSheet(const Ref<StyleSheet>& value) { mStyleSheet = value; }
  // Rendering hints: kept, and drawing is the same whatever they say.
  const std::string& gridFitType() const { return mGridFitType; }
  void setGridFitType(std::string_view value) { mGridFitType = value; }
  double sharpness() const { return mSharpness; }
  void setSharpness(double value) { mSharpness = value; }
  double thickness() const { return mThickness; }
  void setThickness(double value) { mThickness = value; }
  bool condenseWhite() const { return mCondenseWhite; }
  void setCondenseWhite(bool value) { mCondenseWhite = value; }
  bool mouseWheelEnabled() const { return mMouseWheelEnabled; }
  void setMouseWheelEnabled(bool value) { mMouseWheelEnabled = value; }
  // A 1-pixel line around the box.
  bool border() const { return mBorder; }
  void setBorder(bool value);
  uint32_t borderColor() const { return mBorderColor; }
  void setBorderColor(uint32_t value);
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

  // Editing. A field of type "input" takes the keyboard while it is the stage's focus: typed
  // text replaces the selection, Backspace, Delete, the arrows, Home and End edit and move the
  // caret (Shift extends the selection), Enter starts a line only in a multiline field, and
  // each edit dispatches "change". A press on the field focuses it with the caret there; a
  // press elsewhere, or the focus given to the stage, ends the focus. `restrict` and
  // `maxChars` limit typing only, never text set by program. While focused the field shows its
  // caret and selection.
  // "dynamic" at start; ArgumentError for another name.
  const std::string& type() const { return mType; }
  void setType(std::string_view value);
  // 0: no limit; counted in UTF-16 units.
  int32_t maxChars() const { return mMaxChars; }
  void setMaxChars(int32_t value) { mMaxChars = std::max(0, value); }
  // The characters typing may enter: single characters and ranges ("a-z"), "^" switching to
  // characters refused from there on, "\" taking the next character as it is. Empty: any.
  const std::string& restrict() const { return mRestrict; }
  void setRestrict(std::string_view value) { mRestrict = std::string(value); }
  // The selection in UTF-16 units: begin <= end; equal when it is only the caret.
  int32_t selectionBeginIndex() const { return std::min(mAnchor, mCaret); }
  int32_t selectionEndIndex() const { return std::max(mAnchor, mCaret); }
  int32_t caretIndex() const { return mCaret; }
  // Anchor at beginIndex and caret at endIndex, each kept within the text.
  void setSelection(int32_t beginIndex, int32_t endIndex);
  // The format for the whole text (the field shows one format): beginIndex and endIndex are
  // -1 or cover the whole text; another range is an ArgumentError.
  void setTextFormat(const Ref<TextFormat>& format, int32_t beginIndex = -1, int32_t endIndex = -1);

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
  // Whether the field is an input field holding the stage's focus.
  bool isEditing() const;
  // Typing: the text replaces the selection, within `restrict` and `maxChars`; "change" when
  // anything changed. Nothing for a field that is not an input field.
  void typeText(std::string_view text);
  // The default action of a key pressed on the field; whether the key was an editing key.
  bool keyDown(uint32_t keyCode, bool shift);
  // A press at the point (field units): the caret goes to the nearest character boundary.
  void pressAt(double x, double y);
  // The caret's box in field units.
  geom::Rectangle caretBounds() const;
  geom::Rectangle contentBounds() const override;
  void drawContent(display::NativeCanvas& canvas, const geom::Matrix& toCanvas,
                   double alpha) const override;

 private:
  // Colour and style of one character.
  struct Style {
    uint32_t color;
    bool bold, italic, underline;
  };
  // A glyph of a line: x from where the line starts and y up from the baseline, and the
  // character (column of the line) whose style it is drawn in.
  struct PlacedGlyph {
    uint32_t index;
    double x, y;
    size_t column;
  };
  struct Line {
    std::u32string characters;
    std::vector<Style> styles;
    // The shaped advance of each character: a grapheme cluster's whole advance sits on its
    // first character, the others have none.
    std::vector<double> advances;
    std::vector<PlacedGlyph> glyphs;
    double width;
    // Where the line starts in the text, in characters (code points).
    size_t start = 0;
  };

  const Line& lineAt(int32_t lineIndex) const;
  // The UTF-16 index of the character boundary nearest the point.
  int32_t boundaryAt(double x, double y) const;
  // Replaces the units [begin, end) of the text by `text` as the user did it.
  void replaceByUser(int32_t begin, int32_t end, const std::u16string& text);
  void moveCaret(int32_t index, bool extend);
  // Where the line's first character is drawn.
  double lineX(const Line& line) const;
  // Lays out one paragraph (text without line breaks) that starts at `start` in the text:
  // shaped, then broken where the line-breaking rules allow when the field wraps words.
  void layParagraph(std::u32string_view paragraph, size_t start, double available);

  // The selection's highlight, or the caret, while the field is being edited.
  void drawSelection(display::NativeCanvas& image, display::NativeCanvas& text,
                     double density) const;
  // Lays the text out again and applies automatic sizing.
  void update();
  static void drawFilter(display::NativeCanvas& image, const display::NativeCanvas& text,
                         const filters::CoverageFilter& filter, double density);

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
  std::string mType{TextFieldType::DYNAMIC};
  int32_t mMaxChars = 0;
  std::string mRestrict;
  int32_t mAnchor = 0, mCaret = 0;
  bool mDisplayAsPassword = false;
  Ref<StyleSheet> mStyleSheet;
  std::string mGridFitType = "pixel";
  double mSharpness = 0;
  double mThickness = 0;
  bool mCondenseWhite = false;
  bool mMouseWheelEnabled = true;
  bool mBorder = false;
  uint32_t mBorderColor = 0;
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
