/*
 * Gives each particle two colour objects of its own at construction, which the particle system
 * rewrites in place at every birth and step instead of making new ones.
 */
#include "extend/particlesystem/ConfigParticle.h"

#include "host/core/ClassInfo.h"

namespace extend::particlesystem {

ConfigParticle::ConfigParticle()
    : colorArgb(host::make<ColorArgb>()), colorArgbDelta(host::make<ColorArgb>()) {}

const host::ClassInfo& ConfigParticle::staticClassInfo() {
  static const host::ClassInfo info("extend.particlesystem::ConfigParticle",
                                    &Particle::staticClassInfo());
  return info;
}

const host::ClassInfo& ConfigParticle::classInfo() const { return staticClassInfo(); }

}  // namespace extend::particlesystem
