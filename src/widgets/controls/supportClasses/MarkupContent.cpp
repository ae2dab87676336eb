/*
 * Keeps a declared list of display objects and a flag telling whether they are in the container
 * yet.
 */
#include "widgets/controls/supportClasses/MarkupContent.h"

namespace widgets::controls::supportClasses {

using engine::display::DisplayObject;
using host::Ref;

bool MarkupContent::replace(engine::display::DisplayObjectContainer& owner,
                            const std::optional<layout::ItemList>& value) {
  if (_list == value) return false;
  // A declaration that was not added yet is simply dropped, with nothing to remove or dispose.
  if (_list && _isReady) {
    // A copy: removing a child may run listeners that declare content again.
    const layout::ItemList old = *_list;
    for (const Ref<DisplayObject>& object : old)
      if (object) owner.removeChild(object, true);
  }
  _list = value;
  _isReady = false;
  return true;
}

void MarkupContent::addTo(engine::display::DisplayObjectContainer& owner) {
  if (!_list || _isReady) return;
  // Copied because adding a child may run listeners that replace the declaration during the loop.
  const layout::ItemList content = *_list;
  for (const Ref<DisplayObject>& object : content)
    if (object) owner.addChild(object);
  _isReady = true;
}

}  // namespace widgets::controls::supportClasses
