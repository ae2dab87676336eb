/*
 * Writes values into a ByteArray and reads them back, checking that types, key order, shared
 * references and cycles survive the trip. Gauge and Counter are small classes whose property
 * tables show what the writer takes from an object that is not a list, map or buffer. Other tests
 * pass handmade bytes to readObject, which ties them to the byte format itself. Lists that hold
 * themselves are emptied by hand at the end of a test, since reference counts alone would not free
 * them.
 */
#include "host/utils/ObjectEncoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"
#include "host/utils/ByteArray.h"

namespace host::utils {
namespace {

// Writing leaves the position after the data, so it goes back to 0 before the read. The position
// check then proves that the reader took exactly the bytes the writer made. It is an EXPECT, so
// the value is returned even when the check fails.
Value roundTrip(const Value& v) {
  auto bytes = make<ByteArray>();
  bytes->writeObject(v);
  bytes->setPosition(0);
  Value back = bytes->readObject();
  EXPECT_EQ(bytes->position(), bytes->length());
  return back;
}

TEST(ObjectEncodingTest, ScalarsKeepTheirTypes) {
  const Value cases[] = {Value(),
                         Value(nullptr),
                         Value(true),
                         Value(false),
                         Value(0),
                         Value(-7),
                         Value(INT32_MIN),
                         Value(0u),
                         Value(4000000000u),
                         Value(0.5),
                         Value(-1e300),
                         Value(3.0),
                         Value(""),
                         Value("héllo, 世界"),
                         Value(std::string(300, 'x'))};
  for (const Value& v : cases) {
    const Value back = roundTrip(v);
    // The type is compared on its own, so an int 0 that came back as a uint 0 fails here even if
    // strictEquals accepts the pair.
    EXPECT_EQ(back.type(), v.type()) << v.toString();
    EXPECT_TRUE(strictEquals(back, v)) << v.toString();
  }
  // NaN equals nothing, itself included, and -0.0 equals 0.0, so neither can be judged by the
  // equality check in the loop.
  EXPECT_TRUE(std::isnan(roundTrip(Value(NAN)).toNumber()));
  EXPECT_TRUE(std::signbit(roundTrip(Value(-0.0)).toNumber()));
}

TEST(ObjectEncodingTest, ListsMapsAndBuffersKeepOrderSharingAndCycles) {
  auto shared = make<PlainObject>();
  shared->set("z", 1);
  shared->set("a", "two");
  auto buffer = make<ByteArray>(std::vector<uint8_t>{1, 2, 3});
  // Moved off 0 so that the position check below shows that a buffer's position is not carried
  // over: it reads back as 0, not 2.
  buffer->setPosition(2);
  auto list = Array::of({Value(shared), Value(shared), Value(buffer)});
  list->push(Value(list));  // a list that holds itself

  auto back = roundTrip(Value(list)).as<Array>();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->length(), 4u);
  auto map = back->at(0).as<PlainObject>();
  ASSERT_TRUE(map);
  // Insertion order, which here differs from sorted order.
  EXPECT_EQ(map->keys(), (std::vector<std::string>{"z", "a"}));
  EXPECT_EQ(map->get("z").type(), ValueType::Int);
  // Both entries must be one object again, not two equal copies, so the pointers are compared.
  EXPECT_EQ(back->at(1).objectPointer(), map.get());
  auto bytes = back->at(2).as<ByteArray>();
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes->bytes().begin(), bytes->bytes().end()),
            (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(bytes->position(), 0u);
  EXPECT_EQ(back->at(3).objectPointer(), back.get());
  list->items().clear();  // break the cycles for the leak checker
  back->items().clear();
}

// An object of a sealed class with one read-write and one read-only property.
class Gauge : public Object {
 public:
  static const ClassInfo& staticClassInfo() {
    static const ClassInfo info("test::Gauge", &Object::staticClassInfo(), ClassKind::Sealed,
                                [](PropertyTable& t) {
                                  t.add("level", &Gauge::level, &Gauge::setLevel);
                                  // No setter makes this property read-only, which is why the test
                                  // below finds "level" as the only key.
                                  t.add("label", &Gauge::label);
                                });
    return info;
  }
  const ClassInfo& classInfo() const override { return staticClassInfo(); }
  int32_t level() const { return mLevel; }
  void setLevel(int32_t v) { mLevel = v; }
  std::string label() const { return "gauge"; }

