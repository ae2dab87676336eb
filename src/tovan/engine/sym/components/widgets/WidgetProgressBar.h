// A progress bar built from a component symbol: "_backgroundSkin", "_backgroundDisabledSkin",
// "_fillSkin" and "_fillDisabledSkin" become its children and skins (a missing one is left out with
// a trace line); it starts at 0 … 1 showing 0.3; editable "isEnabled", "minimum", "maximum",
// "value".
#pragma once

#include <span>
#include <string_view>

#include "tovan/engine/sym/components/SymComponentControl.h"
#include "widgets/controls/ProgressBar.h"

namespace tovan::engine::sym::components::widgets {

class WidgetProgressBar : public SymComponentControl<::widgets::controls::ProgressBar> {
 public:
  WidgetProgressBar() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Takes what it needs from the content sprite, then disposes the sprite.
  void initialization(const host::Ref<display::SymSprite>& content) override;

 protected:
  // "isEnabled", "minimum", "maximum", "value".
  std::span<const std::string_view> editableKeys() const override;
};

}  // namespace tovan::engine::sym::components::widgets
