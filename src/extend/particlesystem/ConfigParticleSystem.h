// The particle system the game uses: its emitter is configured by a ".ptc" XML document (the
// root's direct children, read by element name; angles in degrees; blend factors as GL
// constants), with gravity and radial emitters, variances for every value, and a start
// operation that calls back once the configured duration is over. Random numbers come from the
// host's seedable Math.random, so a seeded run repeats exactly.
//
// Ownership: as the base; the pending end-of-duration callback is cancelled by stop and dispose.
#pragma once

#include <cstdint>
#include <string>

#include "extend/particlesystem/ColorArgb.h"
#include "extend/particlesystem/ParticleSystem.h"
#include "host/core/Function.h"

namespace host {
class XML;
}

namespace extend::particlesystem {

class ConfigParticleSystem final : public ParticleSystem {
 public:
  static constexpr int EMITTER_TYPE_GRAVITY = 0;
  static constexpr int EMITTER_TYPE_RADIAL = 1;

  // ArgumentError "unsupported blending function: N" for a blend constant outside the table;
  // the base's errors for a null texture or a missing GPU context. Missing or non-numeric
  // values read as not-a-number (0 for the integer ones).
  ConfigParticleSystem(const host::XML& config,
                       const host::Ref<engine::textures::Texture>& texture);
  ~ConfigParticleSystem() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The base's dispose, then stop (which cancels the callback).
  void dispose() override;
  // The base's stop, then cancels the pending callback.
  void stop(bool clearParticles = false) override;
  // Emits for the configured duration; unless that is endless, calls `callBack` (without
  // arguments, once) `delayTime` milliseconds after the duration ends. A second call replaces
  // the pending callback.
  void startPD(const host::Function& callBack = {}, int delayTime = 100);
  // The base's step, with this class's hooks called directly.
  void advanceTime(double passedTime) override;