 private:
  int32_t mLevel = 4;
};

// The Gauge comes back as a PlainObject, so its class is lost. The function keeps its place in the
// list as undefined, so later indexes would not shift.
TEST(ObjectEncodingTest, OtherObjectsBecomeMapsOfTheirWritablePropertiesAndFunctionsUndefined) {
  auto list = Array::of({Value(make<Gauge>()), Value(Function([] {}))});
  auto back = roundTrip(Value(list)).as<Array>();
  auto gauge = back->at(0).as<PlainObject>();
  ASSERT_TRUE(gauge);
  EXPECT_EQ(gauge->keys(), std::vector<std::string>{"level"});
  EXPECT_TRUE(strictEquals(gauge->get("level"), Value(4)));
  EXPECT_TRUE(back->at(1).isUndefined());
}

// An object whose one property reads as a new map on every read.
class Counter : public Object {
 public:
  explicit Counter(int32_t n) : mN(n) {}
  static const ClassInfo& staticClassInfo() {
    static const ClassInfo info(
        "test::Counter", &Object::staticClassInfo(), ClassKind::Sealed, [](PropertyTable& t) {
          // The setter does nothing, but having one makes the property writable, and the writer
          // takes only writable properties, as the Gauge test shows.
          t.add(Property{"view", PropertyType::Object,
                         [](const Object& o) {
                           // The returned Value holds the only reference to this map, so it dies
                           // as soon as the reader of the property lets go of it.
                           auto view = make<PlainObject>();
                           view->set("n", static_cast<const Counter&>(o).mN);
                           return Value(view);
                         },
                         [](Object&, const Value&) {}});
        });
    return info;
  }
  const ClassInfo& classInfo() const override { return staticClassInfo(); }

 private:
  int32_t mN;
};

// Each view is a temporary, so a later one may be allocated at the address of one already freed. A
// writer that knew objects by address without keeping them alive could then write the second view
// as a reference to the first, and n would read 1 instead of 2. Four objects in a row give that a
// chance to show.
TEST(ObjectEncodingTest, MapsThatGettersMakeWhileWritingStayApart) {
  auto list = make<Array>();
  for (int32_t n = 1; n <= 4; ++n) list->push(Value(make<Counter>(n)));
  auto back = roundTrip(Value(list)).as<Array>();
  ASSERT_EQ(back->length(), 4u);
  for (int32_t n = 1; n <= 4; ++n) {
    auto view = back->at(n - 1).as<PlainObject>()->get("view").as<PlainObject>();
    ASSERT_TRUE(view) << n;
    EXPECT_TRUE(strictEquals(view->get("n"), Value(n))) << n;
  }
}

// Returns the outermost of `depth` lists, each holding the next; the innermost is empty. The loop
// starts at 1 because `outer` is already the first level, so nested(3) adds two lists.
Ref<Array> nested(int depth) {
  auto outer = make<Array>();
  auto list = outer;
  for (int i = 1; i < depth; ++i) {
    auto inner = make<Array>();
    list->push(Value(inner));
    list = inner;
  }
  return outer;
}

// The limit is inclusive: kMaxDepth lists pass and one more throws. The output vector belongs to
// the caller, and a failed write must leave no partial bytes in it.
TEST(ObjectEncodingTest, NestingIsBounded) {
  EXPECT_NO_THROW(roundTrip(Value(nested(ObjectEncoding::kMaxDepth))));
  std::vector<uint8_t> out;
  try {
    ObjectEncoding::write(Value(nested(ObjectEncoding::kMaxDepth + 1)), out);
    FAIL() << "too deep a value was written";
  } catch (const Error& e) {
    EXPECT_EQ(e.errorID(), runtime_errors::kObjectDataId);
    EXPECT_NE(e.message().find("deeper than 256"), std::string::npos);
  }
  EXPECT_TRUE(out.empty());
}

TEST(ObjectEncodingTest, AKeyGivenTwiceKeepsItsLastValue) {
  // {k: L, k: 1} and {k: L, k: 1, j: L}, L a list holding itself (object 1): the replaced list is
  // freed when nothing else reaches it (the sanitizer run's leak checker sees it otherwise), and
  // left whole when a later reference does.
  const std::vector<uint8_t> dropped = {0x09, 2,   1,    'k', 0x08, 1, 0x0B, 1,
                                        1,    'k', 0x04, 0,   0,    0, 1};
  Value map = make<ByteArray>(dropped)->readObject();
  EXPECT_EQ(map.as<PlainObject>()->keys(), std::vector<std::string>{"k"});
  EXPECT_EQ(map.as<PlainObject>()->get("k").toInt32(), 1);

  std::vector<uint8_t> kept = dropped;
  // The entry count goes from 2 to 3 to cover the "j" entry appended next.
  kept[1] = 3;
  // This refers to object 1, the list that the second "k" has already replaced, so the reader must
  // still have it at this point.
  kept.insert(kept.end(), {1, 'j', 0x0B, 1});
  map = make<ByteArray>(kept)->readObject();
  const Ref<Array> list = map.as<PlainObject>()->get("j").as<Array>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->length(), 1u);
  EXPECT_EQ(list->items()[0].objectPointer(), list.get());
  list->items().clear();  // break the cycle for the leak checker
}

