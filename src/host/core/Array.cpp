/*
 * Edits and queries a vector of Values using script-style positions. splice, slice and indexOf
 * take positions as doubles and send them through clampIndex, so a negative, fractional, NaN or
 * oversized position becomes an offset from 0 to the length before it is used. Reading where there
 * is no item gives a default Value, while setAt past the end grows the list.
 */
#include "host/core/Array.h"

#include <algorithm>
#include <cmath>

#include "host/core/ClassInfo.h"

namespace host {

namespace {

// A relative index (negative from the end) clamped to 0..length.
size_t clampIndex(double relative, size_t length) {
  double len = static_cast<double>(length);
  // NaN counts as 0 and fractions are cut toward zero. With length 5, -2 becomes 3, -9 becomes 0
  // and 4294967295 becomes 5.
  double i = std::isnan(relative) ? 0 : std::trunc(relative);
  if (i < 0) i = std::max(0.0, len + i);
  // Clamped while still a double, since converting an out-of-range double to size_t is undefined.
  return static_cast<size_t>(std::min(i, len));
}

}  // namespace

const ClassInfo& Array::staticClassInfo() {
  static const ClassInfo info(
      "Array", &Object::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) { t.add("length", &Array::length, &Array::setLength); },
      &makeInstance<Array>);
  return info;
}

const ClassInfo& Array::classInfo() const { return staticClassInfo(); }

Ref<Array> Array::of(std::initializer_list<Value> items) {
  return make<Array>(std::vector<Value>(items));
}

void Array::setLength(uint32_t n) { items_.resize(n); }

Value Array::at(uint32_t index) const { return index < items_.size() ? items_[index] : Value(); }

void Array::setAt(uint32_t index, Value v) {
  // Widened before adding 1, because index 4294967295 would otherwise wrap to a size of 0.
  if (index >= items_.size()) items_.resize(static_cast<size_t>(index) + 1);
  items_[index] = std::move(v);
}

uint32_t Array::push(Value v) {
  items_.push_back(std::move(v));
  return length();
}

uint32_t Array::push(std::span<const Value> values) {
  items_.insert(items_.end(), values.begin(), values.end());
  return length();
}

Value Array::pop() {
  if (items_.empty()) return Value();
  Value v = std::move(items_.back());
  items_.pop_back();
  return v;
}

Value Array::shift() {
  if (items_.empty()) return Value();
  Value v = std::move(items_.front());
  items_.erase(items_.begin());
  return v;
}

uint32_t Array::unshift(Value v) {
  items_.insert(items_.begin(), std::move(v));
  return length();
}

Ref<Array> Array::splice(double start, double deleteCount, std::span<const Value> items) {
  size_t from = clampIndex(start, items_.size());
  double count = std::isnan(deleteCount) ? 0 : std::trunc(deleteCount);
  // from never exceeds the size, so the subtraction cannot wrap. With 5 items, start -2 and
  // deleteCount 9 give from 3 and remove 2.
  size_t remove =
      static_cast<size_t>(std::clamp(count, 0.0, static_cast<double>(items_.size() - from)));
  auto first = items_.begin() + static_cast<std::ptrdiff_t>(from);
  auto last = first + static_cast<std::ptrdiff_t>(remove);
  Ref<Array> removed = make<Array>(
      std::vector<Value>(std::make_move_iterator(first), std::make_move_iterator(last)));
  // erase invalidates first, so its result is taken as the insertion point.
  first = items_.erase(first, last);
  items_.insert(first, items.begin(), items.end());
  return removed;
}

Ref<Array> Array::splice(double start) { return splice(start, static_cast<double>(items_.size())); }

Ref<Array> Array::slice(double start, double end) const {
  size_t from = clampIndex(start, items_.size());
  size_t to = clampIndex(end, items_.size());
  // Crossed bounds, as in slice(3, 1), give an empty array.
  if (to < from) to = from;
  return make<Array>(std::vector<Value>(items_.begin() + static_cast<std::ptrdiff_t>(from),
                                        items_.begin() + static_cast<std::ptrdiff_t>(to)));
}

int32_t Array::indexOf(const Value& v, double fromIndex) const {
  for (size_t i = clampIndex(fromIndex, items_.size()); i < items_.size(); ++i) {
    if (strictEquals(items_[i], v)) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string Array::join(std::string_view sep) const {
  std::string out;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) out += sep;
    // A nullish item still keeps its separator: "a", null, "b" joins to "a,,b".
    if (!items_[i].isNullish()) out += items_[i].toString();
  }
  return out;
}

}  // namespace host
