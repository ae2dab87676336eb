/*
 * Adds the selected side of a button: a selection flag, its flip on a press, and accessors for the
 * looks of a selected button. The skin, icon and label accessors keep no fields here. They pass a
 * state name or "default", with `true` for the selected variant, to inherited storage helpers, so
 * selected values sit beside the unselected ones under the same state names. The flag changes in
 * setIsSelected, which trigger also goes through, so a press and an assignment by program
 * invalidate and notify in the same way.
 */
#include "widgets/controls/ToggleButton.h"

#include "engine/events/Event.h"

namespace widgets::controls {

using engine::display::DisplayObject;
using host::Ref;
using host::Value;

// Null at start, in which case defaultStyleProvider uses the provider of Button.
host::Ref<skins::IStyleProvider> ToggleButton::globalStyleProvider;

const host::ClassInfo& ToggleButton::staticClassInfo() {
  // A local static, so the table is filled once, on the first call, and later calls return the
  // same object. Naming Button's info as the parent makes sure that one exists first.
  static const host::ClassInfo info(
      "widgets.controls::ToggleButton", &Button::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using T = ToggleButton;
        t.add("isToggle", &T::isToggle, &T::setIsToggle);
        t.add("isSelected", &T::isSelected, &T::setIsSelected);
        t.add("defaultSelectedSkin", &T::defaultSelectedSkin, &T::setDefaultSelectedSkin);
        t.add("selectedUpSkin", &T::selectedUpSkin, &T::setSelectedUpSkin);
        t.add("selectedDownSkin", &T::selectedDownSkin, &T::setSelectedDownSkin);
        t.add("selectedHoverSkin", &T::selectedHoverSkin, &T::setSelectedHoverSkin);
        t.add("selectedDisabledSkin", &T::selectedDisabledSkin, &T::setSelectedDisabledSkin);
        t.add("defaultSelectedLabelProperties", &T::defaultSelectedLabelProperties,
              &T::setDefaultSelectedLabelProperties);
        t.add("selectedUpLabelProperties", &T::selectedUpLabelProperties,
              &T::setSelectedUpLabelProperties);
        t.add("selectedDownLabelProperties", &T::selectedDownLabelProperties,
              &T::setSelectedDownLabelProperties);
        t.add("selectedHoverLabelProperties", &T::selectedHoverLabelProperties,
              &T::setSelectedHoverLabelProperties);
        t.add("selectedDisabledLabelProperties", &T::selectedDisabledLabelProperties,
              &T::setSelectedDisabledLabelProperties);
        t.add("defaultSelectedIcon", &T::defaultSelectedIcon, &T::setDefaultSelectedIcon);
        t.add("selectedUpIcon", &T::selectedUpIcon, &T::setSelectedUpIcon);
        t.add("selectedDownIcon", &T::selectedDownIcon, &T::setSelectedDownIcon);
        t.add("selectedHoverIcon", &T::selectedHoverIcon, &T::setSelectedHoverIcon);
        t.add("selectedDisabledIcon", &T::selectedDisabledIcon, &T::setSelectedDisabledIcon);
      },
      &host::makeInstance<ToggleButton>);
  return info;
}
const host::ClassInfo& ToggleButton::classInfo() const { return staticClassInfo(); }

// Drops the shared reference, so a provider set in one test does not carry over into the next.
void ToggleButton::resetForTests() { globalStyleProvider = nullptr; }

skins::IStyleProvider* ToggleButton::defaultStyleProvider() const {
  // The caller gets a borrowed pointer, which is null when neither class has a provider set.
  return globalStyleProvider ? globalStyleProvider.get() : Button::globalStyleProvider.get();
}

void ToggleButton::setIsSelected(bool value) {
  // An equal value ends here without an event. That also stops a loop when a "change" listener
  // writes the same value back.
  if (_isSelected == value) return;
  // Stored before the event goes out, so a listener that reads isSelected sees the new value.
  _isSelected = value;
  invalidate(INVALIDATION_FLAG_SELECTED);
  invalidate(INVALIDATION_FLAG_STATE);
  dispatchEventWith(engine::events::Event::CHANGE);
}

// The flag is read after the base call returns, so a "triggered" listener still sees the old
// selection. If that listener itself sets a false flag to true, the flip below starts from true
// and ends at false. With isToggle false a press leaves the selection alone.
void ToggleButton::trigger() {
  Button::trigger();
  if (_isToggle) setIsSelected(!_isSelected);
}

