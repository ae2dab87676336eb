/*
 * Wraps one configured particle system as a child of the sprite and has the package's frame driver
 * step it. Construction builds the child and starts it at once; start and startPD register with
 * the driver, stop leaves it, and _isPlay is changed along with each. A driver tick arrives in
 * update, which passes the package's tick length on to the child. dispose cuts the tie to the
 * package, and the methods that need the package throw from then on.
 */
#include "tovan/engine/sym/display/SymParticleSyetem.h"

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymUpdateManager.h"

namespace tovan::engine::sym::display {

SymParticleSyetem::SymParticleSyetem(const host::XML& config,
                                     const host::Ref<::engine::textures::Texture>& texture,
                                     const host::Ref<Sym>& ownerSym)
    : _ownerSym(ownerSym) {
  _configParticle = host::make<::extend::particlesystem::ConfigParticleSystem>(config, texture);
  addChild(_configParticle);
  // Needs _configParticle and _ownerSym in place; a null ownerSym throws out of the constructor
  // here.
  start(_configParticle->duration());
}

SymParticleSyetem::~SymParticleSyetem() = default;

const host::ClassInfo& SymParticleSyetem::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.display::SymParticleSyetem",
                                    &SymSprite::staticClassInfo());
  return info;
}
const host::ClassInfo& SymParticleSyetem::classInfo() const { return staticClassInfo(); }

void SymParticleSyetem::registerWithDriver(bool on) {
  if (!_ownerSym) throw host::runtime_errors::nullReference();
  SymUpdateManager* driver = host::notNull(_ownerSym->symUpdateManager());
  if (on) {
    driver->addSymAnimation(host::Ref<ISymAnimation>(this));
  } else {
    driver->removeSymAnimation(this);
  }
}

void SymParticleSyetem::update() {
  if (_isPlay && _ownerSym) _configParticle->advanceTime(_ownerSym->passedTime());
}

void SymParticleSyetem::start(double duration) {
  // Tested before the particle system is touched, so a call after dispose throws with nothing
  // changed.
  if (!_ownerSym) throw host::runtime_errors::nullReference();
  _configParticle->start(duration);
  _isPlay = true;
  registerWithDriver(true);
}

void SymParticleSyetem::startPD(const host::Function& callBack, int delayTime) {
  if (!_ownerSym) throw host::runtime_errors::nullReference();
  _configParticle->startPD(callBack, delayTime);
  _isPlay = true;
  registerWithDriver(true);
}

void SymParticleSyetem::stop(bool clearParticles) {
  if (!_ownerSym) throw host::runtime_errors::nullReference();
  _configParticle->stop(clearParticles);
  _isPlay = false;
  registerWithDriver(false);
}

void SymParticleSyetem::setPostion(double x, double y) {
  _configParticle->setEmitterX(x);
  _configParticle->setEmitterY(y);
}

void SymParticleSyetem::dispose() {
  if (_disposed) return;
  _disposed = true;
  // Keeps the object alive to the end of the method, since leaving the driver may drop the last
  // other reference.
  host::Ref<SymParticleSyetem> self(this);
  // A package disposed first has no driver left to leave.
  if (_ownerSym && _ownerSym->symUpdateManager() && !_ownerSym->symUpdateManager()->disposed()) {
    _ownerSym->symUpdateManager()->removeSymAnimation(this);
  }
  _ownerSym = nullptr;
  _isPlay = false;
  // Stops the child directly, because stop() would throw now that _ownerSym is null.
  _configParticle->stop(true);
  _configParticle->removeFromParent(true);
  SymSprite::dispose();
}

}  // namespace tovan::engine::sym::display
