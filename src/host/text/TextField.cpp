#include "host/text/TextField.h"

#include <algorithm>
#include <cmath>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/NativeCanvas.h"
#include "host/text/FontFace.h"

namespace host::text {

namespace {

// Space between the box and the text, on every side.
constexpr double kGutter = 2;
// The largest picture a field is drawn into, a side.
constexpr double kMaxImageSide = 4096;

double advanceOf(FontFace* font, char32_t c, double size) {
  return font ? font->advance(c, size) : size * 0.5;
}

}  // namespace

TextField::TextField() { update(); }

const ClassInfo& TextField::staticClassInfo() {
  static const ClassInfo info("host.text::TextField", &InteractiveObject::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                t.add("text", &TextField::text, &TextField::setText);
                                t.add("wordWrap", &TextField::wordWrap, &TextField::setWordWrap);
                                t.add("width", &TextField::width, &TextField::setWidth);
                                t.add("height", &TextField::height, &TextField::setHeight);
                                t.add("textWidth", &TextField::textWidth);
                                t.add("textHeight", &TextField::textHeight);
                              });
  return info;
}
const ClassInfo& TextField::classInfo() const { return staticClassInfo(); }

void TextField::setText(std::string_view value) {
  mText = std::string(value);
  update();
}

Ref<TextFormat> TextField::defaultTextFormat() const {
  Ref<TextFormat> format = make<TextFormat>(mFont, mSize, mColor);
  format->setAlign(mAlign);
  return format;
}

void TextField::setDefaultTextFormat(const Ref<TextFormat>& format) {
  if (!format) throw runtime_errors::nullReference();
  if (format->font()) mFont = *format->font();
  if (format->size() && *format->size() > 0) mSize = std::min(*format->size(), 1000.0);
  if (format->color()) mColor = *format->color() & 0xFFFFFF;
  if (format->align()) mAlign = *format->align();
  update();
}

void TextField::setWordWrap(bool value) {
  mWordWrap = value;
  update();
}

void TextField::setAutoSize(std::string_view value) {
  if (value != TextFieldAutoSize::NONE && value != TextFieldAutoSize::LEFT &&
      value != TextFieldAutoSize::CENTER && value != TextFieldAutoSize::RIGHT)
    throw ArgumentError("Invalid auto size: \"" + std::string(value) + "\".");
  mAutoSize = std::string(value);
  update();
}

void TextField::setBackground(bool value) {
  mBackground = value;
  invalidate();
}

void TextField::setBackgroundColor(uint32_t value) {
  mBackgroundColor = value & 0xFFFFFF;
  invalidate();
}

void TextField::setWidth(double value) {
  if (!std::isfinite(value)) return;
  mWidth = std::max(0.0, value);
  update();
}

void TextField::setHeight(double value) {
  if (!std::isfinite(value)) return;
  mHeight = std::max(0.0, value);
  update();
}

