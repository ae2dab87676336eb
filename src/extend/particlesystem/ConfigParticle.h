// A particle of a configured system: besides the base state it carries its velocity,
// accelerations, orbit, size, rotation and colour changes. The numbers stay not-a-number until
// the particle is first initialised.
#pragma once

#include <limits>

#include "extend/particlesystem/ColorArgb.h"
#include "extend/particlesystem/Particle.h"

namespace extend::particlesystem {

class ConfigParticle : public Particle {
 public:
  ConfigParticle();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

  // Current colour and its change per second, channels 0-1.
  host::Ref<ColorArgb> colorArgb;
  host::Ref<ColorArgb> colorArgbDelta;
  // Gravity emitter: the emitter position at birth, velocity and accelerations.
  double startX = kUnset, startY = kUnset;
  double velocityX = kUnset, velocityY = kUnset;
  double radialAcceleration = kUnset;
  double tangentialAcceleration = kUnset;
  // Radial emitter: the orbit's radius and angle (radians) with their changes per second.
  double emitRadius = kUnset, emitRadiusDelta = kUnset;
  double emitRotation = kUnset, emitRotationDelta = kUnset;
  double rotationDelta = kUnset;
  double scaleDelta = kUnset;
};

}  // namespace extend::particlesystem
