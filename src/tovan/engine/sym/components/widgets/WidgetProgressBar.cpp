/*
 * Builds a progress bar by moving up to four skins from the content sprite into the control and
 * then assigning them their roles. It starts with a fixed range and value, which editable
 * properties can change afterwards. The emptied sprite is disposed at the end.
 */
#include "tovan/engine/sym/components/widgets/WidgetProgressBar.h"

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "tovan/engine/sym/components/widgets/ComponentSkins.h"

namespace tovan::engine::sym::components::widgets {

const host::ClassInfo& WidgetProgressBar::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.components.widgets::WidgetProgressBar",
                                    &::widgets::controls::ProgressBar::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<WidgetProgressBar>);
  return info;
}
const host::ClassInfo& WidgetProgressBar::classInfo() const { return staticClassInfo(); }

void WidgetProgressBar::initialization(const host::Ref<display::SymSprite>& content) {
  host::notNull(content.get());
  _symbol = content->classLink;
  // Passing true makes a missing skin leave a trace line; the bar is still built without it.
  auto background = skinOf(*content, "_backgroundSkin", true);
  auto backgroundDisabled = skinOf(*content, "_backgroundDisabledSkin", true);
  auto fill = skinOf(*content, "_fillSkin", true);
  auto fillDisabled = skinOf(*content, "_fillDisabledSkin", true);
  // The skins join the bar before the content is disposed, so they are no longer under the sprite
  // when it goes.
  for (const auto& skin : {background, backgroundDisabled, fill, fillDisabled}) {
    if (skin) addChild(skin);
  }
  if (background) setBackgroundSkin(background);
  if (backgroundDisabled) setBackgroundDisabledSkin(backgroundDisabled);
  if (fill) setFillSkin(fill);
  if (fillDisabled) setFillDisabledSkin(fillDisabled);
  // The range comes before the value, so 0.3 already lies within 0 … 1 when it is set.
  setMinimum(0);
  setMaximum(1);
  setValue(0.3);
  disposeContent(content);
}

std::span<const std::string_view> WidgetProgressBar::editableKeys() const {
  static constexpr std::string_view keys[] = {"isEnabled", "minimum", "maximum", "value"};
  return keys;
}

}  // namespace tovan::engine::sym::components::widgets
