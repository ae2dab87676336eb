/*
 * Holds a list of Values whose element type is set at construction. What enters through the
 * constructor, setAt, push, splice or setLength passes through coerce first, so items already have
 * the right kind when read. Positions given as doubles, in splice and indexOf, are cut to the
 * valid range by spliceRange, while at and setAt throw.
 */
#include "host/core/Vector.h"

#include <algorithm>
#include <cmath>

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"

namespace host {

namespace {
std::string typeNameOf(Vector::ElementType type, std::string given) {
  switch (type) {
    case Vector::ElementType::Int:
      return "int";
    case Vector::ElementType::Uint:
      return "uint";
    case Vector::ElementType::Number:
      return "Number";
    case Vector::ElementType::Object:
      break;
  }
  return given.empty() ? "*" : given;
}

// Start and count clamped as splice does.
void spliceRange(double start, double count, size_t length, size_t& from, size_t& n) {
  const double len = static_cast<double>(length);
  double s = std::isnan(start) ? 0 : std::trunc(start);
  // A negative start counts back from the end: with length 5, start -2 and count 9, s is 3 and c
  // is cut to 2. Clamping comes before the casts because casting an out-of-range double to size_t
  // is undefined.
  s = s < 0 ? std::max(0.0, len + s) : std::min(s, len);
  double c = std::isnan(count) ? 0 : std::trunc(count);
  c = std::clamp(c, 0.0, len - s);
  from = static_cast<size_t>(s);
  n = static_cast<size_t>(c);
}
}  // namespace

Vector::Vector(ElementType type, std::string elementTypeName)
    : type_(type), elementTypeName_(typeNameOf(type, std::move(elementTypeName))) {}

Vector::Vector(ElementType type, std::initializer_list<Value> items, std::string elementTypeName)
    : Vector(type, std::move(elementTypeName)) {
  for (const Value& v : items) items_.push_back(coerce(v));
}

const ClassInfo& Vector::intClassInfo() {
  static const ClassInfo info("Vector.<int>", &Object::staticClassInfo());
  return info;
}
const ClassInfo& Vector::uintClassInfo() {
  static const ClassInfo info("Vector.<uint>", &Object::staticClassInfo());
  return info;
}
const ClassInfo& Vector::numberClassInfo() {
  static const ClassInfo info("Vector.<Number>", &Object::staticClassInfo());
  return info;
}
const ClassInfo& Vector::objectClassInfo() {
  static const ClassInfo info("Vector.<*>", &Object::staticClassInfo());
  return info;
}

const ClassInfo& Vector::classInfo() const {
  switch (type_) {
    case ElementType::Int:
      return intClassInfo();
    case ElementType::Uint:
      return uintClassInfo();
    case ElementType::Number:
      return numberClassInfo();
    case ElementType::Object:
      break;
  }
  return objectClassInfo();
}

Value Vector::coerce(const Value& v) const {
  switch (type_) {
    case ElementType::Int:
      return Value(v.toInt32());
    case ElementType::Uint:
      return Value(v.toUint32());
    case ElementType::Number:
      return Value(v.toNumber());
    case ElementType::Object:
      break;
  }
  return v.isUndefined() ? Value(nullptr) : v;
}

// New slots get the converted null: 0 for the number types, null for Object. A shorter n drops
// items from the end.
void Vector::setLength(uint32_t n) { items_.resize(n, coerce(Value(nullptr))); }

Value Vector::at(uint32_t index) const {
  if (index >= items_.size()) throw runtime_errors::indexOutOfRange(index, length());
  return items_[index];
}

void Vector::setAt(uint32_t index, const Value& v) {
  // An index equal to the length is allowed and appends, so a vector of length 3 takes index 3 but
  // throws for 4.
  if (index > items_.size()) throw runtime_errors::indexOutOfRange(index, length());
  if (index == items_.size())
    items_.push_back(coerce(v));
  else
    items_[index] = coerce(v);
}

uint32_t Vector::push(const Value& v) {
  items_.push_back(coerce(v));
  return length();
}

// Splicing [1, 2, 3, 4] at 1 with count 2 and item 9 returns [2, 3] and leaves [1, 9, 4]. The copy
// to removed must come before erase, and from is still a valid position after it.
Ref<Vector> Vector::splice(double start, double deleteCount, std::span<const Value> items) {
  size_t from = 0, n = 0;
  spliceRange(start, deleteCount, items_.size(), from, n);
  Ref<Vector> removed = make<Vector>(type_, elementTypeName_);
  removed->items_.assign(items_.begin() + static_cast<std::ptrdiff_t>(from),
                         items_.begin() + static_cast<std::ptrdiff_t>(from + n));
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from),
               items_.begin() + static_cast<std::ptrdiff_t>(from + n));
  std::vector<Value> inserted;
  for (const Value& v : items) inserted.push_back(coerce(v));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(from), inserted.begin(),
                inserted.end());
  return removed;
}

int32_t Vector::indexOf(const Value& v, double fromIndex) const {
  size_t from = 0, n = 0;
  spliceRange(fromIndex, 0, items_.size(), from, n);
  for (size_t i = from; i < items_.size(); ++i) {
    // v is not coerced, so the text "3" is not found in an int vector, while the Number 3.0
    // matches the int 3. NaN is never found.
    if (strictEquals(items_[i], v)) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string Vector::toString() const {
  std::string text;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) text += ",";
    // A null item leaves its place empty but keeps its comma: "a", null, "b" gives a,,b.
    if (!items_[i].isNullish()) text += items_[i].toString();
  }
  return text;
}

}  // namespace host
