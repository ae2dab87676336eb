/*
 * Keeps a text field's text, styles and box, lays the text out in lines and paints it. Setters
 * that affect layout store their value and call update(), which rebuilds the lines, the UTF-16
 * offset table and the measured size; border, background and filter setters just ask for a redraw.
 * Measuring and drawing read what update() left behind, so it must run after a change to the text,
 * format or width. Lines count in characters while callers count in UTF-16 units, and the offset
 * table translates between them. Drawing builds a picture beneath the text and one of the text,
 * then merges them.
 */
#include "host/text/TextField.h"

#include <algorithm>
#include <cmath>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/NativeCanvas.h"
#include "host/filters/BitmapFilter.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "host/text/FontFace.h"
#include "host/text/TextBreaks.h"

namespace host::text {

namespace {

// Space between the box and the text, on every side.
constexpr double kGutter = 2;
// The highlight beneath selected text.
constexpr uint32_t kSelectionColor = 0x99C8FF;
// The largest picture a field is drawn into, a side.
constexpr double kMaxImageSide = 4096;

// Box blur of an alpha plane, `passes` times, radius in pixels.
void blurPlane(std::vector<double>& plane, int w, int h, double radiusX, double radiusY,
               int passes) {
  // A running sum slides along each row and then each column, adding the pixel that enters and
  // dropping the one that leaves, so the cost does not grow with the radius.
  std::vector<double> tmp(plane.size());
  const int rx = static_cast<int>(std::lround(std::max(0.0, radiusX)));
  const int ry = static_cast<int>(std::lround(std::max(0.0, radiusY)));
  for (int pass = 0; pass < passes; ++pass) {
    if (rx > 0) {
      for (int y = 0; y < h; ++y) {
        double sum = 0;
        for (int x = -rx; x <= rx; ++x) sum += (x >= 0 && x < w) ? plane[y * w + x] : 0;
        for (int x = 0; x < w; ++x) {
          // Radius 2 averages 5 pixels. The divisor stays 5 at the edges, where outside pixels
          // count as 0, so coverage fades out there.
          tmp[y * w + x] = sum / (2 * rx + 1);
          const int out = x - rx, in = x + rx + 1;
          if (out >= 0) sum -= plane[y * w + out];
          if (in < w) sum += plane[y * w + in];
        }
      }
      // The vertical step must read the horizontally blurred values, so the planes change places
      // between the two.
      plane.swap(tmp);
    }
    if (ry > 0) {
      for (int x = 0; x < w; ++x) {
        double sum = 0;
        for (int y = -ry; y <= ry; ++y) sum += (y >= 0 && y < h) ? plane[y * w + x] : 0;
        for (int y = 0; y < h; ++y) {
          tmp[y * w + x] = sum / (2 * ry + 1);
          const int out = y - ry, in = y + ry + 1;
          if (out >= 0) sum -= plane[out * w + x];
          if (in < h) sum += plane[in * w + x];
        }
      }
      plane.swap(tmp);
    }
  }
}

}  // namespace

// The filter's colour over `image` where the text's blurred, shifted coverage is.
void TextField::drawFilter(display::NativeCanvas& image, const display::NativeCanvas& text,
                           const filters::CoverageFilter& filter, double density) {
  // Both pictures must have the same size, since these dimensions index the pixels of `text` as
  // well.
  const int w = image.width(), h = image.height();
  std::vector<double> plane(static_cast<size_t>(w) * h, 0.0);
  const int dx = static_cast<int>(std::lround(filter.offsetX() * density));
  const int dy = static_cast<int>(std::lround(filter.offsetY() * density));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Looking backwards from the target shifts the coverage by (dx, dy); sources outside the
      // picture leave 0.
      const int sx = x - dx, sy = y - dy;
      if (sx >= 0 && sx < w && sy >= 0 && sy < h)
        plane[y * w + x] = (text.pixels()[sy * w + sx] >> 24) / 255.0;
    }
  // The blur is a full width and the helper wants a radius, hence the half: blurX 4 at density 2
  // gives radius 4.
  blurPlane(plane, w, h, filter.blurX() * density / 2, filter.blurY() * density / 2,
            std::clamp(filter.quality(), 1, 3));
  const uint32_t c = filter.color();
  const double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0,
               b = (c & 0xFF) / 255.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Strength is applied and capped before alpha: coverage 0.5 with strength 3 becomes 1, and
      // alpha 0.5 then brings it to 0.5.
      const double a = std::clamp(plane[y * w + x] * filter.strength(), 0.0, 1.0) *
                       std::clamp(filter.alpha(), 0.0, 1.0);
      // The colour goes to blend() already multiplied by its alpha, as elsewhere in this code.
      if (a > 0) image.blend(x, y, r * a, g * a, b * a, a);
    }
}

