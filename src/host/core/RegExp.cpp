/*
 * Runs ECMAScript regular expressions on PCRE2. The constructor parses the flags, has Translator
 * rewrite the pattern and compiles the result once; the public operations then reset the shared
 * step budget and call find(), which leaves byte offsets in a Span. Loops over several matches
 * restart find() at the end of the last one, or one character further after an empty match.
 * Offsets become UTF-16 indexes only where they leave the class. The match data and budget belong
 * to the object and are overwritten even by const operations, so calls on one RegExp must not
 * overlap.
 */
#include "host/core/RegExp.h"

// Must come before the include: it makes the unsuffixed pcre2_ names stand for the 8-bit library,
// which UTF-8 text needs.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <chrono>
#include <cstdio>

#include "host/core/ClassInfo.h"
#include "host/core/SyntaxError.h"
#include "host/core/Utf16.h"

namespace host {

namespace {

// ECMAScript white space and line terminators, the meaning of "\s".
constexpr std::string_view kSpaceSet =
    "\\t\\n\\x0b\\f\\r \\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}"
    "\\x{3000}\\x{feff}";

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctal(char c) { return c >= '0' && c <= '7'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `count` hex digits at s[i], -1 when they are not all there.
long readHex(std::string_view s, size_t i, size_t count) {
  // The subtraction wraps to a huge number when i is past the end, so the second test is what
  // rejects that case.
  if (s.size() - i < count || i > s.size()) return -1;
  long v = 0;
  for (size_t k = 0; k < count; ++k) {
    const int h = hexDigitValue(s[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// The braces end the number, so a digit that follows in the pattern cannot join it, and the
// escaped form keeps a character such as "." from acting as an operator.
std::string codePoint(unsigned long cp) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "\\x{%lx}", cp);
  return buf;
}

// Number of capturing groups: "(" outside classes and escapes, not followed
// by "?" unless it opens a named group "(?<name>".
int countGroups(std::string_view s) {
  int n = 0;
  bool inClass = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\') {
      // Skips the escaped character, so "\(" is not counted and "\]" does not end a class.
      ++i;
    } else if (inClass) {
      if (c == ']') inClass = false;
    } else if (c == '[') {
      inClass = true;
      if (i + 1 < s.size() && s[i + 1] == ']')
        ++i;
      else if (i + 2 < s.size() && s[i + 1] == '^' && s[i + 2] == ']')
        i += 2;
    } else if (c == '(') {
      // In "(a)(?:b)(?<n>c)(?<=d)" this counts 2: the plain group and the named one, but neither
      // the non-capturing group nor the lookbehind.
      if (i + 1 >= s.size() || s[i + 1] != '?') {
        ++n;
      } else if (i + 2 < s.size() && s[i + 2] == '<' && i + 3 < s.size() && s[i + 3] != '=' &&
                 s[i + 3] != '!') {
        ++n;
      }
    }
  }
  return n;
}

// Rewrites an ECMAScript pattern into PCRE2 syntax with the same meaning.
class Translator {
 public:
  // Groups are counted before translation starts because a back reference may come before its
  // group, as in "\1(a)", and digitEscape() has to know that the group exists.
  Translator(std::string_view src, bool dotall)
      : s_(src), dotall_(dotall), groups_(countGroups(src)) {}

  // Good for one call per Translator, since i_ and out_ carry on from where they stand.
  std::string run() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\\') {
        escape(false);
      } else if (c == '[') {
        openClass();
      } else if (c == '.' && !dotall_) {
        // Spelled out because PCRE2's own "." follows the newline setting, which does not cover
        // U+2028 and U+2029. With the s flag "." is copied and PCRE2_DOTALL lets it match
        // everything.
        out_ += "[^\\n\\r\\x{2028}\\x{2029}]";
        ++i_;
      } else {
        out_ += c;
        ++i_;
      }
    }
    return out_;
  }

