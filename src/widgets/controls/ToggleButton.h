// A button with a selected flag that each completed press flips (while isToggle is true),
// reported with "change" after "triggered". A selected button shows the selected value of its
// state, else the selected default, else the default: never the unselected value of a state.
#pragma once

#include "widgets/controls/Button.h"
#include "widgets/core/IToggle.h"

namespace widgets::controls {

class ToggleButton : public Button, public virtual core::IToggle {
 public:
  // Used before Button::globalStyleProvider when set.
  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  ToggleButton() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual bool isToggle() const { return _isToggle; }
  virtual void setIsToggle(bool value) { _isToggle = value; }
  bool isSelected() const override { return _isSelected; }
  // A change invalidates "selected" and "state" and dispatches "change".
  void setIsSelected(bool value) override;

  virtual engine::display::DisplayObject* defaultSelectedSkin() const;
  virtual void setDefaultSelectedSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* selectedUpSkin() const;
  virtual void setSelectedUpSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* selectedDownSkin() const;
  virtual void setSelectedDownSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* selectedHoverSkin() const;
  virtual void setSelectedHoverSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* selectedDisabledSkin() const;
  virtual void setSelectedDisabledSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual core::PropertyProxy* defaultSelectedLabelProperties() const;
  virtual void setDefaultSelectedLabelProperties(const host::Value& value);
  virtual core::PropertyProxy* selectedUpLabelProperties() const;
  virtual void setSelectedUpLabelProperties(const host::Value& value);
  virtual core::PropertyProxy* selectedDownLabelProperties() const;
  virtual void setSelectedDownLabelProperties(const host::Value& value);
  virtual core::PropertyProxy* selectedHoverLabelProperties() const;
  virtual void setSelectedHoverLabelProperties(const host::Value& value);
  virtual core::PropertyProxy* selectedDisabledLabelProperties() const;
  virtual void setSelectedDisabledLabelProperties(const host::Value& value);
  virtual engine::display::DisplayObject* defaultSelectedIcon() const;
  virtual void setDefaultSelectedIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* selectedUpIcon() const;
  virtual void setSelectedUpIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* selectedDownIcon() const;
  virtual void setSelectedDownIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* selectedHoverIcon() const;
  virtual void setSelectedHoverIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* selectedDisabledIcon() const;
  virtual void setSelectedDisabledIcon(const host::Ref<engine::display::DisplayObject>& value);

  // internal:
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override;
  // Dispatches "triggered", then flips the selection when this is a toggle.
  void trigger() override;

 private:
  bool _isToggle = true;
  bool _isSelected = false;
};

}  // namespace widgets::controls
