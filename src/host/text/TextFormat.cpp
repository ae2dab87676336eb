/*
 * Gives a text format its constructor, its class description and its checked alignment setter. The
 * constructor takes font, size and color only; alignment and the style flags start unset.
 */
#include "host/text/TextFormat.h"

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"

namespace host::text {

TextFormat::TextFormat(std::optional<std::string> font, std::optional<double> size,
                       std::optional<uint32_t> color)
    : mFont(std::move(font)), mSize(size), mColor(color) {}

const ClassInfo& TextFormat::staticClassInfo() {
  static const ClassInfo info("host.text::TextFormat", &Object::staticClassInfo());
  return info;
}
const ClassInfo& TextFormat::classInfo() const { return staticClassInfo(); }

void TextFormat::setAlign(std::optional<std::string_view> value) {
  if (!value) {
    mAlign.reset();
    return;
  }
  // The check comes before the assignment, so a rejected name leaves the earlier alignment in
  // place.
  if (*value != TextFormatAlign::LEFT && *value != TextFormatAlign::CENTER &&
      *value != TextFormatAlign::RIGHT)
    throw ArgumentError("Invalid text alignment: \"" + std::string(*value) + "\".");
  mAlign = std::string(*value);
}

}  // namespace host::text
