// Typed vectors: conversion of stored values, range errors, splice and search; XML lists
// written and shortened by index.
#include <gtest/gtest.h>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Vector.h"
#include "host/core/XML.h"

namespace host {
namespace {

TEST(Vector, NumericVectorsConvertWhatTheyStore) {
  // The list type is spelled out because a template such as make cannot deduce a braced list.
  // Values are converted as they are stored: 1.9 is cut to 1 and "7" is parsed.
  auto ints = make<Vector>(Vector::ElementType::Int, std::initializer_list<Value>{1.9, "7", -2});
  EXPECT_EQ(ints->toString(), "1,7,-2");
  auto uints = make<Vector>(Vector::ElementType::Uint, std::initializer_list<Value>{-1});
  EXPECT_EQ(uints->at(0), Value(4294967295u));
  auto numbers = make<Vector>(Vector::ElementType::Number, std::initializer_list<Value>{"2.5"});
  EXPECT_EQ(numbers->at(0), Value(2.5));
  auto strings =
      make<Vector>(Vector::ElementType::Object, std::initializer_list<Value>{"a"}, "String");
  // The class name shows * for an object vector; its element type is kept separately as a name.
  EXPECT_EQ(strings->classInfo().qualifiedName(), "Vector.<*>");
  EXPECT_EQ(ints->classInfo().qualifiedName(), "Vector.<int>");
  EXPECT_EQ(strings->elementTypeName(), "String");
}

TEST(Vector, IndicesOutsideRaiseRangeErrors) {
  auto v = make<Vector>(Vector::ElementType::Int, std::initializer_list<Value>{1, 2});
  EXPECT_THROW(v->at(2), RangeError);
  // Writing beyond the length would leave a gap and is refused.
  EXPECT_THROW(v->setAt(3, 1), RangeError);
  v->setAt(2, 3);  // at the length: appended
  EXPECT_EQ(v->length(), 3u);
  // Removes one element at index 1 and puts two in its place: 1,2,3 becomes 1,9,8,3.
  Ref<Vector> removed = v->splice(1, 1, std::initializer_list<Value>{9, 8});
  EXPECT_EQ(removed->toString(), "2");
  EXPECT_EQ(v->toString(), "1,9,8,3");
  EXPECT_EQ(v->indexOf(8), 2);
  EXPECT_EQ(v->indexOf(4), -1);
  v->setLength(1);
  EXPECT_EQ(v->toString(), "1");
}

TEST(XMLList, NodesAreStoredAndRemovedByIndex) {
  Ref<XMLList> list = XML::parse("<a><i>1</i><i>2</i></a>")->child("i");
  Ref<XML> extra = XML::parse("<i>3</i>");
  // Unlike Vector, a list takes an index beyond its length: 5 lands at index 2, without a gap.
  list->setAt(5, extra);  // past the end: appended
  EXPECT_EQ(list->length(), 3u);
  EXPECT_EQ(list->at(2), extra);
  list->removeAt(0);
  // An index outside the list is ignored, so two nodes remain.
  list->removeAt(9);
  EXPECT_EQ(list->length(), 2u);
  EXPECT_EQ(list->at(1), extra);
}

}  // namespace
}  // namespace host
