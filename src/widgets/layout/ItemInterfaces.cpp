/*
 * Finds, once for each class, how far the layout interfaces lie from the display object and keeps
 * the answer in a shared record. ofClass() calls resolve() when the type differs from the last one
 * met. The first object of a class pays for three dynamic casts, and later ones find the finished
 * record in the map.
 */
#include "widgets/layout/ItemInterfaces.h"

#include <typeindex>
#include <unordered_map>

#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "widgets/core/IValidating.h"
#include "widgets/core/IWidgetControl.h"
#include "widgets/layout/ILayoutDisplayObject.h"

namespace widgets::layout {

using engine::display::DisplayObject;

namespace {
template <class To>
auto distanceTo(const DisplayObject& object) {
  struct Found {
    std::ptrdiff_t offset;
    bool present;
  };
  auto* source = const_cast<DisplayObject*>(&object);
  // Measured on a live object, because the place of a virtually inherited interface depends on the
  // complete class.
  const To* to = dynamic_cast<To*>(source);
  if (!to) return Found{0, false};
  return Found{reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(source), true};
}
}  // namespace

const ItemInterfaces& ItemInterfaces::resolve(const DisplayObject& object,
                                              const std::type_info& type) {
  // Records live as long as the program (a node map keeps their addresses), so an object may
  // hold one for its whole life.
  static std::unordered_map<std::type_index, ItemInterfaces> known;
  auto [it, added] = known.try_emplace(std::type_index(type));
  if (added) {
    const auto layoutObject = distanceTo<ILayoutDisplayObject>(object);
    const auto validating = distanceTo<core::IValidating>(object);
    const auto control = distanceTo<core::IWidgetControl>(object);
    it->second._layoutObject = {layoutObject.offset, layoutObject.present};
    it->second._validating = {validating.offset, validating.present};
    it->second._control = {control.offset, control.present};
    using namespace engine::display;
    it->second._quiet = type == typeid(Quad) || type == typeid(Image) || type == typeid(Sprite) ||
                        type == typeid(MovieClip);
  }
  // ofClass() compares type_info addresses alone. An equal type_info at another address misses
  // that shortcut but still reaches the same record through the map.
  sLastType = &type;
  sLast = &it->second;
  return it->second;
}

}  // namespace widgets::layout
