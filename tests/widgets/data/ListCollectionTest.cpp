// The list collection over its six kinds of list: events and their order, data, the errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/core/Vector.h"
#include "host/core/XML.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/data/ListCollection.h"
#include "widgets/data/ListCollectionDataDescriptors.h"

namespace widgets::data {
namespace {

using host::Ref;
using host::Value;
using Events = std::vector<std::string>;

// Records "type" or "type:data" for every event of the collection.
Events* listen(ListCollection& c, Events& events) {
  for (const char* type :
       {"change", "reset", "addItem", "removeItem", "replaceItem", "updateItem"}) {
    c.addEventListener(
        type, host::Function([&events](engine::events::Event* e) {
          events.push_back(e->type() + (e->data().isNumber() ? ":" + e->data().toString() : ""));
        }));
  }
  return &events;
}

// The list's items as text, read through the collection.
std::string items(const ListCollection& c) {
  std::string text;
  for (int32_t i = 0; i < c.length(); ++i) text += (i ? "," : "") + c.getItemAt(i).toString();
  return text;
}

struct Kind {
  const char* name;
  std::function<Value()> make;  // a list holding 1, 2, 3
  const host::ClassInfo& descriptor;
};

std::vector<Kind> kinds() {
  using host::Vector;
  return {
      {"array",
       [] {
         return Value(host::Array::of({1, 2, 3}));
       },
       ArrayListCollectionDataDescriptor::staticClassInfo()},
      {"vector of objects",
       [] {
         return Value(host::make<Vector>(Vector::ElementType::Object,
                                         std::initializer_list<Value>{"1", "2", "3"}, "String"));
       },
       VectorListCollectionDataDescriptor::staticClassInfo()},
      {"vector of int",
       [] {
         return Value(
             host::make<Vector>(Vector::ElementType::Int, std::initializer_list<Value>{1, 2, 3}));
       },
       VectorIntListCollectionDataDescriptor::staticClassInfo()},
      {"vector of uint",
       [] {
         return Value(
             host::make<Vector>(Vector::ElementType::Uint, std::initializer_list<Value>{1, 2, 3}));
       },
       VectorUintListCollectionDataDescriptor::staticClassInfo()},
      {"vector of Number",
       [] {
         return Value(host::make<Vector>(Vector::ElementType::Number,
                                         std::initializer_list<Value>{1, 2, 3}));
       },
       VectorNumberListCollectionDataDescriptor::staticClassInfo()},
      {"XML list",
       [] { return Value(host::XML::parse("<a><i>1</i><i>2</i><i>3</i></a>")->child("i")); },
       XMLListListCollectionDataDescriptor::staticClassInfo()},
  };
}

TEST(ListCollection, EveryKindOfListGetsItsDescriptorAndTheSameEvents) {
  for (const Kind& kind : kinds()) {
    auto c = host::make<ListCollection>(kind.make());
    EXPECT_EQ(&c->dataDescriptor()->classInfo(), &kind.descriptor) << kind.name;
    EXPECT_EQ(items(*c), "1,2,3") << kind.name;
    Events events;
    listen(*c, events);
    const Value moved = c->removeItemAt(0);
    c->addItemAt(moved, 2);
    c->setItemAt(c->getItemAt(0), 1);
    c->updateItemAt(1);
    EXPECT_EQ(items(*c), "2,2,1") << kind.name;
    EXPECT_EQ(c->getItemIndex(moved), 2) << kind.name;
    c->removeAll();
    EXPECT_EQ(c->length(), 0) << kind.name;
    EXPECT_EQ(events, (Events{"change", "removeItem:0", "change", "addItem:2", "change",
                              "replaceItem:1", "updateItem:1", "change", "reset"}))
        << kind.name;
  }
}

TEST(ListCollection, ConstructionAndDataChanges) {
  auto c = host::make<ListCollection>();
  EXPECT_EQ(&c->dataDescriptor()->classInfo(),
            &ArrayListCollectionDataDescriptor::staticClassInfo());
  EXPECT_EQ(c->length(), 0);
  Events events;
  listen(*c, events);
  c->setData(c->data());
  EXPECT_TRUE(events.empty());
  IListCollectionDataDescriptor* descriptor = c->dataDescriptor();
  c->setData(Value(host::Array::of({"a", "b"})));
  EXPECT_EQ(c->dataDescriptor(), descriptor);  // the same kind keeps its descriptor
  EXPECT_EQ(events, (Events{"reset", "change"}));
  events.clear();
  Value wrapped = c->data();
  c->setData(nullptr);
  EXPECT_EQ(c->data(), wrapped);  // kept, emptied
  EXPECT_EQ(c->length(), 0);
  EXPECT_EQ(events, (Events{"change", "reset"}));
  events.clear();
  c->setData(nullptr);
  EXPECT_TRUE(events.empty());
  c->setData(Value(host::make<host::Vector>(host::Vector::ElementType::Int)));
  EXPECT_EQ(events, (Events{"reset", "change", "reset", "change"}));
}

TEST(ListCollection, AddAllOfItselfCopiesWhatItHeld) {
  auto c = host::make<ListCollection>(Value(host::Array::of({1, 2})));
  c->addAll(*c);
  EXPECT_EQ(items(*c), "1,2,1,2");
  Events events;
  listen(*c, events);
  c->removeItem("absent");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(c->contains(2));
  c->unshift(0);
  EXPECT_EQ(c->shift(), Value(0));
  EXPECT_EQ(c->pop(), Value(2));
  EXPECT_EQ(items(*c), "1,2,1");
}

TEST(ListCollection, IndicesOutsideTheListFailWithoutEvents) {
  auto c = host::make<ListCollection>(Value(host::Array::of({1})));
  Events events;
  listen(*c, events);
  c->pop();
  events.clear();
  EXPECT_THROW(c->pop(), host::RangeError);  // empty: nothing removed, nothing reported
  EXPECT_THROW(c->setItemAt(5, 3), host::RangeError);
  EXPECT_TRUE(c->getItemAt(7).isNull());
  EXPECT_TRUE(events.empty());
  c->addItemAt(9, 10);  // past the end: appended
  EXPECT_EQ(items(*c), "9");
}

TEST(ListCollection, WrongKindsAndMissingDescriptorsAreRefused) {
  auto c = host::make<ListCollection>();
  c->setData(Value(host::make<host::PlainObject>()));  // stored, no descriptor for it
  EXPECT_EQ(&c->dataDescriptor()->classInfo(),
            &ArrayListCollectionDataDescriptor::staticClassInfo());
  try {
    c->length();
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(), "Expected Array. Received Object instead.");
  }
  auto ints = host::make<VectorIntListCollectionDataDescriptor>();
  try {
    ints->getLength(Value(host::Array::of({})));
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(), "Expected Vector.<int>. Received Array instead.");
  }
  c->setDataDescriptor(nullptr);
  EXPECT_THROW(c->length(), host::errors::IllegalOperationError);
}

TEST(ListCollection, NumericVectorsConvertWhatIsStored) {
  auto c =
      host::make<ListCollection>(Value(host::make<host::Vector>(host::Vector::ElementType::Int)));
  c->addItem(2.7);
  c->addItem("x");
  c->setItemAt("not a number", 0);
  EXPECT_EQ(items(*c), "0,0");
  EXPECT_EQ(c->getItemIndex("x"), 0);
}

}  // namespace
}  // namespace widgets::data