// Even an empty field needs one line and the first entry of the offset table, which the measuring
// methods read without testing for it.
TextField::TextField() { update(); }

const ClassInfo& TextField::staticClassInfo() {
  static const ClassInfo info("host.text::TextField", &InteractiveObject::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                t.add("text", &TextField::text, &TextField::setText);
                                t.add("wordWrap", &TextField::wordWrap, &TextField::setWordWrap);
                                t.add("width", &TextField::width, &TextField::setWidth);
                                t.add("height", &TextField::height, &TextField::setHeight);
                                // The measured sizes are results of layout, so they are registered
                                // without a setter.
                                t.add("textWidth", &TextField::textWidth);
                                t.add("textHeight", &TextField::textHeight);
                              });
  return info;
}
const ClassInfo& TextField::classInfo() const { return staticClassInfo(); }

void TextField::setText(std::string_view value) {
  mText = std::string(value);
  mHtmlText = mText;
  // With no styles of its own, each character falls back to the default format during layout.
  mStyles.clear();
  update();
}

// Walks the markup once, building the plain text and a parallel list with one style per character.
// Tags change the style on top of a stack, while entities and ordinary text are appended with the
// style in force.
void TextField::setHtmlText(std::string_view value) {
  mHtmlText = std::string(value);
  mText.clear();
  mStyles.clear();
  // Open tags, innermost last; each holds the style it sets.
  std::vector<std::pair<std::string, Style>> open;
  // Outside any tag the default format applies. Its values are copied now, so a later change of
  // the default format does not reach these characters.
  auto current = [&] {
    return open.empty() ? Style{mColor, mBold, mItalic, mUnderline} : open.back().second;
  };
  auto append = [&](std::string_view text) {
    // Layout looks styles up by decoded character, so characters are counted here rather than
    // bytes. Pieces are cut at ASCII signs, which keeps a well-formed UTF-8 sequence whole.
    const size_t count = decodeCharacters(std::string(text)).size();
    for (size_t k = 0; k < count; ++k) mStyles.push_back(current());
    mText.append(text);
  };
  size_t i = 0;
  const std::string& h = mHtmlText;
  while (i < h.size()) {
    if (h[i] == '<') {
      size_t end = h.find('>', i);
      // An opening bracket with no closing one ends the parse, and the rest of the markup is
      // dropped.
      if (end == std::string::npos) break;
      std::string tag = h.substr(i + 1, end - i - 1);
      i = end + 1;
      const bool closing = !tag.empty() && tag[0] == '/';
      std::string name;
      // The name is the leading run of letters in lower case, so "FONT color=..." reads as "font".
      for (size_t k = closing ? 1 : 0;
           k < tag.size() && std::isalpha(static_cast<unsigned char>(tag[k])); ++k)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[k])));
      // Handled before the closing test and kept off the stack, so a line break needs no closing
      // tag.
      if (name == "br") {
        append("\n");
        continue;
      }
      if (closing) {
        // A paragraph's newline comes at its end: two paragraphs "a" and "b" give "a\nb\n".
        if (name == "p") append("\n");
        // Closes the innermost tag of that name along with whatever was opened inside it, so badly
        // nested markup cannot leave a style stuck. A closing tag with no partner changes nothing.
        for (size_t k = open.size(); k-- > 0;)
          if (open[k].first == name) {
            open.erase(open.begin() + static_cast<ptrdiff_t>(k), open.end());
            break;
          }
        continue;
      }
      if (!tag.empty() && tag.back() == '/') continue;
      // A new tag starts from the enclosing style, so bold inside italic is both. Unknown tags are
      // stacked as well, which lets their closing tags find a partner.
      Style style = current();
      if (name == "b") style.bold = true;
      if (name == "i") style.italic = true;
      if (name == "u") style.underline = true;
      if (name == "font") {
        size_t at = tag.find("color=");
        if (at != std::string::npos) {
          // The number is read from the first # after the attribute up to a character that is not
          // a hex digit, such as the closing quote. Without a # the enclosing colour stays.
          size_t hash = tag.find('#', at);
          if (hash != std::string::npos)
            style.color =
                static_cast<uint32_t>(std::strtoul(tag.c_str() + hash + 1, nullptr, 16)) & 0xFFFFFF;
        }
      }
      open.emplace_back(name, style);
      continue;
    }
    if (h[i] == '&') {
      // The non-breaking space becomes an ordinary one, so a line may break there. An ampersand
      // that starts none of these is kept as text.
      static const std::pair<const char*, const char*> entities[] = {
          {"&lt;", "<"},    {"&gt;", ">"},   {"&amp;", "&"},
          {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}};
      bool found = false;
      for (const auto& [entity, text] : entities) {
        if (h.compare(i, std::strlen(entity), entity) == 0) {
          append(text);
          i += std::strlen(entity);
          found = true;
          break;
        }
      }
      if (found) continue;
    }
    // The search begins one past `i` because an unrecognised ampersand may stand there; starting
    // on it would find it again and the loop would not advance.
    size_t next = h.find_first_of("<&", i + 1);
    if (next == std::string::npos) next = h.size();
    append(std::string_view(h).substr(i, next - i));
    i = next;
  }
  update();
}

