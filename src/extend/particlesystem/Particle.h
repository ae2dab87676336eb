// The state of one particle, in its system's coordinate space. Systems keep particles in a pool
// and reuse them.
#pragma once

#include <cstdint>

#include "host/core/Object.h"

namespace extend::particlesystem {

class Particle : public host::Object {
 public:
  Particle() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  double x = 0;
  double y = 0;
  // Quad size factor applied to the texture size.
  double scale = 1;
  // Radians.
  double rotation = 0;
  uint32_t color = 0xFFFFFF;
  double alpha = 1;
  // Seconds lived; the particle dies when it reaches totalTime.
  double currentTime = 0;
  double totalTime = 1;
};

}  // namespace extend::particlesystem
