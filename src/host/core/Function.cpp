/*
 * Invokes a shared callable with a list of Values and fits argument lists to its declared length.
 * The call overloads end in the span form, which rejects an empty Function before invoking.
 * callPadded first cuts or fills the list, then goes through call.
 */
#include "host/core/Function.h"

#include <algorithm>
#include <vector>

namespace host {

namespace detail {

void checkArgumentCount(size_t expected, size_t got) {
  if (expected != got) throw runtime_errors::argumentCount(expected, got);
}

}  // namespace detail

int Function::length() const noexcept { return impl_ ? std::max(0, impl_->declaredLength()) : 0; }

bool Function::acceptsAnyCount() const noexcept { return impl_ && impl_->declaredLength() < 0; }

Value Function::call(std::span<const Value> args) const {
  if (!impl_) throw runtime_errors::notAFunction();
  // The impl stays alive for the call even if the callee drops this Function.
  std::shared_ptr<const detail::FunctionImpl> keep = impl_;
  return keep->invoke(args);
}

Value Function::call(std::initializer_list<Value> args) const {
  return call(std::span<const Value>(args.begin(), args.size()));
}

Value Function::call() const { return call(std::span<const Value>()); }

Value Function::callPadded(std::span<const Value> args) const {
  if (!impl_) throw runtime_errors::notAFunction();
  // Tested before length(), which reports 0 for a callee taking any count and would drop every
  // argument.
  if (acceptsAnyCount()) return call(args);
  const size_t n = static_cast<size_t>(length());
  if (args.size() == n) return call(args);
  std::vector<Value> fitted(args.begin(),
                            args.begin() + static_cast<std::ptrdiff_t>(std::min(n, args.size())));
  // Missing arguments become null, not undefined. For a length of 3, two arguments gain one null,
  // while five are cut to the first three above.
  fitted.resize(n, Value(nullptr));
  return call(std::span<const Value>(fitted));
}

Value Function::callPadded(std::initializer_list<Value> args) const {
  return callPadded(std::span<const Value>(args.begin(), args.size()));
}

bool operator==(const Function& a, const Function& b) noexcept {
  // Also covers two empty Functions. Distinct impls can still be equal through sameAs.
  if (a.impl_ == b.impl_) return true;
  return a.impl_ && b.impl_ && a.impl_->sameAs(*b.impl_);
}

size_t Function::hash() const noexcept { return impl_ ? impl_->identityHash() : 0; }

Value ValueConvert<Function>::toValue(const Function& f) { return Value(f); }

Function ValueConvert<Function>::fromValue(const Value& v) {
  if (v.isFunction()) return v.toFunction();
  // null and undefined become an empty Function, which throws notAFunction when called.
  if (v.isNullish()) return Function();
  throw runtime_errors::typeConversion(v.className(), "Function");
}

}  // namespace host
