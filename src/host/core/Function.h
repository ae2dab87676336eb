// A callable with identity, as listener lists and callbacks need it.
//
//   Function(obj, &Button::onTouch)          bound member, holds obj weakly;
//                                            equal to any other made from the
//                                            same object and member; skipped
//                                            (returns undefined) once obj died
//   Function::strong(obj, &Button::onTouch)  the same, holding obj strongly
//   Function([w = Weak(this)](Event* e) {})  lambda: fresh identity, copies equal
//
// Parameters may be typed (double, int, uint32_t, bool, std::string,
// Object subclasses by pointer or Ref, Function, or types with a
// ValueConvert) or Values; length() is the declared count. A single
// std::span<const Value> parameter takes any number of arguments (length 0).
// call() converts each Value to its parameter (TypeError on a mismatch) and
// requires exactly length() arguments; callPadded() first pads with null or
// drops extras to the declared count, for the callers that do that.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "host/core/Object.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"
#include "host/core/ValueConvert.h"

namespace host {

namespace detail {

class FunctionImpl {
 public:
  explicit FunctionImpl(int length) : length_(length) {}
  virtual ~FunctionImpl() = default;
  virtual Value invoke(std::span<const Value> args) const = 0;
  // Identity beyond sharing the same impl (bound members).
  virtual bool sameAs(const FunctionImpl& other) const noexcept { return this == &other; }
  virtual size_t identityHash() const noexcept { return std::hash<const void*>()(this); }
  virtual bool expired() const noexcept { return false; }
  // Declared parameter count; -1 for a rest parameter (any count).
  int declaredLength() const noexcept { return length_; }

 private:
  int length_;
};

template <class S>
struct Signature;
template <class R, class... P>
struct Signature<R(P...)> {
  using Result = R;
  static constexpr bool kRest =
      sizeof...(P) == 1 && (std::is_same_v<std::remove_cvref_t<P>, std::span<const Value>> && ...);
  static constexpr int kLength = kRest ? -1 : static_cast<int>(sizeof...(P));
};

template <class M>
struct MemberTraits;
template <class C, class R, class... P>
struct MemberTraits<R (C::*)(P...)> {
  using Class = C;
  using Plain = R(P...);
};
template <class C, class R, class... P>
struct MemberTraits<R (C::*)(P...) const> {
  using Class = C;
  using Plain = R(P...);
};
template <class C, class R, class... P>
struct MemberTraits<R (C::*)(P...) noexcept> {
  using Class = C;
  using Plain = R(P...);
};
template <class C, class R, class... P>
struct MemberTraits<R (C::*)(P...) const noexcept> {
  using Class = C;
  using Plain = R(P...);
};

void checkArgumentCount(size_t expected, size_t got);

template <class P>
decltype(auto) convertArg(const Value& v) {
  return ValueConvert<std::remove_cvref_t<P>>::fromValue(v);
}

template <class R>
Value convertResult(R&& r) {
  return Value(ValueConvert<std::remove_cvref_t<R>>::toValue(std::forward<R>(r)));
}

// Calls f with args converted to the parameters of the plain signature S.
template <class S>
struct Invoker;
template <class R, class... P>
struct Invoker<R(P...)> {
  template <class F>
  static Value run(F&& f, std::span<const Value> args) {
    if constexpr (Signature<R(P...)>::kRest) {
      return finish([&] { return f(args); });
    } else {
      checkArgumentCount(sizeof...(P), args.size());
      return expand(std::forward<F>(f), args, std::index_sequence_for<P...>());
    }
  }

 private:
  template <class F, size_t... I>
  static Value expand(F&& f, std::span<const Value> args, std::index_sequence<I...>) {
    return finish([&] { return f(convertArg<P>(args[I])...); });
  }
  template <class G>
  static Value finish(G&& g) {
    if constexpr (std::is_void_v<R>) {
      g();
      return Value();
    } else {
      return convertResult<R>(g());
    }
  }
};

template <class M>
class BoundMember final : public FunctionImpl {
 public:
  using C = typename MemberTraits<M>::Class;
  using Plain = typename MemberTraits<M>::Plain;

  BoundMember(C* obj, M member, bool strong)
      : FunctionImpl(Signature<Plain>::kLength), weak_(obj), member_(member) {
    if (strong) strong_ = Ref<C>(obj);
  }
  Value invoke(std::span<const Value> args) const override {
    Ref<C> self = strong_ ? strong_ : weak_.lock();
    if (!self) return Value();
    C* p = self.get();
    return Invoker<Plain>::run(
        [&](auto&&... a) -> decltype(auto) {
          return (p->*member_)(std::forward<decltype(a)>(a)...);
        },
        args);
  }
  bool sameAs(const FunctionImpl& other) const noexcept override {
    if (this == &other) return true;
    auto* o = dynamic_cast<const BoundMember*>(&other);
    return o && o->weak_.control() == weak_.control() && o->member_ == member_;
  }
  size_t identityHash() const noexcept override {
    return std::hash<const void*>()(weak_.control());
  }
  bool expired() const noexcept override { return !strong_ && weak_.expired(); }

