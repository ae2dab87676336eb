// Calls a listener function with as many values as it declares: one
// parameter gets the emitted value, two get the value and an absent second
// value (both values of a change), any other count gets nothing.
#pragma once

#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/core/Value.h"

namespace signals {

class RListener : public host::Object {
 public:
  // Throws the null-reference error for an empty function.
  static host::Ref<RListener> create(const host::Function& f);

  // The base class throws IllegalOperationError "abstract".
  virtual void onEmit(const host::Value& val);
  virtual void onChange(const host::Value& val1, const host::Value& val2);

  // internal:
  const host::Function& f() const { return mF; }

 protected:
  explicit RListener(host::Function f) : mF(std::move(f)) {}
  host::Function mF;
};

}  // namespace signals
