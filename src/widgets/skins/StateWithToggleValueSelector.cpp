/*
 * Keeps two separate maps by state, one for selected and one for unselected targets, and picks the
 * value to show. The setter, the clearer and the getter choose their map by the isSelected
 * argument, while updateValue asks the target itself. A value set for one selection is therefore
 * not seen for the other.
 */
#include "widgets/skins/StateWithToggleValueSelector.h"

#include "widgets/core/IToggle.h"

namespace widgets::skins {

using host::Value;

const host::ClassInfo& StateWithToggleValueSelector::staticClassInfo() {
  static const host::ClassInfo info("widgets.skins::StateWithToggleValueSelector",
                                    &host::Object::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<StateWithToggleValueSelector>);
  return info;
}
const host::ClassInfo& StateWithToggleValueSelector::classInfo() const { return staticClassInfo(); }

void StateWithToggleValueSelector::setValueForState(const Value& value, const std::string& state,
                                                    bool isSelected) {
  (isSelected ? stateToSelectedValue : stateToValue)[state] = value;
}

Value StateWithToggleValueSelector::clearValueForState(const std::string& state, bool isSelected) {
  auto& map = isSelected ? stateToSelectedValue : stateToValue;
  auto it = map.find(state);
  if (it == map.end()) return nullptr;
  Value value = it->second;
  map.erase(it);
  return value;
}

Value StateWithToggleValueSelector::getValueForState(const std::string& state,
                                                     bool isSelected) const {
  const auto& map = isSelected ? stateToSelectedValue : stateToValue;
  auto it = map.find(state);
  return it == map.end() ? Value(nullptr) : it->second;
}

Value StateWithToggleValueSelector::updateValue(host::Object* target, const std::string& state,
                                                const Value&) {
  // A null target, or one that is not an IToggle, gives null here and counts as unselected.
  auto* toggle = dynamic_cast<core::IToggle*>(target);
  const bool isSelected = toggle && toggle->isSelected();
  Value value;
  if (isSelected) {
    value = getValueForState(state, true);
    // Only null falls through, so a stored 0 or false is a real value and is kept.
    if (value.isNullish()) value = defaultSelectedValue;
  } else {
    value = getValueForState(state, false);
  }
  // Shared by both branches: a selected target gets here with null when defaultSelectedValue is
  // null too.
  if (value.isNullish()) value = defaultValue;
  return value;
}

}  // namespace widgets::skins
