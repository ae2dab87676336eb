// Text indexing in UTF-16 code units, over the UTF-8 strings Values hold.
// Character codes, selection indices and character counts count UTF-16 code
// units, as the original runtime does. A lone surrogate is kept in UTF-8 as
// its three-byte form, so text survives a round trip; an invalid UTF-8 byte
// reads as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host {

size_t utf16Length(std::string_view text);
std::u16string toUtf16(std::string_view text);
// The same into `out`, whose storage is kept for reuse.
void toUtf16(std::string_view text, std::u16string& out);
std::string fromUtf16(std::u16string_view text);
// The code unit at index, or -1 past the end.
int32_t charCodeAt(std::string_view text, size_t index);
// Each code is taken modulo 2^16.
std::string fromCharCode(uint32_t code);
std::string fromCharCodes(std::span<const uint32_t> codes);
// Units from start up to end (exclusive), both clamped to the length and
// swapped when start > end.
std::string substring(std::string_view text, size_t start, size_t end = SIZE_MAX);
// Byte offset of the UTF-16 index (the text's size past the end).
size_t utf16IndexToByteOffset(std::string_view text, size_t index);

}  // namespace host
