// A toggle button that is always a toggle: a check box, styled by its own class-wide style
// provider only.
#pragma once

#include "widgets/controls/ToggleButton.h"

namespace widgets::controls {

class Check : public ToggleButton {
 public:
  // The only style provider checks take by default (no fall-back to the toggle button's).
  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  Check();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Always throws IllegalOperationError "CheckBox isToggle must always be true.".
  void setIsToggle(bool value) override;

  // internal:
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
};

}  // namespace widgets::controls
