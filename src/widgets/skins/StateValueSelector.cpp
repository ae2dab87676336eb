/*
 * Keeps one value per state key and picks the one to show, so that every read by state goes
 * through getValueForState and only updateValue applies the default.
 */
#include "widgets/skins/StateValueSelector.h"

namespace widgets::skins {

using host::Value;

const host::ClassInfo& StateValueSelector::staticClassInfo() {
  static const host::ClassInfo info("widgets.skins::StateValueSelector",
                                    &host::Object::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<StateValueSelector>);
  return info;
}
const host::ClassInfo& StateValueSelector::classInfo() const { return staticClassInfo(); }

void StateValueSelector::setValueForState(const Value& value, const std::string& state) {
  stateToValue[state] = value;
}

Value StateValueSelector::clearValueForState(const std::string& state) {
  auto it = stateToValue.find(state);
  if (it == stateToValue.end()) return nullptr;
  // Taken out before the erase, which destroys the map's element.
  Value value = it->second;
  stateToValue.erase(it);
  return value;
}

Value StateValueSelector::getValueForState(const std::string& state) const {
  auto it = stateToValue.find(state);
  return it == stateToValue.end() ? Value(nullptr) : it->second;
}

Value StateValueSelector::updateValue(host::Object*, const std::string& state, const Value&) {
  Value value = getValueForState(state);
  // Covers a missing key and a stored falsy value alike: with 0 stored and a default of 5,
  // updateValue gives 5 while getValueForState still gives 0.
  if (!value.toBoolean()) value = defaultValue;
  return value;
}

}  // namespace widgets::skins