 private:
  Weak<C> weak_;
  Ref<C> strong_;
  M member_;
};

template <class F>
struct CallableTraits {};
template <class F>
requires requires { &F::operator(); }
struct CallableTraits<F> {
  using Plain = typename MemberTraits<decltype(&F::operator())>::Plain;
};
template <class R, class... P>
struct CallableTraits<R (*)(P...)> {
  using Plain = R(P...);
};
template <class R, class... P>
struct CallableTraits<R (*)(P...) noexcept> {
  using Plain = R(P...);
};

template <class F>
class Closure final : public FunctionImpl {
 public:
  using Plain = typename CallableTraits<F>::Plain;
  explicit Closure(F f) : FunctionImpl(Signature<Plain>::kLength), f_(std::move(f)) {}
  Value invoke(std::span<const Value> args) const override { return Invoker<Plain>::run(f_, args); }

 private:
  mutable F f_;
};

}  // namespace detail

class Function {
 public:
  Function() noexcept = default;
  Function(std::nullptr_t) noexcept {}

  // Bound member, holding the object weakly.
  template <class C, class M>
  requires std::is_member_function_pointer_v<M> Function(C* obj, M member)
      : impl_(bind(obj, member, false)) {}
  template <class C, class M>
  requires std::is_member_function_pointer_v<M> Function(const Ref<C>& obj, M member)
      : impl_(bind(obj.get(), member, false)) {}

  // Bound member, holding the object strongly.
  template <class C, class M>
  requires std::is_member_function_pointer_v<M>
  static Function strong(C* obj, M member) { return Function(bind(obj, member, true)); }
  template <class C, class M>
  requires std::is_member_function_pointer_v<M>
  static Function strong(const Ref<C>& obj, M member) {
    return Function(bind(obj.get(), member, true));
  }

  // Lambda, functor or function pointer with a fixed signature.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Function> &&
           !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
           requires { typename detail::CallableTraits<std::decay_t<F>>::Plain; }) Function(F&& f)
      : impl_(std::make_shared<detail::Closure<std::decay_t<F>>>(std::forward<F>(f))) {}

  // Declared parameter count (0 for a rest parameter and for an empty Function).
  int length() const noexcept;
  bool acceptsAnyCount() const noexcept;

  // Exactly length() arguments (any number for a rest parameter); throws
  // ArgumentError on another count, TypeError on a mismatched argument, the
  // null-reference error on an empty Function. A bound member whose object
  // died is skipped and gives undefined.
  Value call(std::span<const Value> args) const;
  Value call(std::initializer_list<Value> args) const;
  Value call() const;
  // Pads with null or drops extra arguments to the declared count first.
  Value callPadded(std::span<const Value> args) const;
  Value callPadded(std::initializer_list<Value> args) const;

  template <class... A>
  Value operator()(A&&... a) const {
    if constexpr (sizeof...(A) == 0) {
      return call();
    } else {
      const Value args[] = {Value(std::forward<A>(a))...};
      return call(std::span<const Value>(args));
    }
  }

  explicit operator bool() const noexcept { return impl_ != nullptr; }
  // True for a weakly bound member whose object is gone.
  bool expired() const noexcept { return impl_ && impl_->expired(); }
  friend bool operator==(const Function& a, const Function& b) noexcept;
  size_t hash() const noexcept;

  // internal:
  explicit Function(std::shared_ptr<const detail::FunctionImpl> impl) noexcept
      : impl_(std::move(impl)) {}
  const std::shared_ptr<const detail::FunctionImpl>& impl() const noexcept { return impl_; }

 private:
  template <class C, class M>
  static std::shared_ptr<const detail::FunctionImpl> bind(C* obj, M member, bool strong) {
    using Owner = typename detail::MemberTraits<M>::Class;
    static_assert(std::is_base_of_v<Object, Owner>,
                  "bind a member of a host::Object subclass (interfaces derive virtual Object)");
    if (!obj) throw runtime_errors::nullReference();
    return std::make_shared<detail::BoundMember<M>>(static_cast<Owner*>(obj), member, strong);
  }

  std::shared_ptr<const detail::FunctionImpl> impl_;
};

}  // namespace host

template <>
struct std::hash<host::Function> {
  size_t operator()(const host::Function& f) const noexcept { return f.hash(); }
};
