// The input side of the native text field: selection, typing within restrict and maxChars,
// editing keys and presses. Indices count UTF-16 units; the caret, deleting and the mouse walk
// grapheme clusters, so the caret never stops inside a surrogate pair or a cluster.
#include <algorithm>
#include <cmath>

#include "host/core/Error.h"
#include "host/core/Utf16.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"
#include "host/text/TextBreaks.h"
#include "host/text/TextField.h"

namespace host::text {

namespace {

constexpr uint32_t kBackspace = 8;
constexpr uint32_t kEnter = 13;
constexpr uint32_t kEnd = 35;
constexpr uint32_t kHome = 36;
constexpr uint32_t kLeft = 37;
constexpr uint32_t kUp = 38;
constexpr uint32_t kRight = 39;
constexpr uint32_t kDown = 40;
constexpr uint32_t kDelete = 46;

// Whether `restrict` lets the character be typed. Each item that names the character decides,
// the last one winning; before any, a list that starts with "^" accepts and another refuses.
bool restrictAllows(const std::u32string& restrict, char32_t c) {
  if (restrict.empty()) return true;
  bool allowed = restrict[0] == U'^';
  bool including = true;
  const size_t n = restrict.size();
  // The character at i, taking a "\" escape; i moves past it.
  auto literal = [&](size_t& i) {
    if (restrict[i] == U'\\' && i + 1 < n) ++i;
    return restrict[i++];
  };
  size_t i = 0;
  while (i < n) {
    if (restrict[i] == U'^') {
      including = !including;
      ++i;
      continue;
    }
    const char32_t low = literal(i);
    char32_t high = low;
    if (i + 1 < n&& restrict[i] == U'-') {
      ++i;
      high = literal(i);
    }
    if (c >= low && c <= high) allowed = including;
  }
  return allowed;
}

}  // namespace

void TextField::setType(std::string_view value) {
  if (value != TextFieldType::DYNAMIC && value != TextFieldType::INPUT)
    throw ArgumentError("Invalid text field type: \"" + std::string(value) + "\".");
  mType = std::string(value);
  invalidate();
}

void TextField::setSelection(int32_t beginIndex, int32_t endIndex) {
  const int32_t length = mUtf16Offsets.back();
  mAnchor = std::clamp(beginIndex, 0, length);
  mCaret = std::clamp(endIndex, 0, length);
  invalidate();
}

void TextField::setTextFormat(const Ref<TextFormat>& format, int32_t beginIndex, int32_t endIndex) {
  const int32_t length = mUtf16Offsets.back();
  const bool whole = (beginIndex == -1 && endIndex == -1) ||
                     (beginIndex <= 0 && (endIndex == -1 || endIndex >= length));
  if (!whole) {
    throw ArgumentError("A text field takes one format for its whole text: indices " +
                        std::to_string(beginIndex) + " to " + std::to_string(endIndex) +
                        " leave part of it out.");
  }
  setDefaultTextFormat(format);
}

bool TextField::isEditing() const {
  if (mType != TextFieldType::INPUT) return false;
  const display::Stage* s = stage();
  return s && s->focus() == this;
}

void TextField::replaceByUser(int32_t begin, int32_t end, const std::u16string& text) {
  std::u16string units = toUtf16(mText);
  begin = std::clamp(begin, 0, static_cast<int32_t>(units.size()));
  end = std::clamp(end, begin, static_cast<int32_t>(units.size()));
  if (begin == end && text.empty()) return;
  units.replace(static_cast<size_t>(begin), static_cast<size_t>(end - begin), text);
  const int32_t caret = begin + static_cast<int32_t>(text.size());
  setText(fromUtf16(units));
  mAnchor = mCaret = std::min(caret, mUtf16Offsets.back());
  dispatchEvent(make<events::Event>("change", true));
}

void TextField::typeText(std::string_view text) {
  if (mType != TextFieldType::INPUT) return;
  // Line breaks only where the field has lines; characters restrict refuses are dropped.
  std::u32string accepted;
  const std::u32string restrict = decodeCharacters(mRestrict);
  for (char32_t c : decodeCharacters(std::string(text))) {
    if (c == U'\r' || c == U'\n') {
      if (mMultiline) accepted.push_back(U'\n');
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;
    if (restrictAllows(restrict, c)) accepted.push_back(c);
  }
  std::u16string units;
  const int32_t begin = selectionBeginIndex(), end = selectionEndIndex();
  const int32_t room =
      mMaxChars > 0 ? mMaxChars - (mUtf16Offsets.back() - (end - begin)) : INT32_MAX;
  for (char32_t c : accepted) {
    const int32_t size = c > 0xFFFF ? 2 : 1;
    if (static_cast<int32_t>(units.size()) + size > room) break;
    if (c > 0xFFFF) {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  if (units.empty()) return;
  replaceByUser(begin, end, units);
}

void TextField::moveCaret(int32_t index, bool extend) {
  mCaret = std::clamp(index, 0, mUtf16Offsets.back());
  if (!extend) mAnchor = mCaret;
  invalidate();
}

bool TextField::keyDown(uint32_t keyCode, bool shift) {
  if (mType != TextFieldType::INPUT) return false;
  const std::u16string units = toUtf16(mText);
  const int32_t length = static_cast<int32_t>(units.size());
  // The neighbouring boundaries of the caret, a grapheme cluster away.
  auto previous = [&](int32_t i) { return previousGrapheme(units, i); };
  auto next = [&](int32_t i) { return nextGrapheme(units, i); };
  const int32_t begin = selectionBeginIndex(), end = selectionEndIndex();
  switch (keyCode) {
    case kBackspace:
      if (begin != end)
        replaceByUser(begin, end, u"");
      else if (mCaret > 0)
        replaceByUser(previous(mCaret), mCaret, u"");
      return true;
    case kDelete:
      if (begin != end)
        replaceByUser(begin, end, u"");
      else if (mCaret < length)
        replaceByUser(mCaret, next(mCaret), u"");
      return true;
    case kLeft:
      moveCaret(!shift && begin != end ? begin : previous(mCaret), shift);
      return true;
    case kRight:
      moveCaret(!shift && begin != end ? end : next(mCaret), shift);
      return true;
    case kUp:
    case kDown:
    case kHome:
    case kEnd: {
      // Home and End go to the ends of the caret's line; up and down to the line above or
      // below at the same x.
      const geom::Rectangle caret = caretBounds();
      if (keyCode == kHome || keyCode == kEnd) {
        size_t row = 0;
        for (size_t k = 0; k < mLines.size(); ++k)
          if (mUtf16Offsets[mLines[k].start] <= mCaret) row = k;
        int32_t lineStart = 0, lineEnd = length;
        if (!mLines.empty()) {
          const Line& line = mLines[row];
          lineStart = mUtf16Offsets[line.start];
          lineEnd = mUtf16Offsets[line.start + line.characters.size()];
        }
        moveCaret(keyCode == kHome ? lineStart : lineEnd, shift);
      } else {
        const double y = caret.y + caret.height / 2 + (keyCode == kUp ? -1 : 1) * mLineHeight;
        if (y < 0 || y > mLineHeight * static_cast<double>(mLines.size()) + 4)
          moveCaret(keyCode == kUp ? 0 : length, shift);
        else
          moveCaret(boundaryAt(caret.x, y), shift);
      }
      return true;
    }
    case kEnter:
      if (!mMultiline) return false;
      typeText("\n");
      return true;
    default:
      return false;
  }
}

int32_t TextField::boundaryAt(double x, double y) const {
  if (mLines.empty() || !(mLineHeight > 0)) return 0;
  const double row = std::floor((y - 2) / mLineHeight);
  if (!(row >= 0)) return 0;
  if (row >= static_cast<double>(mLines.size())) return mUtf16Offsets.back();
  const Line& line = mLines[static_cast<size_t>(row)];
  // Characters after the first of a grapheme cluster have no advance and are passed over, so
  // the nearest boundary is always a cluster's.
  double left = lineX(line);
  size_t column = 0;
  for (; column < line.characters.size(); ++column) {
    const double advance = line.advances[column];
    if (advance > 0 && x < left + advance / 2) break;
    left += advance;
  }
  return mUtf16Offsets[line.start + column];
}

void TextField::pressAt(double x, double y) { moveCaret(boundaryAt(x, y), false); }

geom::Rectangle TextField::caretBounds() const {
  // The last line that starts at or before the caret holds it.
  size_t row = 0;
  for (size_t k = 0; k < mLines.size(); ++k)
    if (mUtf16Offsets[mLines[k].start] <= mCaret) row = k;
  if (mLines.empty()) return geom::Rectangle(2, 2, 1, mLineHeight);
  const Line& line = mLines[row];
  double x = lineX(line);
  for (size_t c = 0; c < line.characters.size() && mUtf16Offsets[line.start + c] < mCaret; ++c)
    x += line.advances[c];
  return geom::Rectangle(x, 2 + mLineHeight * static_cast<double>(row), 1, mLineHeight);
}

}  // namespace host::text