DisplayObject* ToggleButton::defaultSelectedSkin() const {
  // "default" takes the place of a state name here. The `true` keeps this value apart from the
  // default of the unselected button, which would otherwise share the key.
  return storedObject(skinSelector(), "default", true);
}
void ToggleButton::setDefaultSelectedSkin(const Ref<DisplayObject>& v) {
  storeObject(skinSelector(), "default", true, v);
}
DisplayObject* ToggleButton::selectedUpSkin() const {
  return storedObject(skinSelector(), STATE_UP, true);
}
void ToggleButton::setSelectedUpSkin(const Ref<DisplayObject>& v) {
  storeObject(skinSelector(), STATE_UP, true, v);
}
DisplayObject* ToggleButton::selectedDownSkin() const {
  return storedObject(skinSelector(), STATE_DOWN, true);
}
void ToggleButton::setSelectedDownSkin(const Ref<DisplayObject>& v) {
  storeObject(skinSelector(), STATE_DOWN, true, v);
}
DisplayObject* ToggleButton::selectedHoverSkin() const {
  return storedObject(skinSelector(), STATE_HOVER, true);
}
void ToggleButton::setSelectedHoverSkin(const Ref<DisplayObject>& v) {
  storeObject(skinSelector(), STATE_HOVER, true, v);
}
DisplayObject* ToggleButton::selectedDisabledSkin() const {
  return storedObject(skinSelector(), STATE_DISABLED, true);
}
void ToggleButton::setSelectedDisabledSkin(const Ref<DisplayObject>& v) {
  storeObject(skinSelector(), STATE_DISABLED, true, v);
}
DisplayObject* ToggleButton::defaultSelectedIcon() const {
  // Same keys as the skins but another selector, so an icon and a skin for one state do not
  // overwrite each other.
  return storedObject(iconSelector(), "default", true);
}
void ToggleButton::setDefaultSelectedIcon(const Ref<DisplayObject>& v) {
  storeObject(iconSelector(), "default", true, v);
}
DisplayObject* ToggleButton::selectedUpIcon() const {
  return storedObject(iconSelector(), STATE_UP, true);
}
void ToggleButton::setSelectedUpIcon(const Ref<DisplayObject>& v) {
  storeObject(iconSelector(), STATE_UP, true, v);
}
DisplayObject* ToggleButton::selectedDownIcon() const {
  return storedObject(iconSelector(), STATE_DOWN, true);
}
void ToggleButton::setSelectedDownIcon(const Ref<DisplayObject>& v) {
  storeObject(iconSelector(), STATE_DOWN, true, v);
}
DisplayObject* ToggleButton::selectedHoverIcon() const {
  return storedObject(iconSelector(), STATE_HOVER, true);
}
void ToggleButton::setSelectedHoverIcon(const Ref<DisplayObject>& v) {
  storeObject(iconSelector(), STATE_HOVER, true, v);
}
DisplayObject* ToggleButton::selectedDisabledIcon() const {
  return storedObject(iconSelector(), STATE_DISABLED, true);
}
void ToggleButton::setSelectedDisabledIcon(const Ref<DisplayObject>& v) {
  storeObject(iconSelector(), STATE_DISABLED, true, v);
}

core::PropertyProxy* ToggleButton::defaultSelectedLabelProperties() const {
  // Label properties take no selector. The state name and the selected flag alone pick the set,
  // and the caller gets a pointer to a proxy rather than a display object.
  return labelProperties("default", true);
}
void ToggleButton::setDefaultSelectedLabelProperties(const Value& v) {
  // Takes a loosely typed Value, unlike the skin and icon setters, and leaves its interpretation
  // to the inherited helper.
  setLabelProperties("default", true, v);
}
core::PropertyProxy* ToggleButton::selectedUpLabelProperties() const {
  return labelProperties(STATE_UP, true);
}
void ToggleButton::setSelectedUpLabelProperties(const Value& v) {
  setLabelProperties(STATE_UP, true, v);
}
core::PropertyProxy* ToggleButton::selectedDownLabelProperties() const {
  return labelProperties(STATE_DOWN, true);
}
void ToggleButton::setSelectedDownLabelProperties(const Value& v) {
  setLabelProperties(STATE_DOWN, true, v);
}
core::PropertyProxy* ToggleButton::selectedHoverLabelProperties() const {
  return labelProperties(STATE_HOVER, true);
}
void ToggleButton::setSelectedHoverLabelProperties(const Value& v) {
  setLabelProperties(STATE_HOVER, true, v);
}
core::PropertyProxy* ToggleButton::selectedDisabledLabelProperties() const {
  return labelProperties(STATE_DISABLED, true);
}
void ToggleButton::setSelectedDisabledLabelProperties(const Value& v) {
  setLabelProperties(STATE_DISABLED, true, v);
}

}  // namespace widgets::controls
