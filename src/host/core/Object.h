// The base of every reference type, and its handles: Ref (strong, intrusive
// count, single-threaded), Weak (reads null once the object is gone) and
// make<T>(), the only way to create an Object.
//
// Ownership: an object lives while a Ref to it exists. The count is held at 1
// while the constructor runs, so a constructor may hand out Ref(this) or
// Weak(this); a constructor that can still throw hands out only Weak (a Weak
// made before the throw reads null afterwards and nothing leaks).
//
// Interfaces that are held by Ref derive `virtual public host::Object`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace host {

class ClassInfo;
class Value;
class Object;
template <class T>
class Ref;
template <class T>
class Weak;

namespace detail {
// Shared by an object and its Weak handles; freed with the last of them.
struct WeakControl {
  bool alive = true;
  uint32_t holders = 1;  // the object itself plus one per Weak
};
void releaseWeakControl(WeakControl* c) noexcept;
struct DynamicMembers;
// Throws the runtime's null-reference error (a TypeError).
[[noreturn]] void throwNullReference();
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The class of "Object" itself; every subclass that is named anywhere
  // (by properties, by name lookup, in messages) declares its own pair.
  static const ClassInfo& staticClassInfo();
  virtual const ClassInfo& classInfo() const;

  // "[object Name]" by default.
  virtual std::string toString() const;

  // Properties by name. Declared properties go through the class's getters
  // and (virtual) setters with the declared type's conversion; a sealed class
  // throws ReferenceError for an unknown name, a dynamic class reads undefined
  // and adds a member on write. Writing a property without a setter throws
  // the read-only ReferenceError.
  Value getProperty(std::string_view name) const;
  void setProperty(std::string_view name, const Value& v);
  bool hasProperty(std::string_view name) const;
  // Removes a dynamic member; declared properties cannot be deleted.
  bool deleteProperty(std::string_view name);

  // internal:
  // Number of Refs; a pool reuses an object only when it alone holds it.
  uint32_t refCount() const noexcept { return refs_; }
  void retainRef() const noexcept { ++refs_; }
  void releaseRef() const noexcept;
  detail::WeakControl* weakControl() const;
  // Dynamic members, in insertion order (used by dynamic classes).
  const Value* findDynamic(std::string_view name) const;
  void setDynamic(std::string_view name, const Value& v);
  bool deleteDynamic(std::string_view name);
  std::vector<std::string> dynamicKeys() const;
  size_t dynamicCount() const noexcept;

 protected:
  Object() noexcept = default;

 private:
  static constexpr uint32_t kDestroying = 0x40000000u;
  mutable uint32_t refs_ = 1;
  mutable detail::WeakControl* weak_ = nullptr;
  detail::DynamicMembers* dynamic_ = nullptr;  // owned; made on the first dynamic member
};

// Strong handle. Copying retains, destruction releases; the last release
// deletes. Dereferencing a null Ref throws the null-reference error.
template <class T>
class Ref {
 public:
  using element_type = T;

  constexpr Ref() noexcept = default;
  constexpr Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) { retain(); }
  Ref(const Ref& o) noexcept : p_(o.p_) { retain(); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
  noexcept : p_(o.get()) { retain(); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& o)
  noexcept : p_(o.detach()) {}
  ~Ref() { release(); }

  Ref& operator=(const Ref& o) noexcept {
    Ref(o).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const {
    if (!p_) detail::throwNullReference();
    return p_;
  }
  T& operator*() const {
    if (!p_) detail::throwNullReference();
    return *p_;
  }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept { Ref().swap(*this); }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
    return a.objectOrNull() == b.objectOrNull();
  }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.p_ == b; }

  // internal:
  static Ref adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  T* detach() noexcept { return std::exchange(p_, nullptr); }
  const Object* objectOrNull() const noexcept { return p_; }

 private:
  void retain() const noexcept {
    if (p_) static_cast<const Object*>(p_)->retainRef();
  }
  void release() noexcept {
    if (p_) static_cast<const Object*>(std::exchange(p_, nullptr))->releaseRef();
  }
  T* p_ = nullptr;
};

// Weak handle: never keeps the object alive; get() and lock() give null once
// the object's last Ref is gone (already while its destructor runs).
template <class T>
class Weak {
 public:
  constexpr Weak() noexcept = default;
  constexpr Weak(std::nullptr_t) noexcept {}
  Weak(T* p) : p_(p), c_(p ? static_cast<const Object*>(p)->weakControl() : nullptr) {
    if (c_) ++c_->holders;
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Weak(const Ref<U>& r) : Weak(static_cast<T*>(r.get())) {}
  Weak(const Weak& o) noexcept : p_(o.p_), c_(o.c_) {
    if (c_) ++c_->holders;
  }
  Weak(Weak&& o) noexcept : p_(std::exchange(o.p_, nullptr)), c_(std::exchange(o.c_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Weak(const Weak<U>& o)
  noexcept : p_(o.rawPointer()), c_(o.control()) {
    if (c_) ++c_->holders;
  }
  ~Weak() { detail::releaseWeakControl(c_); }

  Weak& operator=(Weak o) noexcept {
    std::swap(p_, o.p_);
    std::swap(c_, o.c_);
    return *this;
  }

  T* get() const noexcept { return c_ && c_->alive ? p_ : nullptr; }
  Ref<T> lock() const noexcept { return Ref<T>(get()); }
  bool expired() const noexcept { return get() == nullptr; }
  void reset() noexcept { Weak().swap(*this); }
  void swap(Weak& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(c_, o.c_);
  }
  // Same object (also after it died).
  friend bool operator==(const Weak& a, const Weak& b) noexcept { return a.c_ == b.c_; }

  // internal:
  detail::WeakControl* control() const noexcept { return c_; }
  T* rawPointer() const noexcept { return p_; }

 private:
  T* p_ = nullptr;
  detail::WeakControl* c_ = nullptr;
};

// The only way to create an Object.
template <class T, class... A>
Ref<T> make(A&&... args) {
  static_assert(std::is_base_of_v<Object, T>, "host::make creates host::Object subclasses only");
  return Ref<T>::adopt(new T(std::forward<A>(args)...));
}

// Checked downcast: null when the object is not a T.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r) noexcept {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace host

template <class T>
struct std::hash<host::Ref<T>> {
  size_t operator()(const host::Ref<T>& r) const noexcept {
    return std::hash<const void*>()(r.objectOrNull());
  }
};
