// ECMAScript's conversions between numbers and text.
#include <locale.h>
#include <stdlib.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"

namespace host {

namespace {

// 2^32, the modulus for wrapping to 32 bits.
constexpr double kTwoTo32 = 4294967296.0;

double nan() { return std::numeric_limits<double>::quiet_NaN(); }

// Byte length of the white space or line terminator starting at pos, 0 if none.
size_t spaceAt(std::string_view s, size_t pos) {
  // Reads past the end give 0, which matches no pattern below, so a sequence cut short at the end
  // of the text counts as no space.
  auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  unsigned c = byte(pos);
  if (c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20) return 1;
  if (c == 0xC2 && byte(pos + 1) == 0xA0) return 2;                           // U+00A0
  if (c == 0xE1 && byte(pos + 1) == 0x9A && byte(pos + 2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && byte(pos + 1) == 0x80) {
    unsigned d = byte(pos + 2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF)
      return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && byte(pos + 1) == 0x81 && byte(pos + 2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && byte(pos + 1) == 0x80 && byte(pos + 2) == 0x80) return 3;  // U+3000
  if (c == 0xEF && byte(pos + 1) == 0xBB && byte(pos + 2) == 0xBF) return 3;  // U+FEFF
  return 0;
}

std::string_view trimStart(std::string_view s) {
  size_t i = 0;
  while (size_t n = spaceAt(s, i)) i += n;
  return s.substr(i);
}

std::string_view trim(std::string_view s) {
  s = trimStart(s);
  // `end` is the offset just after the last byte that is not space. The scan runs forward because
  // a multi-byte space is recognised from its first byte; for "a b " it ends at 3, keeping the
  // inner space.
  size_t end = 0;
  size_t i = 0;
  while (i < s.size()) {
    size_t n = spaceAt(s, i);
    if (n) {
      i += n;
    } else {
      ++i;
      end = i;
    }
  }
  return s.substr(0, end);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest prefix of s that is a decimal literal: an optional
// sign, then "Infinity" or digits with an optional fraction and exponent.
size_t scanDecimal(std::string_view s) {
  // Examples: "1.5e" gives 3, "5." and ".5" give 2, "-" and "." give 0.
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (s.substr(i, 8) == "Infinity") return i + 8;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    size_t j = i + 1;
    size_t fraction = 0;
    while (j < s.size() && isDigit(s[j])) ++j, ++fraction;
    // A point counts only with a digit on at least one side.
    if (digits + fraction > 0) {
      i = j;
      digits += fraction;
    }
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && isDigit(s[j])) ++j, ++expDigits;
    // An exponent without digits is left out of the literal, so "12e+" has length 2.
    if (expDigits > 0) i = j;
  }
  return i;
}

// strtod in the "C" locale, whatever the process's locale is.
double strtodC(const std::string& text) {
  // Created once and kept for the life of the process.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text.c_str(), nullptr, c);
}

// The value of a literal scanDecimal accepted whole.
double decimalValue(std::string_view literal) {
  // The sign is applied at the end, so "-0" gives -0.
  bool negative = !literal.empty() && literal[0] == '-';
  std::string_view body = literal;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  double magnitude =
      body == "Infinity" ? std::numeric_limits<double>::infinity() : strtodC(std::string(body));
  return negative ? -magnitude : magnitude;
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Above the largest radix, 36, so a caller's comparison with its radix rejects the character.
  return 99;
}

}  // namespace

// The whole trimmed text must be a number: " 0x1F " gives 31, blank text 0, "12px" NaN. A sign is
// not accepted before 0x, so "-0x10" is NaN.
double toNumber(std::string_view text) {
  std::string_view s = trim(text);
  if (s.empty()) return 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    double v = 0;
    for (char c : s.substr(2)) {
      int d = digitValue(c);
      if (d >= 16) return nan();
      v = v * 16 + d;
    }
    return v;
  }
  size_t n = scanDecimal(s);
  if (n == 0 || n != s.size()) return nan();
  return decimalValue(s);
}

// Wraps modulo 2^32 and then reads the bits as signed: 4294967295 gives -1.
int32_t toInt32(double d) noexcept { return static_cast<int32_t>(toUint32(d)); }

uint32_t toUint32(double d) noexcept {
  if (!std::isfinite(d)) return 0;
  double m = std::fmod(std::trunc(d), kTwoTo32);
  // fmod keeps the sign of its first operand, and converting a negative double to unsigned is
  // undefined. For -1.5 the truncated -1 becomes 4294967295.
  if (m < 0) m += kTwoTo32;
  return static_cast<uint32_t>(m);
}

std::string numberToString(double d) {
  if (std::isnan(d)) return "NaN";
  // Also catches -0, which prints without a sign.
  if (d == 0) return "0";
  if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
  if (d < 0) return "-" + numberToString(-d);

  // Shortest round-trip digits and the decimal exponent.
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::scientific);
  std::string_view sci(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
  // For 123.45 the text is "1.2345e+02", giving digits "12345" and exponent 2.
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view expText = sci.substr(e + 1);
  // std::from_chars does not accept a leading plus sign.
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // position of the decimal point
  // Plain notation is used for n from -5 to 21. 123.45 has n = 3 and splits after "123"; 1e20 has
  // n = 21 and gets 20 zeros; 0.000001 has n = -5 and gets five zeros after the point. Beyond
  // that, 1e21 prints as "1e+21" and 1e-7 as "1e-7".
  if (k <= n && n <= 21) return digits + std::string(static_cast<size_t>(n - k), '0');
  if (0 < n && n <= 21)
    return digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
  if (-6 < n && n <= 0) return "0." + std::string(static_cast<size_t>(-n), '0') + digits;
  std::string out = digits.substr(0, 1);
  if (k > 1) out += "." + digits.substr(1);
  out += n - 1 < 0 ? "e-" : "e+";
  out += std::to_string(std::abs(n - 1));
  return out;
}

std::string toFixed(double d, int digits) {
  if (digits < 0 || digits > 100) throw runtime_errors::digitsOutOfRange(digits);
  if (std::isnan(d)) return "NaN";
  // Also takes the infinities, so from here on the whole part has at most 21 digits and the buffer
  // below is large enough.
  if (std::fabs(d) >= 1e21) return numberToString(d);
  if (d < 0) return "-" + toFixed(-d, digits);
  d = std::fabs(d);  // -0 prints as 0

  // The exact decimal expansion (a double has at most 1074 fraction digits),
  // rounded half up as the original does, not half even as printf does.
  std::vector<char> buf(1200);
  int len = std::snprintf(buf.data(), buf.size(), "%.1100f", d);
  std::string exact(buf.data(), static_cast<size_t>(len));
  size_t point = exact.find('.');
  std::string whole = exact.substr(0, point);
  std::string fraction = exact.substr(point + 1, static_cast<size_t>(digits));
  // The first dropped digit of the exact expansion decides. 1.005 is stored slightly below its
  // decimal form, so with two digits it gives "1.00", while 2.5 with none gives "3".
  bool roundUp = exact[point + 1 + static_cast<size_t>(digits)] >= '5';
  // Joining both parts lets a carry cross the point. 9.96 with one digit becomes "99", rounds to
  // "100", and is split again as "10.0".
  std::string all = whole + fraction;
  if (roundUp) {
    size_t i = all.size();
    while (i > 0) {
      --i;
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
      if (i == 0) all.insert(all.begin(), '1');
    }
  }
  // Counted from the right, since a carry may have added a leading digit.
  size_t wholeLength = all.size() - static_cast<size_t>(digits);
  std::string out = all.substr(0, wholeLength);
  if (digits > 0) out += "." + all.substr(wholeLength);
  return out;
}

double parseInt(std::string_view text, int radix) {
  std::string_view s = trimStart(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  bool stripPrefix = true;
  // Radix 0 means unspecified: decimal, unless a 0x prefix switches to 16. With an explicit 10,
  // "0x1F" stops at the x and gives 0.
  if (radix != 0) {
    if (radix < 2 || radix > 36) return nan();
    if (radix != 16) stripPrefix = false;
  } else {
    radix = 10;
  }
  if (stripPrefix && s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  }
  size_t end = 0;
  while (end < s.size() && digitValue(s[end]) < radix) ++end;
  // No digit at all, which includes a bare "0x" whose prefix was stripped.
  if (end == 0) return nan();
  double v = 0;
  // strtod rounds once for the whole number, where multiplying digit by digit could round
  // repeatedly beyond 2^53.
  if (radix == 10) {
    v = strtodC(std::string(s.substr(0, end)));
  } else {
    for (char c : s.substr(0, end)) v = v * radix + digitValue(c);
  }
  return negative ? -v : v;
}

// Unlike toNumber, ignores whatever follows the number: "3.14abc" gives 3.14. Hexadecimal is not
// read, so "0x10" gives 0.
double parseFloat(std::string_view text) {
  std::string_view s = trimStart(text);
  size_t n = scanDecimal(s);
  if (n == 0) return nan();
  return decimalValue(s.substr(0, n));
}

}  // namespace host