// Filters change the picture and not the lines, so no layout is run.
void TextField::setFilters(const Ref<Array>& value) {
  mFilters = make<Array>(notNull(value)->items());
  invalidate();
}

Ref<TextFormat> TextField::defaultTextFormat() const {
  Ref<TextFormat> format = make<TextFormat>(mFont, mSize, mColor);
  format->setAlign(mAlign);
  format->setBold(mBold);
  format->setItalic(mItalic);
  format->setUnderline(mUnderline);
  format->setKerning(mKerning);
  return format;
}

void TextField::setDefaultTextFormat(const Ref<TextFormat>& format) {
  if (!format) throw runtime_errors::nullReference();
  // A property the format leaves unset keeps the field's present value. Sizes of 0 or less are
  // ignored, and larger ones stop at 1000, the top of the font's own range.
  if (format->font()) mFont = *format->font();
  if (format->size() && *format->size() > 0) mSize = std::min(*format->size(), 1000.0);
  if (format->color()) mColor = *format->color() & 0xFFFFFF;
  if (format->align()) mAlign = *format->align();
  if (format->bold()) mBold = *format->bold();
  if (format->italic()) mItalic = *format->italic();
  if (format->underline()) mUnderline = *format->underline();
  if (format->kerning()) mKerning = *format->kerning();
  update();
}

void TextField::setWordWrap(bool value) {
  mWordWrap = value;
  update();
}

void TextField::setAutoSize(std::string_view value) {
  // The check comes before the assignment, so a refused value leaves the field as it was.
  if (value != TextFieldAutoSize::NONE && value != TextFieldAutoSize::LEFT &&
      value != TextFieldAutoSize::CENTER && value != TextFieldAutoSize::RIGHT)
    throw ArgumentError("Invalid auto size: \"" + std::string(value) + "\".");
  mAutoSize = std::string(value);
  update();
}