void TextField::update() {
  FontFace* font = FontFace::embedded();
  const FontFace::Metrics m =
      font ? font->metrics(mSize) : FontFace::Metrics{mSize * 0.8, mSize * 0.2};
  mAscent = m.ascent;
  mLineHeight = m.ascent + m.descent;

  // Paragraphs, then words placed greedily when wrapping; a word wider than the line is
  // broken between characters.
  mLines.clear();
  const double available = mWidth - 2 * kGutter;
  const std::u32string all = decodeCharacters(mText);
  std::u32string paragraph;
  auto finishLine = [&](std::u32string characters) {
    while (!characters.empty() && characters.back() == U' ') characters.pop_back();
    double width = 0;
    for (char32_t c : characters) width += advanceOf(font, c, mSize);
    mLines.push_back({std::move(characters), width});
  };
  auto layParagraph = [&](const std::u32string& p) {
    if (!mWordWrap) {
      finishLine(p);
      return;
    }
    std::u32string line;
    double lineWidth = 0;
    size_t i = 0;
    while (i < p.size()) {
      // The next word with the spaces before it.
      size_t end = i;
      while (end < p.size() && p[end] == U' ') ++end;
      while (end < p.size() && p[end] != U' ') ++end;
      double wordWidth = 0;
      for (size_t k = i; k < end; ++k) wordWidth += advanceOf(font, p[k], mSize);
      if (lineWidth + wordWidth <= available || line.empty()) {
        if (lineWidth + wordWidth > available) {
          // Alone and too wide: as many characters as fit (at least one) per line.
          for (size_t k = i; k < end; ++k) {
            const double w = advanceOf(font, p[k], mSize);
            if (!line.empty() && lineWidth + w > available) {
              finishLine(std::move(line));
              line.clear();
              lineWidth = 0;
              if (p[k] == U' ') continue;
            }
            line.push_back(p[k]);
            lineWidth += w;
          }
        } else {
          line.append(p, i, end - i);
          lineWidth += wordWidth;
        }
        i = end;
      } else {
        finishLine(std::move(line));
        line.clear();
        lineWidth = 0;
        while (i < p.size() && p[i] == U' ') ++i;  // a wrapped line starts at the word
      }
    }
    finishLine(std::move(line));
  };
  for (size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == U'\n' || all[i] == U'\r') {
      layParagraph(paragraph);
      paragraph.clear();
      if (i + 1 < all.size() && all[i] == U'\r' && all[i + 1] == U'\n') ++i;
    } else {
      paragraph.push_back(all[i]);
    }
  }
  mTextWidth = 0;
  for (const Line& line : mLines) mTextWidth = std::max(mTextWidth, line.width);
  mTextHeight = mText.empty() ? 0 : mLineHeight * static_cast<double>(mLines.size());

  if (mAutoSize != TextFieldAutoSize::NONE) {
    mHeight = mTextHeight + 2 * kGutter;
    if (!mWordWrap) {
      const double old = mWidth;
      mWidth = mTextWidth + 2 * kGutter;
      if (mAutoSize == TextFieldAutoSize::CENTER)
        setX(x() + (old - mWidth) / 2 * scaleX());
      else if (mAutoSize == TextFieldAutoSize::RIGHT)
        setX(x() + (old - mWidth) * scaleX());
    }
  }
  invalidate();
}

geom::Rectangle TextField::contentBounds() const { return geom::Rectangle(0, 0, mWidth, mHeight); }

void TextField::drawContent(display::NativeCanvas& canvas, const geom::Matrix& toCanvas,
                            double alpha) const {
  // Drawn at the canvas's density, so the text stays sharp when the field is scaled.
  const double density = std::clamp(
      std::sqrt(std::fabs(toCanvas.a * toCanvas.d - toCanvas.b * toCanvas.c)), 0.05, 8.0);
  const double w = std::ceil(std::min(mWidth * density, kMaxImageSide));
  const double h = std::ceil(std::min(mHeight * density, kMaxImageSide));
  if (!(w >= 1 && h >= 1)) return;
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  display::NativeCanvas image(iw, ih, mBackground ? 0xFF000000u | mBackgroundColor : 0u);
  if (FontFace* font = FontFace::embedded()) {
    const double r = ((mColor >> 16) & 0xFF) / 255.0, g = ((mColor >> 8) & 0xFF) / 255.0,
                 b = (mColor & 0xFF) / 255.0;
    const double available = mWidth - 2 * kGutter;
    for (size_t i = 0; i < mLines.size(); ++i) {
      const Line& line = mLines[i];
      double penX = kGutter;
      if (mAlign == TextFormatAlign::CENTER)
        penX += (available - line.width) / 2;
      else if (mAlign == TextFormatAlign::RIGHT)
        penX += available - line.width;
      const double baseline = kGutter + mAscent + mLineHeight * static_cast<double>(i);
      for (char32_t c : line.characters) {
        font->render(c, mSize * density, penX * density, baseline * density,
                     [&](int px, int py, uint8_t coverage) {
                       const double a = coverage / 255.0;
                       image.blend(px, py, r * a, g * a, b * a, a);
                     });
        penX += font->advance(c, mSize);
      }
    }
  }
  canvas.drawImage(image.pixels(), iw, ih, density, toCanvas, alpha);
}

}  // namespace host::text
