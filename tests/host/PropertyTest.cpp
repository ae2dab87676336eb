// Properties by name: inheritance, read-only, sealed versus dynamic, virtual
// setters, declared-type conversion; the class registry.
#include <gtest/gtest.h>

#include <string>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/ClassRegistry.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"

namespace {

using host::make;
using host::Ref;
using host::Value;

// A sealed class with one property for each declared type the tests convert to, plus a read-only
// one. Its table pairs names with getters and setters, and name-based access goes through these.
class Shape : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }

  double x() const { return x_; }
  // Virtual, so the table's pointer to Shape::setX reaches an override in a subclass without the
  // subclass listing "x" again.
  virtual void setX(double v) { x_ = v; }
  int count() const { return count_; }
  void setCount(int v) { count_ = v; }
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  std::string name() const { return name_; }
  void setName(const std::string& v) { name_ = v; }
  uint32_t color() const { return color_; }
  void setColor(uint32_t v) { color_ = v; }
  double area() const { return 12.5; }

 private:
  double x_ = 0;
  int count_ = 0;
  bool visible_ = true;
  std::string name_;
  uint32_t color_ = 0;
};

const host::ClassInfo& Shape::staticClassInfo() {
  // A function-local static is built on the first call and returned by every later one, so a class
  // has one ClassInfo and tests can compare addresses.
  static const host::ClassInfo info(
      "test.shapes::Shape", &host::Object::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("x", &Shape::x, &Shape::setX);
        t.add("count", &Shape::count, &Shape::setCount);
        t.add("visible", &Shape::visible, &Shape::setVisible);
        t.add("name", &Shape::name, &Shape::setName);
        t.add("color", &Shape::color, &Shape::setColor);
        // Registered without a setter, so writing it throws a ReferenceError.
        t.add("area", &Shape::area);
      },
      &host::makeInstance<Shape>);
  return info;
}

// Overrides the setter and adds a property of its own; no factory.
class Square : public Shape {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
  // The factor makes the override visible: writing 2 must read back as 20.
  void setX(double v) override { Shape::setX(v * 10); }
  double side() const { return side_; }
  void setSide(double v) { side_ = v; }

 private:
  double side_ = 1;
};

const host::ClassInfo& Square::staticClassInfo() {
  // No factory is passed, so newInstance throws an ArgumentError for this class, while
  // make<Square>() still works.
  static const host::ClassInfo info(
      "test.shapes::Square", &Shape::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) { t.add("side", &Square::side, &Square::setSide); });
  return info;
}

