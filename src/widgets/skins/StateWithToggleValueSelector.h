// Values by state and by whether the target is selected (an IToggle whose isSelected is true).
// Only null counts as missing; a selected target falls back to `defaultSelectedValue`, then
// `defaultValue`, never to the unselected value of its state.
#pragma once

#include <map>
#include <string>

#include "host/core/ClassInfo.h"
#include "host/core/Value.h"

namespace widgets::skins {

class StateWithToggleValueSelector : public host::Object {
 public:
  StateWithToggleValueSelector() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual void setValueForState(const host::Value& value, const std::string& state,
                                bool isSelected = false);
  virtual host::Value clearValueForState(const std::string& state, bool isSelected = false);
  virtual host::Value getValueForState(const std::string& state, bool isSelected = false) const;
  virtual host::Value updateValue(host::Object* target, const std::string& state,
                                  const host::Value& oldValue = nullptr);

  host::Value defaultValue = nullptr;
  host::Value defaultSelectedValue = nullptr;

 protected:
  std::map<std::string, host::Value> stateToValue;
  std::map<std::string, host::Value> stateToSelectedValue;
};

}  // namespace widgets::skins
