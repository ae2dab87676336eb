// The interfaces a layout uses of an item: layout display object (included in layout, layout
// data), validation and control (size bounds). Within every complete object of one class each
// interface sits at the same distance from the display object, so they are resolved once per
// class, by a runtime cast on the first object, into a record shared by the class. The layout
// container keeps that record with each child from the moment it is added until it is removed;
// a layout pass reads it from the item, and finds it by the item's type otherwise (an item
// list of another caller).
#pragma once

#include <cstddef>
#include <typeinfo>

#include "engine/display/DisplayObject.h"

namespace widgets::core {
class IValidating;
class IWidgetControl;
}  // namespace widgets::core

namespace widgets::layout {

class ILayoutDisplayObject;

class ItemInterfaces {
 public:
  // The record kept with the object, else the record of its class.
  static const ItemInterfaces& of(const engine::display::DisplayObject& object) {
    if (const void* kept = object.layoutInterfaces())
      return *static_cast<const ItemInterfaces*>(kept);
    return ofClass(object);
  }
  // The record of the object's class, resolved on the first object of the class seen.
  static const ItemInterfaces& ofClass(const engine::display::DisplayObject& object) {
    const std::type_info& type = typeid(object);
    if (&type == sLastType) return *sLast;
    return resolve(object, type);
  }
  // The container keeps the record with a child it took in, and drops it when the child leaves.
  static void keep(engine::display::DisplayObject& object) {
    object.setLayoutInterfaces(&ofClass(object));
  }
  static void drop(engine::display::DisplayObject& object) { object.setLayoutInterfaces(nullptr); }

  // None of the three interfaces: a layout only reads and writes the placement.
  bool plain() const { return !_layoutObject.present && !_validating.present && !_control.present; }
  // An engine display class used as it is (a quad, image, sprite or movie clip, not a subclass):
  // reading and writing its placement and size runs no code but its own, which reads and
  // writes the object alone and dispatches nothing.
  bool quiet() const { return _quiet; }
  bool isControl() const { return _control.present; }
  ILayoutDisplayObject* layoutObject(const engine::display::DisplayObject& o) const {
    return _layoutObject.in<ILayoutDisplayObject>(o);
  }
  core::IValidating* validating(const engine::display::DisplayObject& o) const {
    return _validating.in<core::IValidating>(o);
  }
  core::IWidgetControl* control(const engine::display::DisplayObject& o) const {
    return _control.in<core::IWidgetControl>(o);
  }

 private:
  struct Distance {
    std::ptrdiff_t offset = 0;
    bool present = false;
    template <class To>
    To* in(const engine::display::DisplayObject& o) const {
      if (!present) return nullptr;
      auto* base = reinterpret_cast<char*>(const_cast<engine::display::DisplayObject*>(&o));
      return reinterpret_cast<To*>(base + offset);
    }
  };

  static const ItemInterfaces& resolve(const engine::display::DisplayObject& object,
                                       const std::type_info& type);

  Distance _layoutObject;
  Distance _validating;
  Distance _control;
  bool _quiet = false;

  // The class met last, checked first (a list mostly holds objects of one class).
  static inline const std::type_info* sLastType = nullptr;
  static inline const ItemInterfaces* sLast = nullptr;
};

}  // namespace widgets::layout
