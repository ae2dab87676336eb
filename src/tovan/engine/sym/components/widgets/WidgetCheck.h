// A check box built from a component symbol: the textures of the nine-slice skins "_defaultSkin",
// "_downSkin", "_disabledSkin" and of the images "_defaultSelectedSkin", "_downSelectedSkin",
// "_disabledSelectedSkin" draw its box by state and selection; "_labelTextField" gives its label;
// editable "label" and "isSelected". A missing skin is left out with a trace line; its state falls
// back to the defaults.
#pragma once

#include <span>
#include <string_view>

#include "tovan/engine/sym/components/SymComponentControl.h"
#include "widgets/controls/Check.h"

namespace tovan::engine::sym::components::widgets {

class WidgetCheck : public SymComponentControl<::widgets::controls::Check> {
 public:
  WidgetCheck() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Takes what it needs from the content sprite, then disposes the sprite.
  void initialization(const host::Ref<display::SymSprite>& content) override;

 protected:
  // "label", "isSelected".
  std::span<const std::string_view> editableKeys() const override;
};

}  // namespace tovan::engine::sym::components::widgets
