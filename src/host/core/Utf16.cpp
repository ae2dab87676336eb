/*
 * Converts between UTF-8 bytes and UTF-16 code units and answers index questions in units. Reading
 * goes through decode, one code point at a time, and writing through encode; both let a lone
 * surrogate pass as its three-byte form. No index is cached, so a lookup walks the text from its
 * start, and substring converts the whole text first.
 */
#include "host/core/Utf16.h"

#include <algorithm>
#include <utility>

namespace host {

namespace {

// Decodes one code point at pos (advancing it). Invalid bytes give U+FFFD;
// three-byte surrogate forms give the surrogate itself.
uint32_t decode(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned c = byte(pos);
  // Checks the bound before reading, so a sequence cut short at the end of the text fails here
  // instead of reading past it.
  auto cont = [&](size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  if (c < 0x80) {
    pos += 1;
    return c;
  }
  if (c >= 0xC2 && c < 0xE0 && cont(pos + 1)) {
    uint32_t cp = ((c & 0x1Fu) << 6) | (byte(pos + 1) & 0x3Fu);
    pos += 2;
    return cp;
  }
  if (c >= 0xE0 && c < 0xF0 && cont(pos + 1) && cont(pos + 2)) {
    uint32_t cp = ((c & 0x0Fu) << 12) | ((byte(pos + 1) & 0x3Fu) << 6) | (byte(pos + 2) & 0x3Fu);
    if (cp >= 0x800) {
      pos += 3;
      return cp;
    }
  }
  if (c >= 0xF0 && c < 0xF5 && cont(pos + 1) && cont(pos + 2) && cont(pos + 3)) {
    uint32_t cp = ((c & 0x07u) << 18) | ((byte(pos + 1) & 0x3Fu) << 12) |
                  ((byte(pos + 2) & 0x3Fu) << 6) | (byte(pos + 3) & 0x3Fu);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      pos += 4;
      return cp;
    }
  }
  // Skips just the one bad byte, so a valid character right after it is still read: E2 82 followed
  // by 41 gives U+FFFD twice, then A.
  pos += 1;
  return 0xFFFD;
}

void encode(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t unitsOf(uint32_t cp) { return cp >= 0x10000 ? 2 : 1; }

}  // namespace

size_t utf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t pos = 0; pos < text.size();) units += unitsOf(decode(text, pos));
  return units;
}

std::u16string toUtf16(std::string_view text) {
  std::u16string out;
  toUtf16(text, out);
  return out;
}

void toUtf16(std::string_view text, std::u16string& out) {
  out.clear();
  // Enough for every input, as no sequence yields more units than it has bytes: four bytes give
  // two units, shorter sequences and bad bytes give one.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    uint32_t cp = decode(text, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the high ten bits, 0x3D, give 0xD83D and the low ten, 0x200, give
      // 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
}

std::string fromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t u = text[i];
    // Only a high surrogate directly followed by a low one is joined: 0xD83D 0xDE00 becomes one
    // four-byte character, and any other surrogate is encoded alone.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      encode(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00u), out);
      ++i;
    } else {
      encode(u, out);
    }
  }
  return out;
}

int32_t charCodeAt(std::string_view text, size_t index) {
  size_t unit = 0;
  for (size_t pos = 0; pos < text.size();) {
    uint32_t cp = decode(text, pos);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      if (unit == index) return static_cast<int32_t>(0xD800 + (cp >> 10));
      if (unit + 1 == index) return static_cast<int32_t>(0xDC00 + (cp & 0x3FF));
      unit += 2;
    } else {
      if (unit == index) return static_cast<int32_t>(cp);
      unit += 1;
    }
  }
  return -1;
}

std::string fromCharCode(uint32_t code) {
  std::string out;
  encode(code & 0xFFFF, out);
  return out;
}

std::string fromCharCodes(std::span<const uint32_t> codes) {
  // Goes through UTF-16 rather than encoding code by code, so that two adjacent codes forming a
  // surrogate pair join into one character.
  std::u16string units;
  units.reserve(codes.size());
  for (uint32_t c : codes) units += static_cast<char16_t>(c & 0xFFFF);
  return fromUtf16(units);
}

std::string substring(std::string_view text, size_t start, size_t end) {
  if (start > end) std::swap(start, end);
  std::u16string units = toUtf16(text);
  start = std::min(start, units.size());
  end = std::min(end, units.size());
  return fromUtf16(std::u16string_view(units).substr(start, end - start));
}

// An index between the two halves of a pair gives the offset after the whole character: for
// U+1F600 alone, index 1 returns 4.
size_t utf16IndexToByteOffset(std::string_view text, size_t index) {
  size_t unit = 0;
  size_t pos = 0;
  while (pos < text.size() && unit < index) {
    unit += unitsOf(decode(text, pos));
  }
  return pos;
}

}  // namespace host