 private:
  void openClass() {
    // PCRE2 would take a "]" in first place as a member of the class. In ECMAScript "[]" is an
    // empty class, which can never match, hence the empty negative lookahead.
    if (s_.substr(i_, 2) == "[]") {
      out_ += "(?!)";
      i_ += 2;
      return;
    }
    // The negated empty class matches any character, line ends included.
    if (s_.substr(i_, 3) == "[^]") {
      out_ += "[\\s\\S]";
      i_ += 3;
      return;
    }
    out_ += '[';
    ++i_;
    if (i_ < s_.size() && s_[i_] == '^') {
      out_ += '^';
      ++i_;
    }
    while (i_ < s_.size() && s_[i_] != ']') {
      const char c = s_[i_];
      if (c == '\\') {
        escape(true);
      } else if (c == '[') {
        // A bare "[" is an ordinary member in ECMAScript, but PCRE2 could read "[:" as the start
        // of a POSIX class name.
        out_ += "\\[";
        ++i_;
      } else {
        out_ += c;
        ++i_;
      }
    }
    // For an unterminated class no "]" is added, so that the compile fails and the constructor
    // throws SyntaxError.
    if (i_ < s_.size()) {
      out_ += ']';
      ++i_;
    }
  }

  // s_[i_] is a backslash.
  void escape(bool inClass) {
    if (i_ + 1 >= s_.size()) {
      out_ += '\\';  // PCRE2 reports the dangling backslash
      ++i_;
      return;
    }
    const char c = s_[i_ + 1];
    // From here on i_ is just past the escape letter, where the cases below look for their
    // operands.
    i_ += 2;
    switch (c) {
      // These are passed through: without PCRE2_UCP, "\d" and "\w" cover ASCII only, as ECMAScript
      // has it.
      case 'd':
      case 'D':
      case 'w':
      case 'W':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        out_ += '\\';
        out_ += c;
        return;
      case 'b':
        // Inside a class "\b" is the backspace character, outside it is a word boundary.
        out_ += inClass ? "\\x08" : "\\b";
        return;
      case 'B':
        out_ += inClass ? "B" : "\\B";
        return;
      case 's':
        // The set is a bare list of members, so it can be spliced into a class that is already
        // open; elsewhere it needs its own brackets.
        if (inClass) {
          out_ += kSpaceSet;
        } else {
          out_ += '[';
          out_ += kSpaceSet;
          out_ += ']';
        }
        return;
      case 'S':
        if (inClass) {
          out_ += "\\S";
        } else {
          out_ += "[^";
          out_ += kSpaceSet;
          out_ += ']';
        }
        return;
      case 'v':
        // In PCRE2 "\v" stands for all vertical white space; here it is the single character
        // U+000B.
        out_ += "\\x0b";
        return;
      case 'c':
        if (i_ < s_.size() && isAsciiLetter(s_[i_])) {
          // The remainder gives the control code: "\cJ" is 74 % 32 = 10, a line feed.
          out_ += codePoint(static_cast<unsigned char>(s_[i_]) % 32);
          ++i_;
        } else {
          // Without a letter after it, "\c" matches a backslash followed by "c".
          out_ += "\\\\c";
        }
        return;
      case 'x': {
        const long v = readHex(s_, i_, 2);
        if (v < 0) {
          out_ += 'x';
        } else {
          out_ += codePoint(v);
          i_ += 2;
        }
        return;
      }
      case 'u':
        unicodeEscape(inClass);
        return;
      case 'k':
        out_ += (i_ < s_.size() && s_[i_] == '<') ? "\\k" : "k";
        return;
      default:
        break;
    }
    if (isAsciiDigit(c)) {
      // Steps back onto the digit, which digitEscape() expects at i_.
      --i_;
      digitEscape(inClass);
    } else if (isAsciiLetter(c) || c == '_') {
      // The backslash has to go, because PCRE2 gives many letters a meaning of their own: "\A"
      // would become an anchor instead of the letter A.
      out_ += c;  // an identity escape: the letter itself
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      // A non-ASCII character: copy its whole UTF-8 sequence.
      out_ += c;
      while (i_ < s_.size() && (static_cast<unsigned char>(s_[i_]) & 0xC0) == 0x80)
        out_ += s_[i_++];
    } else {
      // Before ASCII punctuation the backslash stays, which PCRE2 reads as the literal character.
      out_ += '\\';
      out_ += c;
    }
  }

