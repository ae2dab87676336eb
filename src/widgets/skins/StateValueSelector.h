// Values by state (any key; buttons use their state names). A value that is falsy (null,
// false, 0, NaN, "") counts as missing and gives `defaultValue`.
#pragma once

#include <map>
#include <string>

#include "host/core/ClassInfo.h"
#include "host/core/Value.h"

namespace widgets::skins {

class StateValueSelector : public host::Object {
 public:
  StateValueSelector() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual void setValueForState(const host::Value& value, const std::string& state);
  // The value that was stored, or null.
  virtual host::Value clearValueForState(const std::string& state);
  // The stored value (null when none); no fallback.
  virtual host::Value getValueForState(const std::string& state) const;
  virtual host::Value updateValue(host::Object* target, const std::string& state,
                                  const host::Value& oldValue = nullptr);

  host::Value defaultValue = nullptr;

 protected:
  std::map<std::string, host::Value> stateToValue;
};

}  // namespace widgets::skins
