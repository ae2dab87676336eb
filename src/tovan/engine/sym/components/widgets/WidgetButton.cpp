/*
 * Turns a content sprite into a working button. The skins and the label field are looked up first,
 * then handed to the control, and the sprite is disposed at the end. The symbol name stored on the
 * way serves the trace lines of later property writes.
 */
#include "tovan/engine/sym/components/widgets/WidgetButton.h"

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "tovan/engine/sym/components/widgets/ComponentSkins.h"

namespace tovan::engine::sym::components::widgets {

const host::ClassInfo& WidgetButton::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.components.widgets::WidgetButton",
                                    &::widgets::controls::Button::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<WidgetButton>);
  return info;
}
const host::ClassInfo& WidgetButton::classInfo() const { return staticClassInfo(); }

// A null sprite is refused before anything is changed. An absent child skips its setter, so the
// control keeps what it had.
void WidgetButton::initialization(const host::Ref<display::SymSprite>& content) {
  host::notNull(content.get());
  _symbol = content->classLink;
  auto up = skinOf(*content, "_upSkin");
  auto down = skinOf(*content, "_downSkin");
  auto disabled = skinOf(*content, "_disabledSkin");
  auto label = content->getTextField("_labelTextField");
  if (up) setDefaultSkin(up);
  if (down) setDownSkin(down);
  if (disabled) setDisabledSkin(disabled);
  if (label) {
    defaultLabelProperties()->setProperty("textFormat", host::Value(formatOf(*label, true)));
    setLabel(label->text());
  }
  disposeContent(content);
}

// The array is static, so the returned span stays valid after the call.
std::span<const std::string_view> WidgetButton::editableKeys() const {
  static constexpr std::string_view keys[] = {"label", "isEnabled"};
  return keys;
}

}  // namespace tovan::engine::sym::components::widgets