  int emitterType() const { return mEmitterType; }
  void setEmitterType(int value) { mEmitterType = value; }
  double emitterXVariance() const { return mEmitterXVariance; }
  void setEmitterXVariance(double value) { mEmitterXVariance = value; }
  double emitterYVariance() const { return mEmitterYVariance; }
  void setEmitterYVariance(double value) { mEmitterYVariance = value; }
  int maxNumParticles() const { return mMaxNumParticles; }
  // Sets the base maximum (at most 8192), reads the clamped value back and updates the rate.
  void setMaxNumParticles(int value);
  double lifespan() const { return mLifespan; }
  // At least 0.01; updates the emission rate.
  void setLifespan(double value);
  double lifespanVariance() const { return mLifespanVariance; }
  void setLifespanVariance(double value) { mLifespanVariance = value; }
  double startSize() const { return mStartSize; }
  void setStartSize(double value) { mStartSize = value; }
  double startSizeVariance() const { return mStartSizeVariance; }
  void setStartSizeVariance(double value) { mStartSizeVariance = value; }
  double endSize() const { return mEndSize; }
  void setEndSize(double value) { mEndSize = value; }
  double endSizeVariance() const { return mEndSizeVariance; }
  void setEndSizeVariance(double value) { mEndSizeVariance = value; }
  double emitAngle() const { return mEmitAngle; }
  void setEmitAngle(double value) { mEmitAngle = value; }
  double emitAngleVariance() const { return mEmitAngleVariance; }
  void setEmitAngleVariance(double value) { mEmitAngleVariance = value; }
  double startRotation() const { return mStartRotation; }
  void setStartRotation(double value) { mStartRotation = value; }
  double startRotationVariance() const { return mStartRotationVariance; }
  void setStartRotationVariance(double value) { mStartRotationVariance = value; }
  double endRotation() const { return mEndRotation; }
  void setEndRotation(double value) { mEndRotation = value; }
  double endRotationVariance() const { return mEndRotationVariance; }
  void setEndRotationVariance(double value) { mEndRotationVariance = value; }
  double speed() const { return mSpeed; }
  void setSpeed(double value) { mSpeed = value; }
  double speedVariance() const { return mSpeedVariance; }
  void setSpeedVariance(double value) { mSpeedVariance = value; }
  double gravityX() const { return mGravityX; }
  void setGravityX(double value) { mGravityX = value; }
  double gravityY() const { return mGravityY; }
  void setGravityY(double value) { mGravityY = value; }
  double radialAcceleration() const { return mRadialAcceleration; }
  void setRadialAcceleration(double value) { mRadialAcceleration = value; }
  double radialAccelerationVariance() const { return mRadialAccelerationVariance; }
  void setRadialAccelerationVariance(double value) { mRadialAccelerationVariance = value; }
  double tangentialAcceleration() const { return mTangentialAcceleration; }
  void setTangentialAcceleration(double value) { mTangentialAcceleration = value; }
  double tangentialAccelerationVariance() const { return mTangentialAccelerationVariance; }
  void setTangentialAccelerationVariance(double value) { mTangentialAccelerationVariance = value; }
  double maxRadius() const { return mMaxRadius; }
  void setMaxRadius(double value) { mMaxRadius = value; }
  double maxRadiusVariance() const { return mMaxRadiusVariance; }
  void setMaxRadiusVariance(double value) { mMaxRadiusVariance = value; }
  double minRadius() const { return mMinRadius; }
  void setMinRadius(double value) { mMinRadius = value; }
  double rotatePerSecond() const { return mRotatePerSecond; }
  void setRotatePerSecond(double value) { mRotatePerSecond = value; }
  double rotatePerSecondVariance() const { return mRotatePerSecondVariance; }
  void setRotatePerSecondVariance(double value) { mRotatePerSecondVariance = value; }
  // The colours are stored by reference.
  ColorArgb* startColor() const { return mStartColor.get(); }
  void setStartColor(const host::Ref<ColorArgb>& value) { mStartColor = host::notNull(value); }
  ColorArgb* startColorVariance() const { return mStartColorVariance.get(); }
  void setStartColorVariance(const host::Ref<ColorArgb>& value) {
    mStartColorVariance = host::notNull(value);
  }
  ColorArgb* endColor() const { return mEndColor.get(); }
  void setEndColor(const host::Ref<ColorArgb>& value) { mEndColor = host::notNull(value); }
  ColorArgb* endColorVariance() const { return mEndColorVariance.get(); }
  void setEndColorVariance(const host::Ref<ColorArgb>& value) {
    mEndColorVariance = host::notNull(value);
  }
  // Seconds; the largest number is endless (-1 in a file reads as that).
  double duration() const { return mDuration; }
  void setDuration(double value) { mDuration = value; }

  // internal:
  uint32_t timeoutId() const { return timeoutId_; }

 protected:
  // The step calls the hooks below directly.
  friend class ParticleSystem;

  host::Ref<Particle> createParticle() override;
  void initParticle(Particle& particle) override;
  void advanceParticle(Particle& particle, double passedTime) override;

 private:
  struct Config;
  ConfigParticleSystem(const Config& config, const host::Ref<engine::textures::Texture>& texture);
  static Config parseConfig(const host::XML& config);
  void updateEmissionRate();
  void cancelCallback();

  int mEmitterType = 0;
  double mEmitterXVariance, mEmitterYVariance;
  int mMaxNumParticles = 0;
  double mLifespan, mLifespanVariance;
  double mStartSize, mStartSizeVariance, mEndSize, mEndSizeVariance;
  double mEmitAngle, mEmitAngleVariance;
  double mStartRotation, mStartRotationVariance, mEndRotation, mEndRotationVariance;
  double mSpeed, mSpeedVariance;
  double mGravityX, mGravityY;
  double mRadialAcceleration, mRadialAccelerationVariance;
  double mTangentialAcceleration, mTangentialAccelerationVariance;
  double mMaxRadius, mMaxRadiusVariance, mMinRadius;
  double mRotatePerSecond, mRotatePerSecondVariance;
  host::Ref<ColorArgb> mStartColor, mStartColorVariance, mEndColor, mEndColorVariance;
  double mDuration;
  uint32_t timeoutId_ = 0;
};

}  // namespace extend::particlesystem
