/*
 * Packs the new size into a point when the event is made and unpacks it on request, so the event's
 * data is the one place the size is stored.
 */
#include "engine/events/ResizeEvent.h"

#include "host/core/Value.h"
#include "host/geom/PointBox.h"

namespace engine::events {

using host::geom::Point;
using host::geom::PointBox;

ResizeEvent::ResizeEvent(std::string_view type, int width, int height, bool bubbles)
    : Event(type, bubbles, host::Value(host::make<PointBox>(Point(width, height)))) {}

const host::ClassInfo& ResizeEvent::staticClassInfo() {
  static const host::ClassInfo info("engine.events::ResizeEvent", &Event::staticClassInfo());
  return info;
}

const host::ClassInfo& ResizeEvent::classInfo() const { return staticClassInfo(); }

int ResizeEvent::width() const {
  host::Ref<PointBox> point = data().as<PointBox>();
  // Data of another kind gives a null Ref here, so the point is tested before it is read.
  return point ? host::toInt32(point->value.x) : 0;
}

int ResizeEvent::height() const {
  host::Ref<PointBox> point = data().as<PointBox>();
  return point ? host::toInt32(point->value.y) : 0;
}

}  // namespace engine::events
