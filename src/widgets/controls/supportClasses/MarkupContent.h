// The declared content of a container: a list of display objects that become the container's
// children once (`addTo`), in list order, and that are removed from it and disposed when the
// declaration is replaced after they were added.
#pragma once

#include <optional>

#include "engine/display/DisplayObjectContainer.h"
#include "widgets/layout/ILayout.h"

namespace widgets::controls::supportClasses {

class MarkupContent {
 public:
  // Null when nothing is declared.
  const layout::ItemList* list() const { return _list ? &*_list : nullptr; }
  // False when the value equals the declaration in place (nothing happens then).
  bool replace(engine::display::DisplayObjectContainer& owner,
               const std::optional<layout::ItemList>& value);
  // Adds the declared objects with `addChild` unless they were added already.
  void addTo(engine::display::DisplayObjectContainer& owner);

 private:
  std::optional<layout::ItemList> _list;
  bool _isReady = false;
};

}  // namespace widgets::controls::supportClasses
