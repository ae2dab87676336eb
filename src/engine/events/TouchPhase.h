// The five phases a touch passes through.
#pragma once

namespace engine::events {

class TouchPhase {
 public:
  // A pointer over the stage without a pressed button (mouse only).
  static constexpr const char* HOVER = "hover";
  // Finger down or button pressed.
  static constexpr const char* BEGAN = "began";
  static constexpr const char* MOVED = "moved";
  // Down, but not moved since the previous processing pass.
  static constexpr const char* STATIONARY = "stationary";
  // Finger lifted or button released.
  static constexpr const char* ENDED = "ended";

  // A holder of constants only: it cannot be instantiated.
  TouchPhase() = delete;
};

}  // namespace engine::events
