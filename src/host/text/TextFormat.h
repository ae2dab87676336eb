// Character and paragraph settings of a native text field. A field unset here
// is left as the text field has it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Object.h"

namespace host::text {

struct TextFormatAlign {
  static constexpr std::string_view LEFT = "left";
  static constexpr std::string_view CENTER = "center";
  static constexpr std::string_view RIGHT = "right";
};

class TextFormat : public Object {
 public:
  explicit TextFormat(std::optional<std::string> font = {}, std::optional<double> size = {},
                      std::optional<uint32_t> color = {});

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  const std::optional<std::string>& font() const { return mFont; }
  void setFont(std::optional<std::string> value) { mFont = std::move(value); }
  // In pixels.
  const std::optional<double>& size() const { return mSize; }
  void setSize(std::optional<double> value) { mSize = value; }
  // 0xRRGGBB.
  const std::optional<uint32_t>& color() const { return mColor; }
  void setColor(std::optional<uint32_t> value) { mColor = value; }
  // One of TextFormatAlign's names; ArgumentError for any other.
  const std::optional<std::string>& align() const { return mAlign; }
  void setAlign(std::optional<std::string_view> value);
  const std::optional<bool>& bold() const { return mBold; }
  void setBold(std::optional<bool> value) { mBold = value; }
  const std::optional<bool>& italic() const { return mItalic; }
  void setItalic(std::optional<bool> value) { mItalic = value; }
  const std::optional<bool>& underline() const { return mUnderline; }
  void setUnderline(std::optional<bool> value) { mUnderline = value; }
  // Pair kerning of the font, where it has any.
  const std::optional<bool>& kerning() const { return mKerning; }
  void setKerning(std::optional<bool> value) { mKerning = value; }

 private:
  std::optional<std::string> mFont;
  std::optional<double> mSize;
  std::optional<uint32_t> mColor;
  std::optional<std::string> mAlign;
  std::optional<bool> mBold, mItalic, mUnderline, mKerning;
};

}  // namespace host::text
