// The particle system built from a "particle" symbol: a symbol sprite holding one configured
// engine particle system, stepped by its package's frame driver by the package's tick length
// whatever the real time (and only while on a stage). Inside a clip, frames move its emitter,
// not the sprite.
#pragma once

#include <limits>

#include "extend/particlesystem/ConfigParticleSystem.h"
#include "host/core/XML.h"
#include "tovan/engine/sym/display/ISymAnimation.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace tovan::engine::sym {
class Sym;
}

namespace tovan::engine::sym::display {

class SymParticleSyetem : public SymSprite, public ISymAnimation {
 public:
  // Starts emitting at once for the configured duration and registers with the package's
  // frame driver.
  SymParticleSyetem(const host::XML& config, const host::Ref<::engine::textures::Texture>& texture,
                    const host::Ref<Sym>& ownerSym);
  ~SymParticleSyetem() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Advances the particles by the package's tick length while playing.
  void update() override;
  ::engine::display::Stage* stage() const override { return DisplayObject::stage(); }

  // Each throws the null-reference error once disposed.
  virtual void start(double duration = std::numeric_limits<double>::max());
  virtual void startPD(const host::Function& callBack = {}, int delayTime = 100);
  virtual void stop(bool clearParticles = false);
  // Moves the emitter (in the sprite's space) for particles born afterwards.
  virtual void setPostion(double x, double y);

  // Unregisters, clears and disposes the particle system; a second call does nothing.
  void dispose() override;

  bool isPlay() const { return _isPlay; }
  ::extend::particlesystem::ConfigParticleSystem* configParticle() const {
    return _configParticle.get();
  }

 private:
  void registerWithDriver(bool on);

  host::Ref<Sym> _ownerSym;
  bool _isPlay = false;
  host::Ref<::extend::particlesystem::ConfigParticleSystem> _configParticle;
  bool _disposed = false;
};

}  // namespace tovan::engine::sym::display
