// Where text may be broken into lines and where its user-perceived characters (grapheme
// clusters) begin, by the Unicode rules as ICU implements them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::text {

// For each position 0..size of the characters: whether a line may start there (true at 0 and
// at the end). Code points that are not characters count as U+FFFD.
std::vector<bool> lineBreaks(std::u32string_view text);
// For each position 0..size of the characters: whether a grapheme cluster starts there (true
// at 0 and at the end).
std::vector<bool> graphemeStarts(std::u32string_view text);

// The grapheme boundary before or after the UTF-16 index (0 and the length at the ends).
int32_t previousGrapheme(const std::u16string& units, int32_t index);
int32_t nextGrapheme(const std::u16string& units, int32_t index);

}  // namespace host::text
