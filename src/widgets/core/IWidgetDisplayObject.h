// Capability interfaces shared by the controls and the objects that take part in validation.
//
// IWidgetEventDispatcher and IWidgetDisplayObject name the engine's event dispatcher and
// display object seen as interfaces: only engine event dispatchers (display objects for the
// second) implement them, so their members are those of engine::events::EventDispatcher and
// engine::display::DisplayObject, reached by a cast of the implementer.
#pragma once

#include "host/core/Object.h"

namespace widgets::core {

class IWidgetEventDispatcher : public virtual host::Object {};

class IWidgetDisplayObject : public virtual IWidgetEventDispatcher {};

}  // namespace widgets::core
