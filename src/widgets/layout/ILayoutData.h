// Marks the extra data a layout reads from an item. Implementers are engine event dispatchers
// that dispatch "change" when a value that affects layout changes.
#pragma once

#include "widgets/core/IWidgetDisplayObject.h"

namespace widgets::layout {

class ILayoutData : public virtual core::IWidgetEventDispatcher {};

}  // namespace widgets::layout
