/*
 * Turns percent escapes back into characters in one pass from left to right. Both public functions
 * run the same decoder and differ only in the set of ASCII characters whose escapes stay as
 * written. Other text is copied unchanged, so "+" stays "+". Any bad escape throws, and no partial
 * result is returned.
 */
#include "host/core/decodeURI.h"

namespace host {

std::string_view URIError::name() const noexcept { return "URIError"; }

namespace {

constexpr std::string_view kReserved = ";/?:@&=+$,#";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void malformed(std::string_view text) {
  throw URIError("The URI to be decoded is not a valid URI: " + std::string(text));
}

// The byte of the escape at i ("%XY"), or a throw.
unsigned char escapedByte(std::string_view text, size_t i) {
  if (i + 3 > text.size() || text[i] != '%') malformed(text);
  int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
  if (high < 0 || low < 0) malformed(text);
  return static_cast<unsigned char>(high * 16 + low);
}

std::string decode(std::string_view text, std::string_view keep) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    const size_t start = i;
    unsigned char first = escapedByte(text, i);
    i += 3;
    if (first < 0x80) {
      // A kept escape is copied from the input, so the case of its digits survives: decodeURI
      // leaves "%2f" as "%2f", while decodeURIComponent gives "/".
      if (keep.find(static_cast<char>(first)) != std::string_view::npos)
        out.append(text.substr(start, 3));
      else
        out += static_cast<char>(first);
      continue;
    }
    // A UTF-8 sequence: every byte escaped, the whole sequence a valid character.
    int extra = (first & 0xE0) == 0xC0   ? 1
                : (first & 0xF0) == 0xE0 ? 2
                : (first & 0xF8) == 0xF0 ? 3
                                         : -1;
    if (extra < 0) malformed(text);
    // The mask drops the length bits of the first byte. For "%E2%82%AC", 0xE2 leaves 2, then 0x82
    // gives 130 and 0xAC gives 0x20AC.
    uint32_t code = first & (0x3F >> extra);
    std::string sequence(1, static_cast<char>(first));
    for (int k = 0; k < extra; ++k) {
      unsigned char next = escapedByte(text, i);
      if ((next & 0xC0) != 0x80) malformed(text);
      code = (code << 6) | (next & 0x3F);
      sequence += static_cast<char>(next);
      i += 3;
    }
    // The smallest code that needs each length. "%C0%AF" yields 0x2F, below 0x80, and is rejected
    // as an overlong form; surrogates are rejected too.
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      malformed(text);
    out += sequence;
  }
  return out;
}

}  // namespace

std::string decodeURI(std::string_view text) { return decode(text, kReserved); }
std::string decodeURIComponent(std::string_view text) { return decode(text, {}); }

}  // namespace host