void TextField::setDisplayAsPassword(bool value) {
  if (mDisplayAsPassword == value) return;
  mDisplayAsPassword = value;
  update();
}

void TextField::setBorder(bool value) {
  mBorder = value;
  invalidate();
}

void TextField::setBorderColor(uint32_t value) {
  // Drops the top byte, so 0xFF112233 is stored as 0x112233.
  mBorderColor = value & 0xFFFFFF;
  invalidate();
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
  // Infinity and NaN leave the width alone, since layout arithmetic could not recover from them;
  // negative values become 0.
  if (!std::isfinite(value)) return;
  mWidth = std::max(0.0, value);
  update();
}

// With automatic sizing on, update() replaces this height at once with the height of the text.
void TextField::setHeight(double value) {
  if (!std::isfinite(value)) return;
  mHeight = std::max(0.0, value);
  update();
}

// Shapes one paragraph, given without its line break, and appends at least one line even when it
// is empty. `start` is the paragraph's place in the whole text, needed to find styles and to
// number the lines. Shaping happens once, and the lines then take their share of the glyphs.
void TextField::layParagraph(std::u32string_view p, size_t start, double available) {
  FontFace* font = FontFace::embedded();
  const std::vector<FontFace::Glyph> glyphs =
      font ? font->shape(p, mSize, mKerning) : std::vector<FontFace::Glyph>{};
  const std::vector<bool> graphemes = graphemeStarts(p);

  // Each character's advance: a shaped cluster's advance is shared by the grapheme clusters it
  // holds (a ligature of two letters gives each half), on the first character of each.
  std::vector<double> advances(p.size(), 0.0);
  if (!font) {
    std::fill(advances.begin(), advances.end(), mSize * 0.5);
  } else {
    // Several glyphs may stand for one cluster, such as a letter and its accent, so their advances
    // are summed.
    std::vector<double> clusterAdvance(p.size() + 1, 0.0);
    std::vector<bool> clusterStart(p.size() + 1, false);
    for (const FontFace::Glyph& g : glyphs) {
      clusterAdvance[g.cluster] += g.advance;
      clusterStart[g.cluster] = true;
    }
    // A cluster of advance 12 holding two letters gives each 6, so the caret can stand between
    // them. Combining marks inside a grapheme keep 0.
    for (size_t c = 0; c < p.size();) {
      size_t end = c + 1;
      while (end < p.size() && !clusterStart[end]) ++end;
      size_t count = 0;
      for (size_t k = c; k < end; ++k) count += k == c || graphemes[k];
      for (size_t k = c; k < end; ++k)
        if (k == c || graphemes[k]) advances[k] = clusterAdvance[c] / static_cast<double>(count);
      c = end;
    }
  }

  const Style plain{mColor, mBold, mItalic, mUnderline};
  // The characters [from, to) as a line; it owns its trailing spaces but does not show them.
  auto emit = [&](size_t from, size_t to) {
    // Leaving trailing spaces out of the width keeps them from shifting centred or right-aligned
    // text.
    size_t visible = to;
    while (visible > from && p[visible - 1] == U' ') --visible;
    Line line;
    line.start = start + from;
    line.characters.assign(p.substr(from, visible - from));
    line.advances.assign(advances.begin() + static_cast<ptrdiff_t>(from),
                         advances.begin() + static_cast<ptrdiff_t>(visible));
    line.width = 0;
    for (size_t k = from; k < visible; ++k) {
      line.styles.push_back(start + k < mStyles.size() ? mStyles[start + k] : plain);
      line.width += advances[k];
    }
    double x = 0;
    // Glyphs are picked by cluster from the whole list because right-to-left text draws in another
    // order than its characters. The pen starts again at 0 for each line.
    for (const FontFace::Glyph& g : glyphs) {
      if (g.cluster < from || g.cluster >= visible) continue;
      line.glyphs.push_back({g.index, x + g.offsetX, g.offsetY, g.cluster - from});
      x += g.advance;
    }
    mLines.push_back(std::move(line));
  };
  if (!mWordWrap) {
    emit(0, p.size());
    return;
  }

  // Lines are filled greedily up to the last break the rules allow before the first character
  // that does not fit; spaces at a line's end hang past it. A run with no allowed break that
  // fits is broken between grapheme clusters, one at least per line.
  const std::vector<bool> breaks = lineBreaks(p);
  // The body runs once before the test, so an empty paragraph still yields a blank line.
  size_t from = 0;
  do {
    size_t end = p.size();
    size_t lastBreak = from;
    double width = 0;
    for (size_t i = from; i < p.size(); ++i) {
      // The break is noted before the width is tested, so one right before the overflowing
      // character counts. With advances of 10 and 30 available, "ab cd" overflows at "c" and
      // breaks there, showing "ab".
      if (i > from && breaks[i]) lastBreak = i;
      width += advances[i];
      // The first character is accepted whatever its width, or a very narrow box would stop all
      // progress.
      if (p[i] == U' ' || width <= available || i == from) continue;
      if (lastBreak > from) {
        end = lastBreak;
      } else {
        // Backs up to the start of a grapheme cluster. If that is the line's own start, the
        // cluster alone is too wide and is taken whole, so `end` lies past `from` either way.
        end = i;
        while (end > from && !graphemes[end]) --end;
        if (end == from) {
          end = i + 1;
          while (end < p.size() && !graphemes[end]) ++end;
        }
      }
      break;
    }
    emit(from, end);
    from = end;
  } while (from < p.size());
}

