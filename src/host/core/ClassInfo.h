// What the runtime knows of a class: qualified name ("engine.display::Sprite"),
// short name, base, dynamic flag, an optional factory (for instantiation by
// class) and the table of properties reachable by name.
//
// Each class declares its info once, in its source file, as a function-local
// static (built on first use: no static-initialisation order problems):
//
//   // header, in the class:
//   static const host::ClassInfo& staticClassInfo();
//   const host::ClassInfo& classInfo() const override;
//
//   // source:
//   const host::ClassInfo& Sprite::staticClassInfo() {
//     static const host::ClassInfo info("engine.display::Sprite",
//         &DisplayObjectContainer::staticClassInfo(), host::ClassKind::Sealed,
//         [](host::PropertyTable& t) {
//           t.add("x", &Sprite::x, &Sprite::setX);   // read-write
//           t.add("numChildren", &Sprite::numChildren);  // read-only
//         });
//     return info;
//   }
//   const host::ClassInfo& Sprite::classInfo() const { return staticClassInfo(); }
//
// The property table itself is filled on its first lookup. Tables inherit: a
// name is looked up in the class, then its bases. Setters are called through
// the member pointer, so virtual setters dispatch to subclass overrides. The
// declared type of a property comes from its getter's return type and decides
// how a written Value is converted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/core/Value.h"
#include "host/core/ValueConvert.h"

namespace host {

enum class ClassKind : uint8_t { Sealed, Dynamic };

// Declared type of a property: Number, int, uint, Boolean, String, Function,
// an object type, or untyped.
enum class PropertyType : uint8_t { Any, Number, Int, Uint, Boolean, String, Function, Object };

struct Property {
  std::string name;
  PropertyType type = PropertyType::Any;
  std::function<Value(const Object&)> get;
  std::function<void(Object&, const Value&)> set;  // empty: read-only
  // The same setter taking a Number as it is, for a setter declared with a Number parameter
  // (empty otherwise): what tweens call on every frame, with no value boxed and converted.
  std::function<void(Object&, double)> setNumber = {};
  bool readOnly() const noexcept { return !set; }
};

namespace detail {
template <class T>
constexpr PropertyType propertyTypeOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>)
    return PropertyType::Boolean;
  else if constexpr (std::is_same_v<U, int32_t>)
    return PropertyType::Int;
  else if constexpr (std::is_same_v<U, uint32_t>)
    return PropertyType::Uint;
  else if constexpr (std::is_floating_point_v<U>)
    return PropertyType::Number;
  else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>)
    return PropertyType::String;
  else if constexpr (std::is_same_v<U, Function>)
    return PropertyType::Function;
  else if constexpr (std::is_same_v<U, Value>)
    return PropertyType::Any;
  else
    return PropertyType::Object;
}

// The object as the class that declared the property (always true: a table is
// only consulted for objects of its class or subclasses).
template <class C>
C& asDeclaring(Object& o) {
  if constexpr (requires(Object * p) { static_cast<C*>(p); }) {
    return static_cast<C&>(o);
  } else {
    return dynamic_cast<C&>(o);
  }
}
template <class C>
const C& asDeclaring(const Object& o) {
  return asDeclaring<C>(const_cast<Object&>(o));
}
}  // namespace detail

class PropertyTable {
 public:
  // Read-only property.
  template <class C, class R>
  PropertyTable& add(std::string_view name, R (C::*getter)() const) {
    return add(Property{std::string(name), detail::propertyTypeOf<R>(), makeGetter(getter), {}});
  }
  // Read-write property; the setter may return anything (ignored).
  template <class C, class R, class D, class S, class SR>
  PropertyTable& add(std::string_view name, R (C::*getter)() const, SR (D::*setter)(S)) {
    static_assert(std::is_base_of_v<D, C> || std::is_base_of_v<C, D>);
    using Declared = std::remove_cvref_t<S>;
    std::function<void(Object&, const Value&)> set = [setter](Object& o, const Value& v) {
      (detail::asDeclaring<D>(o).*setter)(ValueConvert<Declared>::fromValue(v));
    };
    std::function<void(Object&, double)> setNumber;
    if constexpr (std::is_same_v<Declared, double>) {
      setNumber = [setter](Object& o, double v) { (detail::asDeclaring<D>(o).*setter)(v); };
    }
    return add(Property{std::string(name), detail::propertyTypeOf<R>(), makeGetter(getter),
                        std::move(set), std::move(setNumber)});
  }
  // Type-erased form.
  PropertyTable& add(Property p);

  const Property* find(std::string_view name) const noexcept;
  const std::vector<Property>& properties() const noexcept { return props_; }

 private:
  template <class C, class R>
  static std::function<Value(const Object&)> makeGetter(R (C::*getter)() const) {
    return [getter](const Object& o) -> Value {
      return Value(
          ValueConvert<std::remove_cvref_t<R>>::toValue((detail::asDeclaring<C>(o).*getter)()));
    };
  }
  std::vector<Property> props_;
};

class ClassInfo {
 public:
  using PropertyBuilder = void (*)(PropertyTable&);
  using Factory = Ref<Object> (*)();

  ClassInfo(std::string_view qualifiedName, const ClassInfo* base,
            ClassKind kind = ClassKind::Sealed, PropertyBuilder properties = nullptr,
            Factory factory = nullptr);
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;
  ~ClassInfo();

  // "engine.display::Sprite"; top-level classes have no package ("Object").
  const std::string& qualifiedName() const noexcept { return qualifiedName_; }
  // "Sprite".
  std::string_view name() const noexcept;
  const ClassInfo* base() const noexcept { return base_; }
  bool isDynamic() const noexcept { return kind_ == ClassKind::Dynamic; }
  // This class or one derived from other.
  bool isSubclassOf(const ClassInfo& other) const noexcept;

  // Looks the name up in this class's table, then in its bases'.
  const Property* findProperty(std::string_view name) const;
  // This class's own properties, in declaration order.
  const std::vector<Property>& ownProperties() const;

  bool canInstantiate() const noexcept { return factory_ != nullptr; }
  // A new instance; ArgumentError when the class cannot be instantiated by name.
  Ref<Object> newInstance() const;

 private:
  const PropertyTable& table() const;

  std::string qualifiedName_;
  const ClassInfo* base_;
  ClassKind kind_;
  PropertyBuilder builder_;
  Factory factory_;
  mutable std::unique_ptr<PropertyTable> table_;
};

// A factory for ClassInfo: make<T>() as a Ref<Object>.
template <class T>
Ref<Object> makeInstance() {
  return make<T>();
}

}  // namespace host
