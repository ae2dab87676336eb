/*
 * Passes skin, text and font on to the base button and describes the class as a child of Button.
 */
#include "tovan/engine/sym/display/SymButton.h"

#include "host/core/ClassInfo.h"

namespace tovan::engine::sym::display {

SymButton::SymButton(const host::Ref<::engine::display::DisplayObject>& skin,
                     std::optional<std::string> text, std::string textFont)
    : Button(skin, std::move(text), std::move(textFont)) {}

// Built on the first call and shared by later ones, so the returned reference stays valid.
const host::ClassInfo& SymButton::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.display::SymButton",
                                    &Button::staticClassInfo());
  return info;
}
const host::ClassInfo& SymButton::classInfo() const { return staticClassInfo(); }

}  // namespace tovan::engine::sym::display
