// The typed vector: a dense list whose elements all have one type. Vectors of int, uint and
// Number convert what is stored into them; a vector of any other element type ("objects")
// holds Values as given. Reading or writing past the end raises RangeError (writing at the
// length appends); a fixed vector cannot change its length.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Value.h"

namespace host {

class Vector : public Object {
 public:
  enum class ElementType : uint8_t { Int, Uint, Number, Object };

  // `elementTypeName` names an object element type ("String", "engine.display::Sprite"); the
  // numeric kinds name themselves.
  explicit Vector(ElementType type, std::string elementTypeName = {});
  Vector(ElementType type, std::initializer_list<Value> items, std::string elementTypeName = {});

  // "Vector.<int>", "Vector.<uint>", "Vector.<Number>" and "Vector.<*>" for objects.
  static const ClassInfo& intClassInfo();
  static const ClassInfo& uintClassInfo();
  static const ClassInfo& numberClassInfo();
  static const ClassInfo& objectClassInfo();
  const ClassInfo& classInfo() const override;

  ElementType elementType() const noexcept { return type_; }
  // "int", "uint", "Number" or the object element type's name.
  const std::string& elementTypeName() const noexcept { return elementTypeName_; }
  // The value as an element of this vector (numbers converted).
  Value coerce(const Value& v) const;

  uint32_t length() const noexcept { return static_cast<uint32_t>(items_.size()); }
  // Shortens, or grows with the element type's default (0, or null for objects).
  void setLength(uint32_t n);
  // RangeError past the end.
  Value at(uint32_t index) const;
  // RangeError past the length; at the length it appends.
  void setAt(uint32_t index, const Value& v);
  uint32_t push(const Value& v);
  // Removes deleteCount elements from start (negative counts from the end; both clamped),
  // inserts the items there (converted), returns the removed ones as a vector of this type.
  Ref<Vector> splice(double start, double deleteCount, std::span<const Value> items = {});
  // First index of an element strictly equal to v (numbers: equal), from fromIndex on; -1.
  int32_t indexOf(const Value& v, double fromIndex = 0) const;
  std::string toString() const override;

  const std::vector<Value>& items() const noexcept { return items_; }

 private:
  ElementType type_;
  std::string elementTypeName_;
  std::vector<Value> items_;
};

}  // namespace host
