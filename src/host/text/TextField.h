// A native text field, as far as overlays need one: plain text in one format,
// word wrap, automatic sizing and a background, drawn with the embedded font.
// The text sits 2 pixels inside the field's box on every side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/display/InteractiveObject.h"
#include "host/text/TextFormat.h"

namespace host::text {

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

  // internal:
  geom::Rectangle contentBounds() const override;
  void drawContent(display::NativeCanvas& canvas, const geom::Matrix& toCanvas,
                   double alpha) const override;

 private:
  struct Line {
    std::u32string characters;
    double width;
  };

  // Lays the text out again and applies automatic sizing.
  void update();

  std::string mText;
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
};

}  // namespace host::text
