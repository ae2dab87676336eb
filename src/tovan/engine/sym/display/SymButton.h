// The button built from a "btn" symbol: the runtime's push button over the symbol's artwork,
// keeping its symbol name.
#pragma once

#include <optional>
#include <string>

#include "tovan/engine/display/Button.h"

namespace tovan::engine::sym::display {

class SymButton : public ::tovan::engine::display::Button {
 public:
  explicit SymButton(const host::Ref<::engine::display::DisplayObject>& skin,
                     std::optional<std::string> text = std::nullopt, std::string textFont = {});

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The symbol name; written by the package.
  std::string classLink;
};

}  // namespace tovan::engine::sym::display