  // After "\u": four hex digits (a surrogate pair written as two escapes is
  // one character); anything else is the letter u.
  void unicodeEscape(bool inClass) {
    const long v = readHex(s_, i_, 4);
    if (v < 0) {
      out_ += 'u';
      return;
    }
    i_ += 4;
    if (v >= 0xD800 && v <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
      const long lo = readHex(s_, i_ + 2, 4);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        i_ += 6;
        out_ += codePoint(0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00));
        return;
      }
    }
    if (v >= 0xD800 && v <= 0xDFFF) {
      // A lone surrogate never occurs in UTF-8 text: it matches nothing.
      if (!inClass) out_ += "(?!)";
      return;
    }
    out_ += codePoint(v);
  }

  // s_[i_] is the first digit after a backslash: a back reference when it
  // names an existing group, otherwise a legacy octal escape (or, for 8 and 9,
  // the digit itself).
  void digitEscape(bool inClass) {
    size_t j = i_;
    long n = 0;
    while (j < s_.size() && isAsciiDigit(s_[j]) && n < 1000) n = n * 10 + (s_[j++] - '0');
    // With one group, "\1" becomes "\g{1}", whose braces keep later digits out of the number.
    // "\12" names no group there and falls through to octal 12, character 10. Inside a class there
    // are no back references.
    if (!inClass && s_[i_] != '0' && n <= groups_) {
      out_ += "\\g{" + std::to_string(n) + "}";
      i_ = j;
      return;
    }
    if (!isOctal(s_[i_])) {
      out_ += s_[i_++];
      return;
    }
    // Keeps the value within 255: "\377" takes three digits, while "\400" is read as "\40"
    // followed by a plain "0".
    const size_t maxDigits = s_[i_] <= '3' ? 3 : 2;
    long v = 0;
    size_t k = 0;
    while (k < maxDigits && i_ < s_.size() && isOctal(s_[i_])) {
      v = v * 8 + (s_[i_++] - '0');
      ++k;
    }
    out_ += codePoint(v);
  }

  std::string_view s_;
  bool dotall_;
  int groups_;
  size_t i_ = 0;
  std::string out_;
};

// UTF-16 length of the UTF-8 text s[0, bytes).
int32_t utf16Index(std::string_view s, size_t bytes) {
  return static_cast<int32_t>(utf16Length(s.substr(0, bytes)));
}

// Byte length of the character at s[i].
size_t charLength(std::string_view s, size_t i) {
  // Starts at i + 1, so the result is at least 1 even at the end of the text. A search resumed
  // there starts past the end and find() returns false, which ends the loops over empty matches.
  size_t j = i + 1;
  while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
  return j - i;
}

std::string pcreMessage(int code) {
  PCRE2_UCHAR buf[256];
  if (pcre2_get_error_message(code, buf, sizeof buf) < 0) return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buf);
}

// What one operation may still spend; every callout of the matcher (each pattern item tried,
// backtracking included) passes through spendStep.
struct StepBudget {
  uint64_t stepsLeft = kMaxRegExpSteps;
  std::chrono::steady_clock::time_point deadline;
  bool overTime = false;
};

// A single item can backtrack over a long run of characters between two callouts, so the
// count alone undercounts such work; the clock, read every 1024 steps, bounds it as well.
int spendStep(pcre2_callout_block*, void* data) {
  auto& budget = *static_cast<StepBudget*>(data);
  // A negative return makes pcre2_match() give up with that code; find() then reads the budget to
  // tell which limit was hit.
  if (budget.stepsLeft == 0 || budget.overTime) return PCRE2_ERROR_MATCHLIMIT;
  --budget.stepsLeft;
  // Counting down from 20,000,000, the first clock reading comes after 256 steps, at 19,999,744,
  // and then every 1024.
  if ((budget.stepsLeft & 1023) == 0 && std::chrono::steady_clock::now() > budget.deadline) {
    budget.overTime = true;
    return PCRE2_ERROR_MATCHLIMIT;
  }
  return 0;
}

}  // namespace

