// Regular expressions with ECMAScript pattern syntax and the flags g, i, m
// and s, matched by PCRE2 (the pattern is translated so that escapes, ".",
// "\s", "$" and character classes mean what they mean in ECMAScript).
//
// The string operations that take a regular expression in the original
// (String.match, replace, search and split) are members here, taking the
// subject text. Texts are UTF-8; every index that is visible (lastIndex, the
// index of a match, search results) counts UTF-16 code units, as the original
// does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"

namespace host {

// One match of exec(): groups[0] is the matched text, groups[n] the text of
// capture group n, empty when the group did not take part in the match.
struct RegExpMatch {
  int32_t index = 0;  // start of the match, in UTF-16 code units
  std::vector<std::optional<std::string>> groups;

  // The text of group n; "" when the group did not take part.
  std::string group(size_t n) const;
};

// What one operation (exec, test, match, search, replace, split) may spend over all the
// positions it tries: matcher steps (each pattern item tried counts, backtracking included)
// and time; past either the operation throws an Error naming the limit instead of running on.
inline constexpr uint64_t kMaxRegExpSteps = 20'000'000;
inline constexpr int kMaxRegExpMillis = 1000;

class RegExp : public Object {
 public:
  // Throws SyntaxError for a pattern that does not compile or an unknown
  // flag.
  explicit RegExp(std::string_view source, std::string_view flags = "");
  ~RegExp() override;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  // "/source/flags".
  std::string toString() const override;

  const std::string& source() const { return mSource; }
  bool global() const { return mGlobal; }
  bool ignoreCase() const { return mIgnoreCase; }
  bool multiline() const { return mMultiline; }
  bool dotall() const { return mDotall; }
  // Where a global exec() starts, in UTF-16 code units.
  int32_t lastIndex() const { return mLastIndex; }
  void setLastIndex(int32_t value) { mLastIndex = value; }

  // The next match: from lastIndex for a global expression (which then moves
  // lastIndex past the match, or to 0 when there is none), else from the
  // start.
  std::optional<RegExpMatch> exec(std::string_view subject);
  bool test(std::string_view subject);

  // Global: every match, in order (an empty list when none); lastIndex ends
  // at 0. Otherwise: the groups of the first match as exec() gives them
  // (groups that did not take part are ""), an empty list when none.
  std::vector<std::string> match(std::string_view subject);
  // Index of the first match (UTF-16 code units), -1 when none. Ignores
  // global and lastIndex.
  int32_t search(std::string_view subject) const;
  // Every match (global) or the first one replaced by `replacement`, in which
  // $$ is "$", $& the match, $` the text before it, $' the text after it and
  // $n or $nn capture group n (1 to 99).
  std::string replace(std::string_view subject, std::string_view replacement);
  // The texts between matches, with the capture groups of each match in
  // between, at most `limit` of them.
  std::vector<std::string> split(std::string_view subject, uint32_t limit = UINT32_MAX) const;

 private:
  struct Code;
  // Starts one operation (exec, test, match, search, replace, split): a fresh step budget.
  void beginOperation() const;
  // Byte offsets of one match: [start, end) and per group (npos when unset).
  struct Span;
  bool find(std::string_view subject, size_t from, Span& span) const;
  RegExpMatch toMatch(std::string_view subject, const Span& span) const;

  std::string mSource;
  std::string mFlags;
  bool mGlobal = false;
  bool mIgnoreCase = false;
  bool mMultiline = false;
  bool mDotall = false;
  int32_t mLastIndex = 0;
  std::unique_ptr<Code> mCode;
};

}  // namespace host