// A dynamic subclass.
class Bag : public Shape {
 public:
  static const host::ClassInfo& staticClassInfo() {
    // Adds no table of its own: the declared properties come from Shape, and Dynamic lets other
    // names be added at run time.
    static const host::ClassInfo info("test.shapes::Bag", &Shape::staticClassInfo(),
                                      host::ClassKind::Dynamic);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

TEST(Properties, InheritedTableAndVirtualSetter) {
  Ref<Square> sq = make<Square>();
  // Writes go through the base type, so the properties must be found by the object's own class,
  // not by the type of the reference.
  host::Object& o = *sq;
  o.setProperty("side", 3);
  o.setProperty("x", 2);  // through Square::setX
  EXPECT_EQ(sq->side(), 3);
  EXPECT_EQ(sq->x(), 20);
  EXPECT_EQ(o.getProperty("x").toNumber(), 20);
  EXPECT_EQ(o.getProperty("area").toNumber(), 12.5);
  EXPECT_TRUE(o.hasProperty("count"));
  EXPECT_FALSE(o.hasProperty("radius"));
  // name() gives only the part after the "::".
  EXPECT_EQ(Square::staticClassInfo().name(), "Square");
  EXPECT_TRUE(Square::staticClassInfo().isSubclassOf(Shape::staticClassInfo()));
  EXPECT_FALSE(Shape::staticClassInfo().isSubclassOf(Square::staticClassInfo()));
}

// Each value is converted to the property's declared type before the setter sees it. 4294967297 is
// 2^32 + 1 and wraps to the int 1, an empty string is false, -1 wraps to the uint 0xFFFFFFFF, and
// "0x10" is read as hexadecimal 16. As a string, 1e21 is the first power of ten that ECMAScript
// writes with an exponent.
TEST(Properties, DeclaredTypeConvertsWrittenValues) {
  Ref<Shape> s = make<Shape>();
  s->setProperty("count", 4294967297.0);
  s->setProperty("visible", "");
  s->setProperty("name", 1e21);
  s->setProperty("color", -1);
  s->setProperty("x", "0x10");
  EXPECT_EQ(s->count(), 1);
  EXPECT_FALSE(s->visible());
  EXPECT_EQ(s->name(), "1e+21");
  EXPECT_EQ(s->color(), 0xFFFFFFFFu);
  EXPECT_EQ(s->x(), 16);
  // Reading gives the declared type, not the type written: color was set from an int and count
  // from a double.
  EXPECT_EQ(s->getProperty("color").type(), host::ValueType::Uint);
  EXPECT_EQ(s->getProperty("count").type(), host::ValueType::Int);
}

}  // namespace

namespace {

TEST(Properties, ReadOnlyAndUnknownNamesThrowReferenceError) {
  Ref<Shape> s = make<Shape>();
  try {
    s->setProperty("area", 1);
    FAIL() << "no error";
  } catch (const host::ReferenceError& e) {
    EXPECT_EQ(e.errorID(), host::runtime_errors::kReadOnlyPropertyId);
    EXPECT_EQ(e.message(), "Property area of test.shapes::Shape is read-only.");
  }
  try {
    // On a sealed class even reading an unknown name throws; the dynamic Bag below gives undefined
    // instead.
    s->getProperty("radius");
    FAIL() << "no error";
  } catch (const host::ReferenceError& e) {
    EXPECT_EQ(e.message(), "Property radius not found on test.shapes::Shape.");
  }
  EXPECT_THROW(s->setProperty("radius", 1), host::ReferenceError);
}

TEST(Properties, DynamicClassAddsMembers) {
  Ref<Bag> bag = make<Bag>();
  EXPECT_TRUE(bag->getProperty("extra").isUndefined());
  bag->setProperty("extra", "yes");
  bag->setProperty("x", 3);  // declared ones still go through the setter
  EXPECT_EQ(bag->getProperty("extra").toString(), "yes");
  EXPECT_TRUE(bag->hasProperty("extra"));
  EXPECT_EQ(bag->x(), 3);
  // Being dynamic does not let a new member hide a declared read-only property.
  EXPECT_THROW(bag->setProperty("area", 1), host::ReferenceError);
  EXPECT_TRUE(bag->deleteProperty("extra"));
  EXPECT_FALSE(bag->hasProperty("extra"));
}

TEST(Properties, PlainObjectKeepsInsertionOrder) {
  Ref<host::PlainObject> o = make<host::PlainObject>();
  o->set("b", 1);
  o->set("a", 2);
  o->setProperty("c", 3);
  // Setting a key again changes its value but keeps its place, so "b" stays first.
  o->set("b", 4);
  EXPECT_EQ(o->keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(o->get("b").toInt32(), 4);
  EXPECT_TRUE(o->remove("a"));
  EXPECT_EQ(o->keys(), (std::vector<std::string>{"b", "c"}));
  // Removing "a" moves "c" up a place, and it must still be found by name.
  EXPECT_EQ(o->get("c").toInt32(), 3);
  EXPECT_TRUE(o->get("a").isUndefined());
}

TEST(ClassRegistry, FindsClassesByQualifiedName) {
  const host::ClassInfo& shape = Shape::staticClassInfo();
  EXPECT_EQ(&host::getDefinitionByName("test.shapes::Shape"), &shape);
  // A dot is accepted in place of the "::" before the class name.
  EXPECT_EQ(&host::getDefinitionByName("test.shapes.Shape"), &shape);
  // An unknown name gives null from findDefinitionByName and a ReferenceError from
  // getDefinitionByName.
  EXPECT_EQ(host::findDefinitionByName("test.shapes::Nothing"), nullptr);
  EXPECT_THROW(host::getDefinitionByName("test.shapes::Nothing"), host::ReferenceError);

  Ref<host::Object> made = shape.newInstance();
  // The reference is a plain Object, so the name has to come from the virtual classInfo().
  EXPECT_EQ(host::getQualifiedClassName(*made), "test.shapes::Shape");
  EXPECT_EQ(host::getQualifiedClassName(Value(made)), "test.shapes::Shape");
  EXPECT_EQ(host::getQualifiedClassName(Value(1.5)), "Number");
  EXPECT_THROW(Square::staticClassInfo().newInstance(), host::ArgumentError);

  Ref<host::Object> plain = host::getDefinitionByName("Object").newInstance();
  // The class named "Object" creates a PlainObject, which still reports its name as "Object".
  EXPECT_TRUE(host::refCast<host::PlainObject>(plain));
  EXPECT_EQ(host::getQualifiedClassName(*plain), "Object");
  EXPECT_TRUE(host::refCast<host::Array>(host::getDefinitionByName("Array").newInstance()));
}

}  // namespace