struct RegExp::Code {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  StepBudget budget;
  // The PCRE2 free functions accept null, so this also cleans up when the RegExp constructor
  // throws halfway.
  ~Code() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
};

// Called once per operation and not per find(), so all the searches of one global replace() draw
// on the same allowance.
void RegExp::beginOperation() const {
  mCode->budget.stepsLeft = kMaxRegExpSteps;
  mCode->budget.overTime = false;
  mCode->budget.deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxRegExpMillis);
}

// A copy of the offsets, because the next find() overwrites the match data. Pair 0 is the whole
// match and pair n is group n.
struct RegExp::Span {
  std::vector<size_t> ovector;  // pairs of byte offsets, npos when unset
  size_t start() const { return ovector[0]; }
  size_t end() const { return ovector[1]; }
};

std::string RegExpMatch::group(size_t n) const {
  return n < groups.size() && groups[n] ? *groups[n] : std::string();
}

RegExp::RegExp(std::string_view source, std::string_view flags)
    : mSource(source), mFlags(flags), mCode(std::make_unique<Code>()) {
  for (const char f : flags) {
    bool* flag = f == 'g'   ? &mGlobal
                 : f == 'i' ? &mIgnoreCase
                 : f == 'm' ? &mMultiline
                 : f == 's' ? &mDotall
                            : nullptr;
    // The second test rejects a repeated flag: in "gg" the second g finds mGlobal already set.
    if (!flag || *flag) {
      throw SyntaxError("Invalid regular expression flags: \"" + mFlags + "\"");
    }
    *flag = true;
  }
  const std::string pattern = Translator(mSource, mDotall).run();
  // Texts may hold lone surrogates (kept in their three-byte form) or stray
  // bytes: such sequences match nothing, and the text around them matches
  // as usual.
  uint32_t options =
      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_MATCH_UNSET_BACKREF | PCRE2_AUTO_CALLOUT;
  // Of the options above, PCRE2_AUTO_CALLOUT is what makes the matcher call spendStep() at each
  // pattern item, and PCRE2_MATCH_UNSET_BACKREF lets a reference to a group that took no part
  // match the empty string.
  if (mIgnoreCase) options |= PCRE2_CASELESS;
  if (mMultiline) options |= PCRE2_MULTILINE;
  if (mDotall) options |= PCRE2_DOTALL;
  // Without this, "$" would also match before a final line break, so /a$/ would accept "a\n".
  if (!mMultiline) options |= PCRE2_DOLLAR_ENDONLY;
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  // CR, LF and CRLF count as line ends for "^" and "$" under the m flag.
  pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  int error = 0;
  PCRE2_SIZE offset = 0;
  mCode->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                              &error, &offset, context);
  pcre2_compile_context_free(context);
  if (!mCode->code) {
    throw SyntaxError("Invalid regular expression /" + mSource + "/: " + pcreMessage(error));
  }
  // Sized from the compiled pattern, so there is an offset pair for every group.
  mCode->data = pcre2_match_data_create_from_pattern(mCode->code, nullptr);
  mCode->context = pcre2_match_context_create(nullptr);
  if (!mCode->data || !mCode->context) throw std::bad_alloc();
  // The callout keeps this address; it stays valid because the budget lives in the heap-allocated
  // Code, as does the context.
  pcre2_set_callout(mCode->context, spendStep, &mCode->budget);
}

// Defined here because destroying the unique_ptr needs the complete Code type, which the header
// only declares.
RegExp::~RegExp() = default;

const ClassInfo& RegExp::staticClassInfo() {
  static const ClassInfo info("RegExp", &Object::staticClassInfo());
  return info;
}

const ClassInfo& RegExp::classInfo() const { return staticClassInfo(); }

std::string RegExp::toString() const { return "/" + mSource + "/" + mFlags; }

