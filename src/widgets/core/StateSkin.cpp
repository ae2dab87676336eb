/*
 * Checks that what a state chose is a display object, and swaps skins and icons in the owner's
 * child list. The caller keeps the shown object and the original size and lends them by reference,
 * so nothing is remembered here between calls.
 */
#include "widgets/core/StateSkin.h"

#include <cmath>

#include "host/core/Error.h"
#include "widgets/core/IValidating.h"
#include "widgets/core/IWidgetControl.h"

namespace widgets::core {

using engine::display::DisplayObject;
using host::Ref;

Ref<DisplayObject> stateDisplayObject(const host::Value& chosen) {
  if (chosen.isNullish()) return nullptr;
  Ref<DisplayObject> object = chosen.as<DisplayObject>();
  if (!object) {
    throw host::TypeError("A skin or icon must be a display object, not " + chosen.className() +
                          ".");
  }
  return object;
}

void showStateSkin(engine::display::DisplayObjectContainer& owner, Ref<DisplayObject>& current,
                   const Ref<DisplayObject>& skin, double& originalWidth, double& originalHeight) {
  if (skin != current) {
    if (current) owner.removeChild(current, false);
    current = skin;
    if (skin) owner.addChildAt(skin, 0);
  }
  // A null skin leaves the sizes NaN, so the next real skin is measured. Validation comes first
  // because a validating object may settle its size there.
  if (current && (std::isnan(originalWidth) || std::isnan(originalHeight))) {
    if (auto* validating = dynamic_cast<IValidating*>(current.get())) validating->validate();
    originalWidth = current->width();
    originalHeight = current->height();
  }
}

void showStateIcon(engine::display::DisplayObjectContainer& owner, Ref<DisplayObject>& current,
                   const Ref<DisplayObject>& icon, bool isEnabled, DisplayObject* above) {
  // Done before the early return, so that a change of the enabled flag also reaches an icon
  // already shown.
  if (auto* control = dynamic_cast<IWidgetControl*>(icon.get())) control->setIsEnabled(isEnabled);
  if (icon == current) return;
  if (current) owner.removeChild(current, false);
  current = icon;
  if (!icon) return;
  // The index is read after the old icon has gone: with skin, old icon and label, the label drops
  // from 2 to 1, and the new icon goes in at 1.
  if (above)
    owner.addChildAt(icon, owner.getChildIndex(Ref<DisplayObject>(above)));
  else
    owner.addChild(icon);
}

}  // namespace widgets::core