void TextField::update() {
  FontFace* font = FontFace::embedded();
  const FontFace::Metrics m =
      font ? font->metrics(mSize) : FontFace::Metrics{mSize * 0.8, mSize * 0.2};
  mAscent = m.ascent;
  mLineHeight = m.ascent + m.descent;

  // Each paragraph laid out on its own lines.
  mLines.clear();
  const double available = mWidth - 2 * kGutter;
  const std::u32string source = decodeCharacters(mText);
  std::u32string all = source;
  // Stars replace characters one for one, so styles and indexes still match the real text, which
  // is left unchanged. Line breaks are kept.
  if (mDisplayAsPassword) {
    for (char32_t& c : all)
      if (c != U'\n' && c != U'\r') c = U'*';
  }
  size_t paragraphStart = 0;
  // Runs one step past the last character so that the final paragraph is laid out too: "a\n" gives
  // two lines, the second empty.
  for (size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == U'\n' || all[i] == U'\r') {
      layParagraph(std::u32string_view(all).substr(paragraphStart, i - paragraphStart),
                   paragraphStart, available);
      // A carriage return followed by a newline counts as a single break.
      if (i + 1 < all.size() && all[i] == U'\r' && all[i + 1] == U'\n') ++i;
      paragraphStart = i + 1;
    }
  }
  // Entry n is the number of UTF-16 units before character n, with a last entry for the full
  // length. "a", U+1F600, "b" give 0, 1, 3, 4.
  mUtf16Offsets.assign(1, 0);
  for (char32_t c : source) mUtf16Offsets.push_back(mUtf16Offsets.back() + (c > 0xFFFF ? 2 : 1));
  // The new text may be shorter, so both ends of the selection are pulled back inside it.
  mAnchor = std::min(mAnchor, mUtf16Offsets.back());
  mCaret = std::min(mCaret, mUtf16Offsets.back());
  mTextWidth = 0;
  for (const Line& line : mLines) mTextWidth = std::max(mTextWidth, line.width);
  // Empty text has height 0 although it has one line, so an automatically sized empty field is 4
  // high.
  mTextHeight = mText.empty() ? 0 : mLineHeight * static_cast<double>(mLines.size());

  if (mAutoSize != TextFieldAutoSize::NONE) {
    mHeight = mTextHeight + 2 * kGutter;
    if (!mWordWrap) {
      // The width is assigned directly because setWidth() would run this method again. Going from
      // 100 to 60 at scale 1 moves x by 20 when centred and by 40 when right-aligned, keeping the
      // centre or right edge in place.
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

// --- Measuring ---------------------------------------------------------------------------------

const TextField::Line& TextField::lineAt(int32_t lineIndex) const {
  if (lineIndex < 0 || static_cast<size_t>(lineIndex) >= mLines.size())
    throw runtime_errors::indexOutOfRange(lineIndex, static_cast<double>(mLines.size()));
  return mLines[static_cast<size_t>(lineIndex)];
}

double TextField::lineX(const Line& line) const {
  // At width 100 there are 96 available, so a line of 40 starts at 30 when centred and at 58 when
  // right-aligned. A line wider than the box can start left of the gutter.
  const double available = mWidth - 2 * kGutter;
  if (mAlign == TextFormatAlign::CENTER) return kGutter + (available - line.width) / 2;
  if (mAlign == TextFormatAlign::RIGHT) return kGutter + available - line.width;
  return kGutter;
}

TextLineMetrics TextField::getLineMetrics(int32_t lineIndex) const {
  const Line& line = lineAt(lineIndex);
  return TextLineMetrics{lineX(line), line.width, mLineHeight, mAscent, mLineHeight - mAscent, 0};
}

int32_t TextField::getLineOffset(int32_t lineIndex) const {
  return mUtf16Offsets[lineAt(lineIndex).start];
}

int32_t TextField::getLineLength(int32_t lineIndex) const {
  // Called for its range check alone, before the line number is used as an index.
  lineAt(lineIndex);
  const size_t next = static_cast<size_t>(lineIndex) + 1;
  // A line reaches to the start of the next, so its length counts hidden trailing spaces and the
  // line break: "ab\ncd" gives 3 and 2.
  const size_t end = next < mLines.size() ? mLines[next].start : mUtf16Offsets.size() - 1;
  return mUtf16Offsets[end] - getLineOffset(lineIndex);
}

std::optional<geom::Rectangle> TextField::getCharBoundaries(int32_t charIndex) const {
  if (charIndex < 0 || charIndex >= mUtf16Offsets.back()) return std::nullopt;
  // The character holding this UTF-16 unit (the second half of a pair names its character).
  const auto after = std::upper_bound(mUtf16Offsets.begin(), mUtf16Offsets.end(), charIndex);
  // The first offset above the index belongs to the next character, hence the step back. With
  // offsets 0, 1, 3, 4, index 2 finds the 3 in third place and so means character 1.
  const size_t character = static_cast<size_t>(after - mUtf16Offsets.begin()) - 1;
  // Lines are in text order, so searching from the end, the first one that starts at or before the
  // character is the one holding it.
  for (size_t k = mLines.size(); k-- > 0;) {
    const Line& line = mLines[k];
    if (line.start > character) continue;
    const size_t column = character - line.start;
    // Line breaks and trailing spaces belong to the line but are not shown, so they have no box.
    if (column >= line.characters.size()) return std::nullopt;
    double x = lineX(line);
    for (size_t c = 0; c < column; ++c) x += line.advances[c];
    return geom::Rectangle(x, kGutter + mLineHeight * static_cast<double>(k), line.advances[column],
                           mLineHeight);
  }
  return std::nullopt;
}

int32_t TextField::getCharIndexAtPoint(double x, double y) const {
  // Written as negated comparisons so that NaN is turned away as well.
  if (!(y >= kGutter) || !(mLineHeight > 0) || !std::isfinite(x)) return -1;
  const double row = std::floor((y - kGutter) / mLineHeight);
  if (row >= static_cast<double>(mLines.size())) return -1;
  const Line& line = mLines[static_cast<size_t>(row)];
  double left = lineX(line);
  for (size_t c = 0; c < line.characters.size(); ++c) {
    const double right = left + line.advances[c];
    // The right edge is excluded, so a point on a shared edge belongs to the character on the
    // right, and a character of zero advance is not hit.
    if (x >= left && x < right) return mUtf16Offsets[line.start + c];
    left = right;
  }
  return -1;
}

void TextField::drawSelection(display::NativeCanvas& image, display::NativeCanvas& text,
                              double density) const {
  // The highlight goes into the picture beneath the text, the caret into the text's own picture.
  // Filters read the latter, so they apply to the caret and not to the highlight.
  const int32_t begin = selectionBeginIndex(), end = selectionEndIndex();
  auto fill = [&](display::NativeCanvas& canvas, double x, double y, double w, double h,
                  uint32_t color) {
    const double r = ((color >> 16) & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0,
                 b = (color & 0xFF) / 255.0;
    const int x0 = static_cast<int>(std::floor(x * density));
    // Edges are rounded outwards and at least one pixel is kept, so a thin caret does not vanish
    // at low density.
    const int x1 = std::max(x0 + 1, static_cast<int>(std::ceil((x + w) * density)));
    const int y0 = static_cast<int>(std::floor(y * density));
    const int y1 = static_cast<int>(std::ceil((y + h) * density));
    for (int py = std::max(0, y0); py < std::min(y1, canvas.height()); ++py)
      for (int px = std::max(0, x0); px < std::min(x1, canvas.width()); ++px)
        canvas.blend(px, py, r, g, b, 1);
  };
  if (begin < end) {
    // The selected characters of each line, on a highlight beneath the text.
    for (size_t i = 0; i < mLines.size(); ++i) {
      const Line& line = mLines[i];
      double x = lineX(line);
      for (size_t c = 0; c < line.characters.size(); ++c) {
        const double advance = line.advances[c];
        const int32_t unit = mUtf16Offsets[line.start + c];
        if (unit >= begin && unit < end)
          fill(image, x, kGutter + mLineHeight * static_cast<double>(i), advance, mLineHeight,
               kSelectionColor);
        x += advance;
      }
    }
    return;
  }
  const geom::Rectangle caret = caretBounds();
  // A width of 1 / density is one picture pixel, however far the field is scaled.
  fill(text, caret.x, caret.y, 1 / density, caret.height, mColor);
}

geom::Rectangle TextField::contentBounds() const { return geom::Rectangle(0, 0, mWidth, mHeight); }

void TextField::drawContent(display::NativeCanvas& canvas, const geom::Matrix& toCanvas,
                            double alpha) const {
  // Drawn at the canvas's density, so the text stays sharp when the field is scaled.
  const double density = std::clamp(
      std::sqrt(std::fabs(toCanvas.a * toCanvas.d - toCanvas.b * toCanvas.c)), 0.05, 8.0);
  // The cap cuts the picture and leaves the density alone: a width of 1000 at density 8 would need
  // 8000 pixels and keeps the first 4096.
  const double w = std::ceil(std::min(mWidth * density, kMaxImageSide));
  const double h = std::ceil(std::min(mHeight * density, kMaxImageSide));
  if (!(w >= 1 && h >= 1)) return;
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  display::NativeCanvas image(iw, ih, mBackground ? 0xFF000000u | mBackgroundColor : 0u);
  // The text has a picture of its own because filters are made from its coverage, which a
  // background would hide.
  display::NativeCanvas text(iw, ih, 0u);
  if (FontFace* font = FontFace::embedded()) {
    for (size_t i = 0; i < mLines.size(); ++i) {
      const Line& line = mLines[i];
      const double left = lineX(line);
      const double baseY = (kGutter + mAscent + mLineHeight * static_cast<double>(i)) * density;
      auto styleAt = [&](size_t column) -> const Style& {
        return column < line.styles.size() ? line.styles[column] : line.styles.back();
      };
      // Glyphs where shaping placed them; italic leans a glyph right above the baseline, bold
      // strikes it twice.
      for (const PlacedGlyph& glyph : line.glyphs) {
        const Style& style = styleAt(glyph.column);
        const double r = ((style.color >> 16) & 0xFF) / 255.0,
                     g = ((style.color >> 8) & 0xFF) / 255.0, b = (style.color & 0xFF) / 255.0;
        auto plot = [&](int px, int py, uint8_t coverage) {
          // Each row moves right by a fifth of its height above the baseline: 10 pixels up moves
          // 2, and rows below the baseline move left.
          const int x = style.italic ? px + static_cast<int>(std::lround((baseY - py) * 0.2)) : px;
          const double a = coverage / 255.0;
          text.blend(x, py, r * a, g * a, b * a, a);
        };
        // Glyph offsets point up while picture rows count down, hence the subtraction.
        const double penX = (left + glyph.x) * density, penY = baseY - glyph.y * density;
        font->render(glyph.index, mSize * density, penX, penY, plot);
        if (style.bold) font->render(glyph.index, mSize * density, penX + 1, penY, plot);
      }
      // Underlines under each character's advance.
      double penX = left;
      for (size_t k = 0; k < line.characters.size(); ++k) {
        const Style& style = styleAt(k);
        const double advance = line.advances[k];
        if (style.underline) {
          const double r = ((style.color >> 16) & 0xFF) / 255.0,
                       g = ((style.color >> 8) & 0xFF) / 255.0, b = (style.color & 0xFF) / 255.0;
          // The line sits a twelfth of the text size below the baseline, 2 pixels for size 24 at
          // density 1, and at least one.
          const int y = static_cast<int>(std::lround(baseY + std::max(1.0, mSize * density / 12)));
          // Both ends are rounded from the same running pen, so neighbouring underlines meet
          // without a gap or an overlap.
          for (int x = static_cast<int>(std::lround(penX * density));
               x < static_cast<int>(std::lround((penX + advance) * density)); ++x)
            text.blend(x, y, r, g, b, 1);
        }
        penX += advance;
      }
    }
  }
  if (isEditing()) drawSelection(image, text, density);
  // Filters go under the text, in list order.
  for (const Value& value : mFilters->items()) {
    if (auto filter = value.as<filters::CoverageFilter>())
      drawFilter(image, text, *filter, density);
  }
  // Drawn after the filters have read the text, so the border casts no shadow or glow. The columns
  // leave out the first and last rows, which already cover the corners.
  if (mBorder) {
    const double r = ((mBorderColor >> 16) & 0xFF) / 255.0,
                 g = ((mBorderColor >> 8) & 0xFF) / 255.0, b = (mBorderColor & 0xFF) / 255.0;
    for (int x = 0; x < iw; ++x) {
      text.blend(x, 0, r, g, b, 1);
      if (ih > 1) text.blend(x, ih - 1, r, g, b, 1);
    }
    for (int y = 1; y + 1 < ih; ++y) {
      text.blend(0, y, r, g, b, 1);
      if (iw > 1) text.blend(iw - 1, y, r, g, b, 1);
    }
  }
  // Lays the text and border over the background, highlight and filters. The stored colours are
  // already multiplied by alpha, so they pass to blend() as they are.
  for (size_t i = 0; i < image.pixels().size(); ++i) {
    const uint32_t over = text.pixels()[i];
    const double a = (over >> 24) / 255.0;
    if (a <= 0) continue;
    image.blend(static_cast<int>(i % iw), static_cast<int>(i / iw), ((over >> 16) & 0xFF) / 255.0,
                ((over >> 8) & 0xFF) / 255.0, (over & 0xFF) / 255.0, a);
  }
  canvas.drawImage(image.pixels(), iw, ih, density, toCanvas, alpha);
}

}  // namespace host::text
