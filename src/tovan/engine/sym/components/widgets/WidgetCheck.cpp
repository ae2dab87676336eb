/*
 * Builds a check box whose icon is chosen by a selector object from textures, not from the skin
 * objects themselves. Initialization reads the six textures, fills the selector with defaults and
 * per-state values, and installs the selector's updateValue as the icon function. The label
 * follows, and the content sprite is disposed last.
 */
#include "tovan/engine/sym/components/widgets/WidgetCheck.h"

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "tovan/engine/sym/components/widgets/ComponentSkins.h"
#include "widgets/skins/SmartDisplayObjectStateValueSelector.h"

namespace tovan::engine::sym::components::widgets {

const host::ClassInfo& WidgetCheck::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.components.widgets::WidgetCheck",
                                    &::widgets::controls::Check::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<WidgetCheck>);
  return info;
}
const host::ClassInfo& WidgetCheck::classInfo() const { return staticClassInfo(); }

void WidgetCheck::initialization(const host::Ref<display::SymSprite>& content) {
  host::notNull(content.get());
  _symbol = content->classLink;
  // Boxes must be nine-slice images and selected marks plain images; a child of the other kind
  // gives null, just as a missing one does.
  const host::Value defaultSkin = boxTextureOf(*content, "_defaultSkin");
  const host::Value defaultSelected = imageTextureOf(*content, "_defaultSelectedSkin");
  const host::Value downSkin = boxTextureOf(*content, "_downSkin");
  const host::Value downSelected = imageTextureOf(*content, "_downSelectedSkin");
  const host::Value disabledSkin = boxTextureOf(*content, "_disabledSkin");
  const host::Value disabledSelected = imageTextureOf(*content, "_disabledSelectedSkin");
  auto label = content->getTextField("_labelTextField");

  using ::widgets::skins::SmartDisplayObjectStateValueSelector;
  auto selector = host::make<SmartDisplayObjectStateValueSelector>();
  // The defaults are set even when null, as there is nothing further to fall back to.
  selector->defaultValue = defaultSkin;
  selector->defaultSelectedValue = defaultSelected;
  // A missing skin leaves its state to the defaults.
  if (!downSkin.isNull()) selector->setValueForState(downSkin, "down", false);
  // The last argument is the selection: false registers the unselected box, true the selected
  // mark. Without "_downSelectedSkin", for example, nothing is registered for "down" with true, so
  // a pressed, selected check uses defaultSelected.
  if (!disabledSkin.isNull()) selector->setValueForState(disabledSkin, "disabled", false);
  if (!downSelected.isNull()) selector->setValueForState(downSelected, "down", true);
  if (!disabledSelected.isNull()) {
    selector->setValueForState(disabledSelected, "disabled", true);
  }
  // The check holds the selector through its icon function.
  setStateToIconFunction(
      host::Function::strong(selector, &SmartDisplayObjectStateValueSelector::updateValue));
  if (label) {
    defaultLabelProperties()->setProperty("textFormat", host::Value(formatOf(*label, true)));
    setLabel(label->text());
  }
  disposeContent(content);
}

// Read by editableProperties(); setEditableProperties() does not consult this list.
std::span<const std::string_view> WidgetCheck::editableKeys() const {
  static constexpr std::string_view keys[] = {"label", "isSelected"};
  return keys;
}

}  // namespace tovan::engine::sym::components::widgets
