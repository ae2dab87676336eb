// Sent by the stage after the native window changed size; the data is a
// point (a host::geom::PointBox) whose x is the new width and y the height.
#pragma once

#include <string_view>

#include "engine/events/Event.h"

namespace engine::events {

class ResizeEvent : public Event {
 public:
  static constexpr const char* RESIZE = "resize";

  ResizeEvent(std::string_view type, int width, int height, bool bubbles = false);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The point's x and y as ints; 0 when the data holds no point.
  int width() const;
  int height() const;
};

}  // namespace engine::events
