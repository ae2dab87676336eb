/*
 * Builds a toggle button fixed in toggle mode: the constructor turns the mode on through the base
 * class, and the overridden setter then refuses every later call.
 */
#include "widgets/controls/Check.h"

#include "host/errors/IllegalOperationError.h"

namespace widgets::controls {

host::Ref<skins::IStyleProvider> Check::globalStyleProvider;

// The qualified call is needed: the override in this class throws, even for true.
Check::Check() { ToggleButton::setIsToggle(true); }

const host::ClassInfo& Check::staticClassInfo() {
  static const host::ClassInfo info("widgets.controls::Check", &ToggleButton::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr, &host::makeInstance<Check>);
  return info;
}
const host::ClassInfo& Check::classInfo() const { return staticClassInfo(); }

void Check::resetForTests() { globalStyleProvider = nullptr; }

void Check::setIsToggle(bool) {
  throw host::errors::IllegalOperationError("CheckBox isToggle must always be true.");
}

}  // namespace widgets::controls
