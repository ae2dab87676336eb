/*
 * Checks JSON in both directions: text parsed into PlainObject, Array and simple values, and
 * values written back as text, compact or indented. Round trips join the two. The rest covers
 * toJSON hooks, cycles, the depth limit and the errors for malformed text.
 */
#include "host/core/JSON.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/core/Array.h"
#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "host/core/SyntaxError.h"

namespace host {
namespace {

TEST(JSONTest, ParseKeepsKeyOrderAndValueKinds) {
  // The text starts with a UTF-8 byte order mark, which the parser skips.
  const Value v = JSON::parse(
      "\xEF\xBB\xBF{\"z\": 1, \"a\": [true, null, -2.5e3, \"x\\u00e9\\ud83d\\ude00\\n\"], "
      "\"m\": {}, \"big\": 4294967296, \"z\": 2}");
  auto o = v.as<PlainObject>();
  ASSERT_TRUE(o);
  EXPECT_EQ(o->keys(), (std::vector<std::string>{"z", "a", "m", "big"}));
  EXPECT_EQ(o->get("z").type(), ValueType::Int);
  EXPECT_EQ(o->get("z").toInt32(), 2);  // a repeated key: the last value, the first place
  auto a = o->get("a").as<Array>();
  ASSERT_TRUE(a);
  ASSERT_EQ(a->length(), 4u);
  EXPECT_TRUE(a->at(0).toBoolean());
  EXPECT_TRUE(a->at(1).isNull());
  EXPECT_EQ(a->at(2).toNumber(), -2500);
  EXPECT_EQ(a->at(3).toString(), "x\xC3\xA9\xF0\x9F\x98\x80\n");
  EXPECT_EQ(o->get("m").as<PlainObject>()->size(), 0u);
  // 4294967296 is 2 to the power of 32 and does not fit a 32-bit integer, so it is read as a
  // floating-point number.
  EXPECT_EQ(o->get("big").toNumber(), 4294967296.0);
  EXPECT_TRUE(o->get("missing").isUndefined());
  EXPECT_EQ(JSON::parse("\"top\"").toString(), "top");
}

TEST(JSONTest, TextRoundTripsThroughValues) {
  const std::string texts[] = {
      R"({"b":1,"a":[1,2.5,"s",null,true,false,{"y":{},"x":[]}],"c":"q\"\\\u0001\n"})",
      R"([])",
      R"("\u00e9\ud83d\ude00")",  // written back as the characters
      R"(-0.000001)",
  };
  const std::string expected[] = {texts[0], texts[1], "\"\xC3\xA9\xF0\x9F\x98\x80\"", "-0.000001"};
  for (size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(JSON::stringify(JSON::parse(texts[i])), expected[i]);
  }
}

TEST(JSONTest, StringifyFollowsECMAScriptRules) {
  auto o = make<PlainObject>();
  o->set("n", Value(NAN));
  o->set("u", Value());
  o->set("f", Value(Function([] {})));
  auto list = Array::of({Value(), Value(INFINITY), Value(1e21), Value(1e-7)});
  o->set("list", Value(list));
  o->set("s", Value("tab\tq\""));
  // Undefined values and functions are left out of a map but become null in a list, where leaving
  // them out would shift the later elements. NaN and infinity have no JSON form and become null
  // too.
  EXPECT_EQ(JSON::stringify(Value(o)),
            R"({"n":null,"list":[null,null,1e+21,1e-7],"s":"tab\tq\""})");
  EXPECT_EQ(JSON::stringify(Value(o), "  "),
            "{\n  \"n\": null,\n  \"list\": [\n    null,\n    null,\n    1e+21,\n    1e-7\n  ],\n"
            "  \"s\": \"tab\\tq\\\"\"\n}");
  // An undefined value at the top level gives empty text, not "null".
  EXPECT_EQ(JSON::stringify(Value()), "");
  EXPECT_EQ(JSON::stringify(Value(make<PlainObject>()), "  "), "{}");
}

TEST(JSONTest, StringifyCallsToJSONHooksWithTheKey) {
  auto mold = make<PlainObject>();
  mold->set("secret", Value(1));
  // The hook gets the key under which the object is stored, or its list index as text, and its
  // result is written instead of the object. That is why "secret" never appears.
  mold->set("toJSON", Value(Function([](std::string key) {
              auto out = make<PlainObject>();
              out->set("key", Value(key));
              return Value(out);
            })));
  auto root = make<PlainObject>();
  root->set("m", Value(mold));
  root->set("l", Value(Array::of({Value(mold)})));
  EXPECT_EQ(JSON::stringify(Value(root)), R"({"m":{"key":"m"},"l":[{"key":"0"}]})");
}

TEST(JSONTest, CyclesAreATypeError) {
  auto a = make<Array>();
  auto o = make<PlainObject>();
  o->set("a", Value(a));
  a->push(Value(o));
  EXPECT_THROW(JSON::stringify(Value(o)), TypeError);
  a->setLength(0);  // break the cycle so both are freed
  // The same object twice in one list is not a cycle. Only an object found inside itself is
  // refused.
  auto shared = make<PlainObject>();
  EXPECT_EQ(JSON::stringify(Value(Array::of({Value(shared), Value(shared)}))), "[{},{}]");
  auto chain = make<Array>();
  // Wrapping the first array MAX_DEPTH times gives MAX_DEPTH + 1 levels, one more than allowed.
  for (int i = 0; i < JSON::MAX_DEPTH; ++i) chain = Array::of({Value(chain)});
  EXPECT_THROW(JSON::stringify(Value(chain)), RangeError);
}

TEST(JSONTest, MalformedTextIsASyntaxErrorWithItsPlace) {
  const std::string deep(JSON::MAX_DEPTH + 1, '[');
  for (const std::string& text :
       {std::string(""), std::string("{"), std::string("[1,]"), std::string("{'a':1}"),
        std::string("tru"), std::string("1 2"), std::string("{\"a\" 1}"), std::string("\"\xFF\""),
        std::string("[\"\\u12\"]"), std::string("NaN"), deep}) {
    SCOPED_TRACE(text.substr(0, 20));
    try {
      JSON::parse(text);
      ADD_FAILURE() << "no error";
    } catch (const SyntaxError& e) {
      EXPECT_EQ(e.name(), "SyntaxError");
      EXPECT_EQ(e.message().rfind("JSON ", 0), 0u) << e.message();
    }
  }
  // Exactly MAX_DEPTH levels still parse.
  const std::string nested = std::string(JSON::MAX_DEPTH, '[') + std::string(JSON::MAX_DEPTH, ']');
  EXPECT_TRUE(JSON::parse(nested).as<Array>());
  try {
    JSON::parse("{\n  \"a\": tru }");
  } catch (const SyntaxError& e) {
    // The bad word follows one newline, so lines are counted from 1.
    EXPECT_NE(e.message().find("line 2"), std::string::npos) << e.message();
  }
}

}  // namespace
}  // namespace host
