// A UI button built from a component symbol: "_upSkin", "_downSkin" and "_disabledSkin" become its
// skins, "_labelTextField" its label and the label's text format; editable "label" and "isEnabled".
// Every child is optional.
#pragma once

#include <span>
#include <string_view>

#include "tovan/engine/sym/components/SymComponentControl.h"
#include "widgets/controls/Button.h"

namespace tovan::engine::sym::components::widgets {

class WidgetButton : public SymComponentControl<::widgets::controls::Button> {
 public:
  WidgetButton() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Takes what it needs from the content sprite, then disposes the sprite.
  void initialization(const host::Ref<display::SymSprite>& content) override;

 protected:
  // "label", "isEnabled".
  std::span<const std::string_view> editableKeys() const override;
};

}  // namespace tovan::engine::sym::components::widgets
