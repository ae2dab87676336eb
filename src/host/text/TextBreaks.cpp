#include "host/text/TextBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace host::text {

namespace {

// Break iterators are costly to make: one of each kind per thread, reset for each text.
// Lines break by the rules for Chinese, the language of the game's text.
icu::BreakIterator* iterator(bool lines) {
  thread_local std::unique_ptr<icu::BreakIterator> line, character;
  std::unique_ptr<icu::BreakIterator>& it = lines ? line : character;
  if (!it) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale("zh");
    it.reset(lines ? icu::BreakIterator::createLineInstance(locale, status)
                   : icu::BreakIterator::createCharacterInstance(locale, status));
    if (U_FAILURE(status)) it.reset();
  }
  return it.get();
}

// The text in UTF-16 and, for each unit, the character it belongs to.
struct Units {
  icu::UnicodeString text;
  std::vector<size_t> character;
};

Units toUnits(std::u32string_view text) {
  Units u;
  u.character.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    u.text.append(static_cast<UChar32>(c));
    u.character.resize(static_cast<size_t>(u.text.length()), i);
  }
  u.character.push_back(text.size());
  return u;
}

// Marks the positions the iterator stops at; every position when there is no iterator.
std::vector<bool> boundaries(std::u32string_view text, bool lines) {
  std::vector<bool> at(text.size() + 1, false);
  at.front() = at.back() = true;
  icu::BreakIterator* it = iterator(lines);
  if (!it) {
    std::fill(at.begin(), at.end(), true);
    return at;
  }
  Units u = toUnits(text);
  it->setText(u.text);
  for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next())
    at[u.character[static_cast<size_t>(b)]] = true;
  return at;
}

}  // namespace

std::vector<bool> lineBreaks(std::u32string_view text) { return boundaries(text, true); }

std::vector<bool> graphemeStarts(std::u32string_view text) { return boundaries(text, false); }

int32_t previousGrapheme(const std::u16string& units, int32_t index) {
  const auto length = static_cast<int32_t>(units.size());
  index = std::clamp(index, 0, length);
  icu::BreakIterator* it = iterator(false);
  if (!it || index == 0) return std::max(0, index - 1);
  const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(units.data()), length);
  it->setText(text);
  const int32_t b = it->preceding(index);
  return b == icu::BreakIterator::DONE ? 0 : b;
}

int32_t nextGrapheme(const std::u16string& units, int32_t index) {
  const auto length = static_cast<int32_t>(units.size());
  index = std::clamp(index, 0, length);
  icu::BreakIterator* it = iterator(false);
  if (!it || index == length) return std::min(length, index + 1);
  const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(units.data()), length);
  it->setText(text);
  const int32_t b = it->following(index);
  return b == icu::BreakIterator::DONE ? length : b;
}

}  // namespace host::text
