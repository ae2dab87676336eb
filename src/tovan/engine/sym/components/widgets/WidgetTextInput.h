// A text input built from a component symbol: "_backgroundSkin", "_backgroundDisabledSkin"
// and "_backgroundFocusedSkin" become its background skins; "_textFormat" gives the editor's
// font family, size and colour, the prompt's text format (without bold or italic) and the
// prompt itself. Every child is optional. Editable "prompt", "displayAsPassword", "maxChars"
// and "isEditable".
#pragma once

#include <span>
#include <string_view>

#include "tovan/engine/sym/components/SymComponentControl.h"
#include "widgets/controls/TextInput.h"

namespace tovan::engine::sym::components::widgets {

class WidgetTextInput : public SymComponentControl<::widgets::controls::TextInput> {
 public:
  WidgetTextInput() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Takes what it needs from the content sprite, then disposes the sprite.
  void initialization(const host::Ref<display::SymSprite>& content) override;

 protected:
  // "prompt", "displayAsPassword", "maxChars", "isEditable".
  std::span<const std::string_view> editableKeys() const override;
};

}  // namespace tovan::engine::sym::components::widgets
