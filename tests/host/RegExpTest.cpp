#include "host/core/RegExp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/core/SyntaxError.h"

namespace host {
namespace {

using Strings = std::vector<std::string>;

Strings groupsOf(const std::optional<RegExpMatch>& m) {
  Strings out;
  if (m) {
    for (size_t i = 0; i < m->groups.size(); ++i) out.push_back(m->group(i));
  }
  return out;
}

// The first match of each pattern the display engine, its shader assembler and
// its asset manager use, on the texts they are used on.
TEST(RegExpTest, PatternsOfTheEngineMatchAsInECMAScript) {
  const std::string operand =
      R"(vc\[([vof][acostdip]?)(\d*)?(\.[xyzw](\+\d{1,3})?)?\](\.[xyzw]{1,4})?|([vof][acostdip]?)(\d*)?(\.[xyzw]{1,4})?)";
  const std::string name = R"(([^\?\/\\]+?)(?:\.([\w\-]+))?(?:\?.*)?$)";
  const struct {
    std::string pattern, flags, subject;
    int index;  // -1: no match
    Strings groups;
  } cases[] = {
      {"(WIN|MAC|LNX)", "", "LNX 17,0,0,0", 0, {"LNX", "LNX"}},
      {"(WIN|MAC|LNX)", "", "IOS 17,0,0,1", -1, {}},
      {R"(\d+)", "", "17,0,0,1", 0, {"17"}},
      {R"(\{1\})", "g", "a{0}b{1}", 5, {"{1}"}},
      {"<.*>", "g", "tex ft0, v1, fs0 <2d,linear>", 17, {"<2d,linear>"}},
      {R"(^\w{3})", "gi", "MUL vt0, va0, vc0", 0, {"MUL"}},
      {R"(^\w{3})", "gi", "m44", 0, {"m44"}},
      {R"(\[.*\])", "gi", "vc[va1.y+3].xyzw", 2, {"[va1.y+3]"}},
      {R"(^\b[A-Za-z]{1,2})", "gi", "vc0.xyzw", 0, {"vc"}},
      {R"(^\b[A-Za-z]{1,2})", "gi", ".xyzw", -1, {}},
      {R"(\d+)", "", "vc12.x", 2, {"12"}},
      {R"((\.[xyzw]{1,4}))", "", "vt0.xyzw", 3, {".xyzw", ".xyzw"}},
      {"[A-Za-z]{1,2}", "gi", "[va1.y+3]", 1, {"va"}},
      {R"((\.[xyzw]{1,1}))", "", "[va1.y+3]", 4, {".y", ".y"}},
      {R"(\+\d{1,3})", "gi", "[va1.y+3]", 6, {"+3"}},
      {R"(\+\d{1,3})", "gi", "[va1.y+1234]", 6, {"+123"}},
      {operand,
       "gi",
       "vc[va1.y+3].xyzw",
       0,
       {"vc[va1.y+3].xyzw", "va", "1", ".y+3", "+3", ".xyzw", "", "", ""}},
      {operand, "gi", "ft0.xy", 0, {"ft0.xy", "", "", "", "", "", "ft", "0", ".xy"}},
      {name, "", "textures/hero_01.png?v=3", 9, {"hero_01.png?v=3", "hero_01", "png"}},
      {name, "", "a b.xml", 0, {"a b.xml", "a b", "xml"}},
      {name, "", "C:\\art\\atlas", 7, {"atlas", "atlas", ""}},
      {name, "", "folder/", -1, {}},
      {R"((audio|image)\/)", "", "image/png", 0, {"image/", "image"}},
      {R"((audio|image)\/)", "", "text/plain", -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("/" + c.pattern + "/" + c.flags + " on " + c.subject);
    auto re = make<RegExp>(c.pattern, c.flags);
    const auto m = re->exec(c.subject);
    ASSERT_EQ(m.has_value(), c.index >= 0);
    if (!m) continue;
    EXPECT_EQ(m->index, c.index);
    EXPECT_EQ(groupsOf(m), c.groups);
  }
}

TEST(RegExpTest, GlobalMatchListsAllMatchesOrNone) {
  const struct {
    std::string pattern, flags, subject;
    Strings expected;
  } cases[] = {
      {R"(\d+)", "g", "a1b22c333", {"1", "22", "333"}},
      {R"(\d+)", "g", "abc", {}},
      {"x*", "g", "abc", {"", "", "", ""}},
      {R"(([\w\.\-\+]+))",
       "gi",
       "<2d, linear, mipnone, -0.5>",
       {"2d", "linear", "mipnone", "-0.5"}},
      {R"(^\s+|\s+$)", "g", " \t mov \n", {" \t ", " \n"}},
      {"[a-z]", "gi", "aB\xC3\xA9", {"a", "B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("/" + c.pattern + "/" + c.flags + " on " + c.subject);
    auto re = make<RegExp>(c.pattern, c.flags);
    re->setLastIndex(2);  // a global list starts from the beginning anyway
    EXPECT_EQ(re->match(c.subject), c.expected);
    EXPECT_EQ(re->lastIndex(), 0);
  }
}

TEST(RegExpTest, GlobalExecWalksWithLastIndex) {
  auto re = make<RegExp>("o", "g");
  const std::string s = "foo boo";
  std::vector<int> indices;
  while (auto m = re->exec(s)) {
    indices.push_back(m->index);
    EXPECT_EQ(re->lastIndex(), m->index + 1);
  }
  EXPECT_EQ(indices, (std::vector<int>{1, 2, 5, 6}));
  EXPECT_EQ(re->lastIndex(), 0);  // reset after the last failure

  auto once = make<RegExp>("o");
  once->setLastIndex(5);
  EXPECT_EQ(once->exec(s)->index, 1);  // not global: lastIndex ignored and kept
  EXPECT_EQ(once->lastIndex(), 5);

  re->setLastIndex(100);
  EXPECT_FALSE(re->test(s));
  EXPECT_EQ(re->lastIndex(), 0);
}

TEST(RegExpTest, IndicesCountUtf16CodeUnits) {
  const std::string s = "\xF0\x9F\x98\x80\xC3\xA9x\xE4\xB8\x96x";  // U+1F600, é, x, 世, x
  auto re = make<RegExp>("x", "g");
  auto m = re->exec(s);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->index, 3);
  EXPECT_EQ(re->lastIndex(), 4);
  m = re->exec(s);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->index, 5);
  EXPECT_EQ(make<RegExp>("\xE4\xB8\x96")->search(s), 4);
  EXPECT_EQ(make<RegExp>("y")->search(s), -1);
  // An empty global match steps over a whole character, never into it.
  EXPECT_EQ(make<RegExp>("", "g")->match(s).size(), 6u);
}

TEST(RegExpTest, ReplaceExpandsDollarCodes) {
  const struct {
    std::string pattern, flags, subject, replacement, expected;
  } cases[] = {
      {R"(\{0\})", "g", "{0}-{1}-{0}", "x", "x-{1}-x"},
      {R"(\{0\})", "g", "{0}", "$&$&", "{0}{0}"},
      {R"((\w+)@(\w+))", "", "me@host, you@there", "$2 at $1", "host at me, you@there"},
      {R"((\w+)@(\w+))", "g", "me@host, you@there", "$2.$1", "host.me, there.you"},
      {"b", "", "abc", "[$`|$'|$$|$]", "a[a|c|$|$]c"},
      {"(b)", "", "abc", "$0$1$2$01$10", "a$0b$2bb0c"},
      {"(a)|(b)", "g", "ab", "<$1$2>", "<a><b>"},
      {"x*", "g", "abc", "-", "-a-b-c-"},
      {R"(^\s+|\s+$)", "g", "  mov vt0 \t", "", "mov vt0"},
      {R"([\f\n\r\v]+)", "g",
       "a\r\n\nb\x0b\x0c"
       "c",
       "\n", "a\nb\nc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("/" + c.pattern + "/" + c.flags + " on " + c.subject);
    EXPECT_EQ(make<RegExp>(c.pattern, c.flags)->replace(c.subject, c.replacement), c.expected);
  }
}

TEST(RegExpTest, SplitFollowsECMAScript) {
  const struct {
    std::string pattern, subject;
    uint32_t limit;
    Strings expected;
  } cases[] = {
      {R"(\d)", "a1b2c", UINT32_MAX, {"a", "b", "c"}},
      {R"((\d))", "a1b2c", UINT32_MAX, {"a", "1", "b", "2", "c"}},
      {R"(\d)", "a1b2c", 2, {"a", "b"}},
      {",", ",a,,b,", UINT32_MAX, {"", "a", "", "b", ""}},
      {"", "abc", UINT32_MAX, {"a", "b", "c"}},
      {"x*", "axxb", UINT32_MAX, {"a", "b"}},
      {"x", "", UINT32_MAX, {""}},
      {"", "", UINT32_MAX, {}},
      {"(x)|(y)", "1x2y3", UINT32_MAX, {"1", "x", "", "2", "", "y", "3"}},
      {"\n", "line 1\nline 2", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("/" + c.pattern + "/ on " + c.subject);
    EXPECT_EQ(make<RegExp>(c.pattern)->split(c.subject, c.limit), c.expected);
  }
}

// Where PCRE2 and ECMAScript differ, the ECMAScript meaning holds.
TEST(RegExpTest, EcmaScriptMeaningOfEscapesAndAnchors) {
  const struct {
    std::string pattern, flags, subject;
    bool matches;
  } cases[] = {
      {R"(^\s$)", "", "\xC2\xA0", true},      // no-break space is white space
      {R"(^\s$)", "", "\xE3\x80\x80", true},  // ideographic space
      {R"(^\S$)", "", "\xE3\x80\x80", false},
      {R"(^[\s]$)", "", "\xEF\xBB\xBF", true},  // byte-order mark, in a class
      {R"(^\v$)", "", "\x0b", true},
      {R"(^\v$)", "", "\n", false},                  // \v is only the vertical tab
      {R"([\f\n\r\v])", "", "\xC2\x85", false},      // not next line
      {R"([\f\n\r\v])", "", "\xE2\x80\xA8", false},  // nor line separator
      {"^.$", "", "\r", false},
      {"^.$", "", "\xE2\x80\xA8", false},
      {"^.$", "s", "\n", true},
      {"^[^]$", "", "\n", true},
      {"[]", "", "anything", false},
      {"a$", "", "a\n", false},  // $ is the very end
      {"a$", "m", "a\nb", true},
      {"^b", "m", "a\rb", true},
      {R"(\u0041\x42)", "", "AB", true},
      {R"(\ud83d\ude00)", "", "\xF0\x9F\x98\x80", true},  // a surrogate pair is one character
      {R"(\cJ)", "", "\n", true},
      {R"(\a\e\/)", "", "ae/", true},         // identity escapes
      {R"(^\d\w$)", "", "\xD9\xA1x", false},  // digits and word characters are ASCII
      {R"(\bx)", "", "\xC3\xA9x", true},
      {"\xC3\xA9", "i", "\xC3\x89", true},  // case folding beyond ASCII
      {R"((a)?\1b)", "", "b", true},        // an unset group matches empty
      {R"((\w)\1)", "", "hello", true},
      {R"([[:alpha:]])", "", ":]", true},  // no POSIX classes
      {R"(\10)", "", "\x08", true},        // no group 10: octal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("/" + c.pattern + "/" + c.flags + " on " + c.subject);
    EXPECT_EQ(make<RegExp>(c.pattern, c.flags)->test(c.subject), c.matches);
  }
}

TEST(RegExpTest, BadPatternsAndFlagsThrowSyntaxError) {
  for (const auto& [pattern, flags] : std::vector<std::pair<std::string, std::string>>{
           {"(", ""}, {"a)", ""}, {"[a", ""}, {"*", ""}, {"a", "q"}, {"a", "gg"}, {"\\", ""}}) {
    SCOPED_TRACE("/" + pattern + "/" + flags);
    EXPECT_THROW(make<RegExp>(pattern, flags), SyntaxError);
  }
  auto re = make<RegExp>("a.c", "gim");
  EXPECT_EQ(re->toString(), "/a.c/gim");
  EXPECT_TRUE(re->global() && re->ignoreCase() && re->multiline());
  EXPECT_FALSE(re->dotall());
}

TEST(RegExpTest, LoneSurrogatesAndStrayBytesSurvive) {
  const std::string s =
      "x\xED\xA0\x80"
      "a\xFF"
      "a";  // x, a lone surrogate, a, a stray byte, a
  EXPECT_EQ(make<RegExp>("a", "g")->replace(s, "b"),
            "x\xED\xA0\x80"
            "b\xFF"
            "b");
  EXPECT_EQ(make<RegExp>("a")->split(s), (Strings{"x\xED\xA0\x80", "\xFF", ""}));
  EXPECT_EQ(make<RegExp>("a")->search(s), 2);
}

// A backtracking pattern that fails at every position of a long subject: each position alone
// stays modest, but one operation has one budget over all of them and ends with its error.
TEST(RegExpTest, OneOperationHasOneStepBudgetOverAllPositions) {
  const std::string subject(20000, 'a');
  auto global = make<RegExp>("a*a*[bc]", "g");
  try {
    global->replace(subject, "x");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(e.message().find("failed: the operation "), std::string::npos) << e.message();
    // Steps or time, whichever runs out first on this machine: the error names its limit.
    EXPECT_NE(e.message().find("(kMaxRegExp"), std::string::npos) << e.message();
  }
  EXPECT_THROW(global->match(subject), Error);
  EXPECT_THROW(make<RegExp>("a*a*[bc]")->split(subject), Error);
  // The budget is per operation: the same expression goes on working afterwards.
  EXPECT_EQ(global->replace("aac-ac-d", "x"), "x-x-d");
  EXPECT_EQ(make<RegExp>("\\w+", "g")->match(std::string(200000, 'w') + " w").size(), 2u);
}

}  // namespace
}  // namespace host
