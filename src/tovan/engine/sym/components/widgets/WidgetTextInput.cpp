/*
 * Builds a text input from a content sprite: background skins by state, and one text field that
 * serves as the model for both the editor and the prompt. The lookups come first, the setters next
 * and the disposal of the sprite last. Later property writes use the symbol name stored here in
 * their trace lines.
 */
#include "tovan/engine/sym/components/widgets/WidgetTextInput.h"

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "tovan/engine/sym/components/widgets/ComponentSkins.h"
#include "widgets/core/PropertyProxy.h"

namespace tovan::engine::sym::components::widgets {

const host::ClassInfo& WidgetTextInput::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.components.widgets::WidgetTextInput",
                                    &::widgets::controls::TextInput::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<WidgetTextInput>);
  return info;
}
const host::ClassInfo& WidgetTextInput::classInfo() const { return staticClassInfo(); }

void WidgetTextInput::initialization(const host::Ref<display::SymSprite>& content) {
  host::notNull(content.get());
  _symbol = content->classLink;
  auto background = skinOf(*content, "_backgroundSkin");
  auto disabled = skinOf(*content, "_backgroundDisabledSkin");
  auto focused = skinOf(*content, "_backgroundFocusedSkin");
  auto format = content->getTextField("_textFormat");
  if (background) setBackgroundSkin(background);
  if (disabled) setBackgroundDisabledSkin(disabled);
  if (focused) setBackgroundFocusedSkin(focused);
  // The editor takes font, size and colour as separate properties, while the prompt takes them as
  // one TextFormat. Both are set from the same field so that typed text and prompt match. Without
  // the field, neither is touched and no prompt is set.
  if (format) {
    ::widgets::core::PropertyProxy* editor = textEditorProperties();
    editor->setProperty("fontFamily", host::Value(format->fontName()));
    editor->setProperty("fontSize", host::Value(format->fontSize()));
    editor->setProperty("color", host::Value(format->color()));
    promptProperties()->setProperty("textFormat", host::Value(formatOf(*format, false)));
    setPrompt(format->text());
  }
  disposeContent(content);
}

// The order here is the key order of the map that editableProperties() returns; a write follows
// the order of the map it is given.
std::span<const std::string_view> WidgetTextInput::editableKeys() const {
  static constexpr std::string_view keys[] = {"prompt", "displayAsPassword", "maxChars",
                                              "isEditable"};
  return keys;
}

}  // namespace tovan::engine::sym::components::widgets