struct BadBytes {
  const char* name;
  std::vector<uint8_t> bytes;
  int id;  // the error's id
};

TEST(ObjectEncodingTest, BadBytesGiveEndOfFileOrAClearError) {
  std::vector<uint8_t> tooDeep;
  // The loop runs kMaxDepth + 1 times, one list header each, so the value is just one level over
  // the limit: 257 lists for a limit of 256.
  for (int i = 0; i <= ObjectEncoding::kMaxDepth; ++i) tooDeep.insert(tooDeep.end(), {0x08, 1});
  tooDeep.push_back(0x00);
  // Two kinds of failure are told apart: bytes that stop before the value is complete, and bytes
  // that can't be a value however many follow.
  const int eof = runtime_errors::kEndOfFileId;
  const int bad = runtime_errors::kObjectDataId;
  const std::vector<BadBytes> cases = {
      {"nothing", {}, eof},
      {"short int", {0x04, 0, 0}, eof},
      {"short number", {0x06, 0, 0, 0, 0}, eof},
      {"text longer than the bytes", {0x07, 5, 'a', 'b'}, eof},
      {"list longer than the bytes", {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}, eof},
      {"map missing its value", {0x09, 1, 1, 'k'}, eof},
      {"unknown tag", {0x42}, bad},
      {"reference to nothing read yet", {0x08, 1, 0x0B, 1}, bad},
      {"count of six bytes", {0x07, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, bad},
      {"too deep", tooDeep, bad},
      // A fault after a list or map that holds itself: what was read is freed (the leak checker
      // of the sanitizer run sees the cycle otherwise).
      {"list holding itself, then an unknown tag", {0x08, 2, 0x0B, 0, 0x42}, bad},
      {"map holding itself, cut short", {0x09, 2, 1, 'a', 0x0B, 0, 1, 'b'}, eof},
  };
  for (const BadBytes& c : cases) {
    auto bytes = make<ByteArray>(c.bytes);
    try {
      bytes->readObject();
      // ADD_FAILURE does not return, unlike FAIL, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.errorID(), c.id) << c.name << ": " << e.message();
    }
    // A failed read puts the position back where it began, even after several nested values were
    // read.
    EXPECT_EQ(bytes->position(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace host::utils