bool RegExp::find(std::string_view subject, size_t from, Span& span) const {
  if (from > subject.size()) return false;
  // The whole subject is passed with a start offset, not a shortened view, so that "^", "\b" and
  // lookbehinds see the text before `from`.
  const int rc = pcre2_match(mCode->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                             subject.size(), from, 0, mCode->data, mCode->context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  // PCRE2's own match limit returns the same code, so the budget is checked as well; if neither
  // limit was used up, the general error below reports it.
  if (rc == PCRE2_ERROR_MATCHLIMIT && mCode->budget.stepsLeft == 0)
    throw Error("Regular expression /" + mSource + "/ failed: the operation took more than " +
                std::to_string(kMaxRegExpSteps) + " steps (kMaxRegExpSteps)");
  if (rc == PCRE2_ERROR_MATCHLIMIT && mCode->budget.overTime)
    throw Error("Regular expression /" + mSource + "/ failed: the operation ran longer than " +
                std::to_string(kMaxRegExpMillis) + " ms (kMaxRegExpMillis)");
  if (rc < 0) throw Error("Regular expression /" + mSource + "/ failed: " + pcreMessage(rc));
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(mCode->data);
  const uint32_t pairs = pcre2_get_ovector_count(mCode->data);
  span.ovector.assign(size_t{pairs} * 2, std::string_view::npos);
  // rc is one more than the highest group that matched. For /(a)|(b)/ on "a" it is 2 of 3 pairs,
  // and group 2 keeps the npos set by assign().
  for (uint32_t k = 0; k < static_cast<uint32_t>(rc) && k < pairs; ++k) {
    if (ov[2 * k] != PCRE2_UNSET) {
      span.ovector[2 * k] = ov[2 * k];
      span.ovector[2 * k + 1] = ov[2 * k + 1];
    }
  }
  return true;
}

RegExpMatch RegExp::toMatch(std::string_view subject, const Span& span) const {
  RegExpMatch m;
  m.index = utf16Index(subject, span.start());
  const size_t n = span.ovector.size() / 2;
  m.groups.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const size_t a = span.ovector[2 * k];
    if (a == std::string_view::npos) {
      // An empty optional marks a group that took no part, as distinct from one that matched "".
      m.groups.emplace_back();
    } else {
      m.groups.emplace_back(std::string(subject.substr(a, span.ovector[2 * k + 1] - a)));
    }
  }
  return m;
}

std::optional<RegExpMatch> RegExp::exec(std::string_view subject) {
  beginOperation();
  size_t from = 0;
  if (mGlobal) {
    // A lastIndex past the end is a failed match that also resets it, so the next call starts
    // over. Zero and negative values start at 0.
    if (mLastIndex > 0 && static_cast<size_t>(mLastIndex) > utf16Length(subject)) {
      mLastIndex = 0;
      return std::nullopt;
    }
    from = mLastIndex <= 0 ? 0 : utf16IndexToByteOffset(subject, mLastIndex);
  }
  Span span;
  if (!find(subject, from, span)) {
    if (mGlobal) mLastIndex = 0;
    return std::nullopt;
  }
  // After an empty match lastIndex stays at the match position, so a caller looping over exec()
  // has to advance it or it will get the same match again.
  if (mGlobal) mLastIndex = utf16Index(subject, span.end());
  return toMatch(subject, span);
}

// Moves lastIndex just as exec() does when the expression is global.
bool RegExp::test(std::string_view subject) { return exec(subject).has_value(); }

std::vector<std::string> RegExp::match(std::string_view subject) {
  std::vector<std::string> out;
  if (!mGlobal) {
    if (auto m = exec(subject)) {
      for (size_t k = 0; k < m->groups.size(); ++k) out.push_back(m->group(k));
    }
    return out;
  }
  beginOperation();
  Span span;
  size_t from = 0;
  while (find(subject, from, span)) {
    out.emplace_back(subject.substr(span.start(), span.end() - span.start()));
    from = span.end() == span.start() ? span.end() + charLength(subject, span.end()) : span.end();
  }
  mLastIndex = 0;
  return out;
}

