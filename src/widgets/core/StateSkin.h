// The skins and icons that a control switches by state (a button's, a text input's). Each state
// names a display object, through a selector or a state-to function; the control shows the one of
// its current state and remembers the size of the first skin it showed, so that a skin scaled to
// the control, or replaced by a smaller one, does not change the size the control measures.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "host/core/Value.h"

namespace widgets::core {

// The display object a state chose: nothing for null or undefined, TypeError for anything else
// that is not a display object.
host::Ref<engine::display::DisplayObject> stateDisplayObject(const host::Value& chosen);

// Shows `skin` as the owner's bottom child in place of `current`, which then holds it. The first
// skin shown is validated and its size kept in `originalWidth` and `originalHeight` (NaN until
// then).
void showStateSkin(engine::display::DisplayObjectContainer& owner,
                   host::Ref<engine::display::DisplayObject>& current,
                   const host::Ref<engine::display::DisplayObject>& skin, double& originalWidth,
                   double& originalHeight);

// Shows `icon` in place of `current`, which then holds it: just below `above` when given, on top
// otherwise. An icon that is a control is enabled with its owner.
void showStateIcon(engine::display::DisplayObjectContainer& owner,
                   host::Ref<engine::display::DisplayObject>& current,
                   const host::Ref<engine::display::DisplayObject>& icon, bool isEnabled,
                   engine::display::DisplayObject* above);

}  // namespace widgets::core
