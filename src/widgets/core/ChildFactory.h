// Children that a control makes from factories (a button's label, a text input's editor and
// prompt): the control's own factory, or the shared default when it has none, is called without
// arguments, and what it made must be a display object of the kind asked for. The errors name
// the control, the property to set and the kind.
#pragma once

#include <string_view>

#include "engine/display/DisplayObject.h"
#include "host/core/Function.h"
#include "host/core/Value.h"

namespace widgets::core {

// The words of the errors. A button's label, {"Button", "labelFactory", "label",
// "text renderer", "defaultTextRendererFactory"}, reads:
//   Button has no text renderer factory: set labelFactory or
//   WidgetControl.defaultTextRendererFactory.
//   The label factory made Quad, which is not a text renderer.
struct ChildFactoryNames {
  std::string_view control;
  std::string_view property;
  std::string_view factory;
  std::string_view kind;
  std::string_view fallback;
};

// Calls `own`, or `fallback` when `own` is empty; IllegalOperationError when both are.
host::Value callChildFactory(const host::Function& own, const host::Function& fallback,
                             const ChildFactoryNames& names);
// TypeError for something made that is not the kind asked for.
[[noreturn]] void throwNotAChild(const host::Value& made, const ChildFactoryNames& names);

// The child made: a T and a display object.
template <class T>
host::Ref<T> makeChild(const host::Function& own, const host::Function& fallback,
                       const ChildFactoryNames& names) {
  const host::Value made = callChildFactory(own, fallback, names);
  host::Ref<T> child = made.as<T>();
  if (!child || !dynamic_cast<engine::display::DisplayObject*>(child.get()))
    throwNotAChild(made, names);
  return child;
}

}  // namespace widgets::core