int32_t RegExp::search(std::string_view subject) const {
  beginOperation();
  Span span;
  return find(subject, 0, span) ? utf16Index(subject, span.start()) : -1;
}

std::string RegExp::replace(std::string_view subject, std::string_view replacement) {
  beginOperation();
  std::string out;
  Span span;
  size_t from = 0;    // where the next search starts
  size_t copied = 0;  // subject bytes already in `out`
  while (find(subject, from, span)) {
    out.append(subject, copied, span.start() - copied);
    const size_t groups = span.ovector.size() / 2 - 1;
    for (size_t i = 0; i < replacement.size(); ++i) {
      const char c = replacement[i];
      if (c != '$' || i + 1 >= replacement.size()) {
        out += c;
        continue;
      }
      const char d = replacement[i + 1];
      size_t group = 0;
      size_t used = 0;
      if (d == '$') {
        out += '$';
        ++i;
        continue;
      } else if (d == '&') {
        out.append(subject, span.start(), span.end() - span.start());
        ++i;
        continue;
      } else if (d == '`') {
        out.append(subject, 0, span.start());
        ++i;
        continue;
      } else if (d == '\'') {
        out.append(subject, span.end());
        ++i;
        continue;
      } else if (isAsciiDigit(d)) {
        // Two digits when they name a group, else one.
        if (i + 2 < replacement.size() && isAsciiDigit(replacement[i + 2])) {
          const size_t two = (d - '0') * 10 + (replacement[i + 2] - '0');
          if (two >= 1 && two <= groups) {
            group = two;
            used = 2;
          }
        }
        // With a single group "$10" is group 1 followed by "0", whereas "$01" was already taken as
        // two digits.
        if (used == 0 && d != '0' && static_cast<size_t>(d - '0') <= groups) {
          group = d - '0';
          used = 1;
        }
      }
      // Names no group: only the "$" is written, and the next character goes through the loop as
      // usual.
      if (used == 0) {
        out += c;
        continue;
      }
      const size_t a = span.ovector[2 * group];
      if (a != std::string_view::npos) out.append(subject, a, span.ovector[2 * group + 1] - a);
      i += used;
    }
    copied = span.end();
    if (!mGlobal) break;
    from = span.end() == span.start() ? span.end() + charLength(subject, span.end()) : span.end();
  }
  out.append(subject, copied);
  if (mGlobal) mLastIndex = 0;
  return out;
}

std::vector<std::string> RegExp::split(std::string_view subject, uint32_t limit) const {
  std::vector<std::string> out;
  if (limit == 0) return out;
  beginOperation();
  Span span;
  if (subject.empty()) {
    // An expression that can match the empty text splits it into nothing; otherwise the result is
    // one empty string.
    if (!find(subject, 0, span)) out.emplace_back();
    return out;
  }
  size_t p = 0;  // end of the last separator
  size_t q = 0;  // where the next search starts
  while (q < subject.size()) {
    // A match at the very end of the subject separates nothing and is ignored.
    if (!find(subject, q, span) || span.start() >= subject.size()) break;
    if (span.end() == p) {
      // An empty separator right after the last one splits nothing.
      q = span.start() + charLength(subject, span.start());
      continue;
    }
    // Splitting "ab" on an empty pattern skips the match at 0, cuts "a" at 1 and leaves "b" for
    // the tail.
    out.emplace_back(subject.substr(p, span.start() - p));
    if (out.size() == limit) return out;
    for (size_t k = 1; k < span.ovector.size() / 2; ++k) {
      const size_t a = span.ovector[2 * k];
      out.emplace_back(a == std::string_view::npos
                           ? std::string_view()
                           : subject.substr(a, span.ovector[2 * k + 1] - a));
      // The limit counts captures too: "a,b" split on /(,)/ with limit 2 gives "a" and ",".
      if (out.size() == limit) return out;
    }
    p = span.end();
    q = p == span.start() ? p + charLength(subject, p) : p;
  }
  // Added even when empty, so "a," split on /,/ ends with "". The checks above leave room for it
  // within the limit.
  out.emplace_back(subject.substr(p));
  return out;
}

}  // namespace host
