/*
 * Supplies the run-time class description of a pooled particle, built once on first request and
 * shared by the static and virtual accessors.
 */
#include "extend/particlesystem/Particle.h"

#include "host/core/ClassInfo.h"

namespace extend::particlesystem {

const host::ClassInfo& Particle::staticClassInfo() {
  static const host::ClassInfo info("extend.particlesystem::Particle",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& Particle::classInfo() const { return staticClassInfo(); }

}  // namespace extend::particlesystem
