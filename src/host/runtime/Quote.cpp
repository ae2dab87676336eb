/*
 * Turns arbitrary bytes into printable text in one pass: well-formed UTF-8 sequences are copied
 * whole, while control characters, quotes, backslashes and stray bytes become escapes.
 */
#include "host/runtime/Quote.h"

#include <cstdio>
#include <cstring>

namespace host::runtime {

namespace {

// Length of the UTF-8 sequence that starts `text` at `i`, or 0 where the bytes there are no
// valid character.
size_t utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  // The high bits of the first byte give the length: 0xE2 starts three bytes, while 0x80, a
  // continuation byte, gives 0.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

void appendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\'':
      out += "\\'";
      return;
    case '\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
  out += buffer;
}

}  // namespace

std::string printable(std::string_view word, size_t maxBytes) {
  std::string out;
  size_t i = 0;
  while (i < word.size()) {
    // The limit counts input bytes and is tested only between characters, so a three-byte
    // character starting at byte 63 of a 64-byte limit is still copied whole.
    if (i >= maxBytes) {
      out += "…";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (c < 0x20 || c == 0x7F || c == '\'' || c == '\\') {
      appendEscaped(out, c);
      ++i;
      continue;
    }
    const size_t n = utf8Length(word, i);
    if (n == 0) {
      appendEscaped(out, c);
      // Skips one byte only, so a valid character right after a broken sequence is still
      // recognised.
      ++i;
    } else {
      out.append(word.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string quote(std::string_view word) { return "'" + printable(word, kMaxQuotedBytes) + "'"; }

std::string systemReason(int error) { return std::strerror(error); }

}  // namespace host::runtime
