/*
 * Runs a particle emitter described by XML settings. The public constructor parses them into a
 * Config first, because the base class needs capacity, rate and blend factors before the fields of
 * this class exist. initParticle then draws a particle's start values and changes per second from
 * the fields, and advanceParticle applies these changes over the passed time. A changed size or
 * speed thus reaches only particles born afterwards, while gravity, emitter type and minimum
 * radius are read at every step. startPD adds a timer, which stop and the destructor cancel.
 */
#include "extend/particlesystem/ConfigParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/textures/Texture.h"
#include "engine/utils/deg2rad.h"
#include "extend/particlesystem/ConfigParticle.h"
#include "extend/particlesystem/ParticleSystemStep.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/core/Value.h"
#include "host/core/XML.h"
#include "host/utils/TimerFunctions.h"

namespace extend::particlesystem {

using host::Ref;

namespace {

// Stands for a duration without end: parseConfig puts it in place of -1, and startPD sets no timer
// for it.
constexpr double kEndless = std::numeric_limits<double>::max();

// A spread in [-variance, variance).
double vary(double variance) { return variance * (host::Math::random() * 2.0 - 1.0); }

std::string attributeOf(const host::XML& config, std::string_view element,
                        std::string_view attribute) {
  // If the element occurs several times, the first one counts; if it is missing, the text is
  // empty.
  Ref<host::XMLList> list = config.child(element);
  if (!list || list->length() == 0) return {};
  return list->at(0)->attribute(attribute);
}

double floatOf(const host::XML& config, std::string_view element,
               std::string_view attribute = "value") {
  return host::parseFloat(attributeOf(config, element, attribute));
}

// Not a number reads as 0.
int intOf(const host::XML& config, std::string_view element) {
  return host::toInt32(host::parseInt(attributeOf(config, element, "value")));
}

double degreesOf(const host::XML& config, std::string_view element) {
  // The settings give angles in degrees, but the fields and particles hold radians, as std::cos
  // and std::sin need.
  return engine::utils::deg2rad(floatOf(config, element));
}

Ref<ColorArgb> colorOf(const host::XML& config, std::string_view element) {
  return host::make<ColorArgb>(floatOf(config, element, "red"), floatOf(config, element, "green"),
                               floatOf(config, element, "blue"), floatOf(config, element, "alpha"));
}

// Turns the OpenGL number of a blend factor into the name passed to the base class, for example
// 770 (0x302) into "sourceAlpha". An unknown number throws and so ends the construction of the
// system, whereas a setting that is not a number arrives here as 0 and gives "zero".
std::string blendFactorName(int value) {
  switch (value) {
    case 0:
      return "zero";
    case 1:
      return "one";
    case 0x300:
      return "sourceColor";
    case 0x301:
      return "oneMinusSourceColor";
    case 0x302:
      return "sourceAlpha";
    case 0x303:
      return "oneMinusSourceAlpha";
    case 0x304:
      return "destinationAlpha";
    case 0x305:
      return "oneMinusDestinationAlpha";
    case 0x306:
      return "destinationColor";
    case 0x307:
      return "oneMinusDestinationColor";
    default:
      throw host::ArgumentError("unsupported blending function: " + std::to_string(value));
  }
}

// Each channel whose variance is not 0 gets its spread, in the order red, green, blue, alpha.
void varyColor(ColorArgb& color, const ColorArgb& base, const ColorArgb& variance) {
  color.copyFrom(base);
  // A variance of 0 draws no random number, so how many numbers a birth uses up depends on the
  // settings.
  if (variance.red != 0) color.red += vary(variance.red);
  if (variance.green != 0) color.green += vary(variance.green);
  if (variance.blue != 0) color.blue += vary(variance.blue);
  if (variance.alpha != 0) color.alpha += vary(variance.alpha);
}

}  // namespace

// Carries the parsed settings from the XML to the constructor, already in the form the fields use:
// angles in radians, the lifespan with its lower limit applied and an endless duration replaced by
// kEndless. The blend factor names go on to the base class only.
struct ConfigParticleSystem::Config {
  double emitterXVariance, emitterYVariance, gravityX, gravityY;
  int emitterType, maxNumParticles;
  double lifespan, lifespanVariance, startSize, startSizeVariance, endSize, endSizeVariance;
  double emitAngle, emitAngleVariance, startRotation, startRotationVariance, endRotation,
      endRotationVariance;
  double speed, speedVariance, radialAcceleration, radialAccelerationVariance,
      tangentialAcceleration, tangentialAccelerationVariance;
  double maxRadius, maxRadiusVariance, minRadius, rotatePerSecond, rotatePerSecondVariance;
  Ref<ColorArgb> startColor, startColorVariance, endColor, endColorVariance;
  std::string blendFactorSource, blendFactorDestination;
  double duration;
};

// Called while the base class is not yet constructed, so it must work from the XML alone and not
// touch the state of the object.
ConfigParticleSystem::Config ConfigParticleSystem::parseConfig(const host::XML& xml) {
  Config c;
  c.emitterXVariance = floatOf(xml, "sourcePositionVariance", "x");
  c.emitterYVariance = floatOf(xml, "sourcePositionVariance", "y");
  c.gravityX = floatOf(xml, "gravity", "x");
  c.gravityY = floatOf(xml, "gravity", "y");
  c.emitterType = intOf(xml, "emitterType");
  c.maxNumParticles = intOf(xml, "maxParticles");
  // Math.max of the original: a lifespan that is not a number stays one.
  const double lifespan = floatOf(xml, "particleLifeSpan");
  // The limit keeps divisions by the lifespan finite: 100 particles with a lifespan of 0 get a
  // rate of 100 / 0.01 = 10000. The separate test is needed because std::max(0.01, NaN) would
  // return 0.01.
  c.lifespan = std::isnan(lifespan) ? lifespan : std::max(0.01, lifespan);
  c.lifespanVariance = floatOf(xml, "particleLifespanVariance");
  c.startSize = floatOf(xml, "startParticleSize");
  c.startSizeVariance = floatOf(xml, "startParticleSizeVariance");
  c.endSize = floatOf(xml, "finishParticleSize");
  // XML names are case-sensitive, so the capital F of this element matters.
  c.endSizeVariance = floatOf(xml, "FinishParticleSizeVariance");
  c.emitAngle = degreesOf(xml, "angle");
  c.emitAngleVariance = degreesOf(xml, "angleVariance");
  c.startRotation = degreesOf(xml, "rotationStart");
  c.startRotationVariance = degreesOf(xml, "rotationStartVariance");
  c.endRotation = degreesOf(xml, "rotationEnd");
  c.endRotationVariance = degreesOf(xml, "rotationEndVariance");
  c.speed = floatOf(xml, "speed");
  c.speedVariance = floatOf(xml, "speedVariance");
  c.radialAcceleration = floatOf(xml, "radialAcceleration");
  c.radialAccelerationVariance = floatOf(xml, "radialAccelVariance");
  c.tangentialAcceleration = floatOf(xml, "tangentialAcceleration");
  c.tangentialAccelerationVariance = floatOf(xml, "tangentialAccelVariance");
  c.maxRadius = floatOf(xml, "maxRadius");
  c.maxRadiusVariance = floatOf(xml, "maxRadiusVariance");
  c.minRadius = floatOf(xml, "minRadius");
  c.rotatePerSecond = degreesOf(xml, "rotatePerSecond");
  c.rotatePerSecondVariance = degreesOf(xml, "rotatePerSecondVariance");
  c.startColor = colorOf(xml, "startColor");
  c.startColorVariance = colorOf(xml, "startColorVariance");
  c.endColor = colorOf(xml, "finishColor");
  c.endColorVariance = colorOf(xml, "finishColorVariance");
  c.blendFactorSource = blendFactorName(intOf(xml, "blendFuncSource"));
  c.blendFactorDestination = blendFactorName(intOf(xml, "blendFuncDestination"));
  const double duration = floatOf(xml, "duration");
  c.duration = duration == -1 ? kEndless : duration;
  return c;
}

// Parses once and delegates, because both the base class arguments and the fields need the values.
ConfigParticleSystem::ConfigParticleSystem(const host::XML& config,
                                           const Ref<engine::textures::Texture>& texture)
    : ConfigParticleSystem(parseConfig(config), texture) {}

// The base class gets the same quotient that updateEmissionRate computes later: 200 particles with
// a lifespan of 2 seconds make 100 per second, enough to replace the ones that die when the system
// is full.
ConfigParticleSystem::ConfigParticleSystem(const Config& c,
                                           const Ref<engine::textures::Texture>& texture)
    : ParticleSystem(texture, c.maxNumParticles / c.lifespan, c.maxNumParticles, c.maxNumParticles,
                     c.blendFactorSource, c.blendFactorDestination),
      mEmitterType(c.emitterType),
      mEmitterXVariance(c.emitterXVariance),
      mEmitterYVariance(c.emitterYVariance),
      mMaxNumParticles(c.maxNumParticles),
      mLifespan(c.lifespan),
      mLifespanVariance(c.lifespanVariance),
      mStartSize(c.startSize),
      mStartSizeVariance(c.startSizeVariance),
      mEndSize(c.endSize),
      mEndSizeVariance(c.endSizeVariance),
      mEmitAngle(c.emitAngle),
      mEmitAngleVariance(c.emitAngleVariance),
      mStartRotation(c.startRotation),
      mStartRotationVariance(c.startRotationVariance),
      mEndRotation(c.endRotation),
      mEndRotationVariance(c.endRotationVariance),
      mSpeed(c.speed),
      mSpeedVariance(c.speedVariance),
      mGravityX(c.gravityX),
      mGravityY(c.gravityY),
      mRadialAcceleration(c.radialAcceleration),
      mRadialAccelerationVariance(c.radialAccelerationVariance),
      mTangentialAcceleration(c.tangentialAcceleration),
      mTangentialAccelerationVariance(c.tangentialAccelerationVariance),
      mMaxRadius(c.maxRadius),
      mMaxRadiusVariance(c.maxRadiusVariance),
      mMinRadius(c.minRadius),
      mRotatePerSecond(c.rotatePerSecond),
      mRotatePerSecondVariance(c.rotatePerSecondVariance),
      mStartColor(c.startColor),
      mStartColorVariance(c.startColorVariance),
      mEndColor(c.endColor),
      mEndColorVariance(c.endColorVariance),
      mDuration(c.duration) {}

// Without this, a pending timer would still call the callback after the system is gone.
ConfigParticleSystem::~ConfigParticleSystem() { cancelCallback(); }

const host::ClassInfo& ConfigParticleSystem::staticClassInfo() {
  using S = ConfigParticleSystem;
  // Built once, on first use. Access by name goes through the setters, so writing "lifespan" or
  // "maxNumParticles" this way also updates the emission rate.
  static const host::ClassInfo info(
      "extend.particlesystem::ConfigParticleSystem", &ParticleSystem::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("emitterType", &S::emitterType, &S::setEmitterType);
        t.add("emitterXVariance", &S::emitterXVariance, &S::setEmitterXVariance);
        t.add("emitterYVariance", &S::emitterYVariance, &S::setEmitterYVariance);
        t.add("maxNumParticles", &S::maxNumParticles, &S::setMaxNumParticles);
        t.add("lifespan", &S::lifespan, &S::setLifespan);
        t.add("lifespanVariance", &S::lifespanVariance, &S::setLifespanVariance);
        t.add("startSize", &S::startSize, &S::setStartSize);
        t.add("startSizeVariance", &S::startSizeVariance, &S::setStartSizeVariance);
        t.add("endSize", &S::endSize, &S::setEndSize);
        t.add("endSizeVariance", &S::endSizeVariance, &S::setEndSizeVariance);
        t.add("emitAngle", &S::emitAngle, &S::setEmitAngle);
        t.add("emitAngleVariance", &S::emitAngleVariance, &S::setEmitAngleVariance);
        t.add("startRotation", &S::startRotation, &S::setStartRotation);
        t.add("startRotationVariance", &S::startRotationVariance, &S::setStartRotationVariance);
        t.add("endRotation", &S::endRotation, &S::setEndRotation);
        t.add("endRotationVariance", &S::endRotationVariance, &S::setEndRotationVariance);
        t.add("speed", &S::speed, &S::setSpeed);
        t.add("speedVariance", &S::speedVariance, &S::setSpeedVariance);
        t.add("gravityX", &S::gravityX, &S::setGravityX);
        t.add("gravityY", &S::gravityY, &S::setGravityY);
        t.add("radialAcceleration", &S::radialAcceleration, &S::setRadialAcceleration);
        t.add("radialAccelerationVariance", &S::radialAccelerationVariance,
              &S::setRadialAccelerationVariance);
        t.add("tangentialAcceleration", &S::tangentialAcceleration, &S::setTangentialAcceleration);
        t.add("tangentialAccelerationVariance", &S::tangentialAccelerationVariance,
              &S::setTangentialAccelerationVariance);
        t.add("maxRadius", &S::maxRadius, &S::setMaxRadius);
        t.add("maxRadiusVariance", &S::maxRadiusVariance, &S::setMaxRadiusVariance);
        t.add("minRadius", &S::minRadius, &S::setMinRadius);
        t.add("rotatePerSecond", &S::rotatePerSecond, &S::setRotatePerSecond);
        t.add("rotatePerSecondVariance", &S::rotatePerSecondVariance,
              &S::setRotatePerSecondVariance);
        t.add("duration", &S::duration, &S::setDuration);
      });
  return info;
}

const host::ClassInfo& ConfigParticleSystem::classInfo() const { return staticClassInfo(); }

void ConfigParticleSystem::dispose() {
  ParticleSystem::dispose();
  // Also cancels the callback of startPD. As this runs after the base class was disposed,
  // ParticleSystem::stop has to work in that state.
  stop();
}

void ConfigParticleSystem::stop(bool clearParticles) {
  ParticleSystem::stop(clearParticles);
  // A system stopped early does not report its end: the callback is dropped, not called ahead of
  // time.
  cancelCallback();
}

void ConfigParticleSystem::cancelCallback() {
  host::utils::clearTimeout(timeoutId_);
  // 0 marks that no timer is pending, so a second cancel does not clear the same id again.
  timeoutId_ = 0;
}

// Starts the emission for the configured duration and calls callBack when that time and delayTime,
// in milliseconds, have passed: a duration of 2 with a delayTime of 500 waits 2500 ms. Starting
// again drops the callback of the earlier start.
void ConfigParticleSystem::startPD(const host::Function& callBack, int delayTime) {
  start(mDuration);
  cancelCallback();
  // An endless run never ends, so it gets no timer, whether it is marked by kEndless or by a plain
  // -1. Without the test, kEndless * 1000 would overflow to infinity.
  if (mDuration != -1 && mDuration != kEndless && callBack)
    timeoutId_ = host::utils::setTimeout(callBack, mDuration * 1000 + delayTime);
}

void ConfigParticleSystem::setMaxNumParticles(int value) {
  setMaxCapacity(value);
  // Read back from the base class, so the emission rate follows the capacity really in force and
  // not the one asked for.
  mMaxNumParticles = maxCapacity();
  updateEmissionRate();
}

void ConfigParticleSystem::setLifespan(double value) {
  // The same lower limit as in parseConfig. Living particles keep the totalTime they were born
  // with.
  mLifespan = std::isnan(value) ? value : std::max(0.01, value);
  updateEmissionRate();
}

// Has to run after each change of capacity or lifespan; it replaces whatever emission rate was set
// before.
void ConfigParticleSystem::updateEmissionRate() { setEmissionRate(mMaxNumParticles / mLifespan); }

// initParticle and advanceParticle cast without a check, so the particles of this system must be
// made here as ConfigParticle.
Ref<Particle> ConfigParticleSystem::createParticle() { return host::make<ConfigParticle>(); }

void ConfigParticleSystem::initParticle(Particle& base) {
  auto& particle = static_cast<ConfigParticle&>(base);
  // The variance can push the value to 0 or below in spite of the limit on mLifespan: 0.5 with a
  // variance of 1 gives -0.5 up to 1.5. Later divisions by lifespan rely on the test that follows.
  const double lifespan = mLifespan + vary(mLifespanVariance);
  if (lifespan <= 0) {
    // Born dead: invisible, and removed at the next step instead of being drawn with the state
    // of an earlier life.
    particle.currentTime = particle.totalTime;
    particle.alpha = 0;
    return;
  }

  particle.currentTime = 0;
  particle.totalTime = lifespan;

  particle.x = emitterX() + vary(mEmitterXVariance);
  particle.y = emitterY() + vary(mEmitterYVariance);
  // The emitter position without the spread: radial and tangential acceleration act around this
  // point, not around the particle's own birth place. Being a copy, it stays put when the emitter
  // moves.
  particle.startX = emitterX();
  particle.startY = emitterY();

  const double angle = mEmitAngle + vary(mEmitAngleVariance);
  const double speed = mSpeed + vary(mSpeedVariance);
  particle.velocityX = speed * std::cos(angle);
  particle.velocityY = speed * std::sin(angle);

  // The values for both emitter types are filled in, whatever mEmitterType is, because the type is
  // read at each step and can change during a particle's life.
  particle.emitRadius = mMaxRadius + vary(mMaxRadiusVariance);
  // The loss of radius per second: a maximum radius of 100 and a lifespan of 2 give 50.
  particle.emitRadiusDelta = mMaxRadius / lifespan;
  particle.emitRotation = mEmitAngle + vary(mEmitAngleVariance);
  particle.emitRotationDelta = mRotatePerSecond + vary(mRotatePerSecondVariance);
  particle.radialAcceleration = mRadialAcceleration + vary(mRadialAccelerationVariance);
  particle.tangentialAcceleration = mTangentialAcceleration + vary(mTangentialAccelerationVariance);

  // The lower limit of 0.1 keeps a large variance from giving a size of zero or less.
  const double startSize = std::max(0.1, mStartSize + vary(mStartSizeVariance));
  const double endSize = std::max(0.1, mEndSize + vary(mEndSizeVariance));
  const double textureWidth = texture()->width();
  // Sizes are widths in the texture's units: size 32 on a texture 64 wide is scale 0.5, and
  // growing to 64 within 2 seconds adds ((64 - 32) / 2) / 64 = 0.25 per second.
  particle.scale = startSize / textureWidth;
  particle.scaleDelta = ((endSize - startSize) / lifespan) / textureWidth;

  ColorArgb& color = *particle.colorArgb;
  ColorArgb& colorDelta = *particle.colorArgbDelta;
  varyColor(color, *mStartColor, *mStartColorVariance);
  // Only the difference to the start colour is kept, so a local object is enough.
  ColorArgb endColor;
  varyColor(endColor, *mEndColor, *mEndColorVariance);
  // Going from 1 to 0 in 2 seconds gives -0.5 per second. Channels may lie outside 0 to 1 here, as
  // toRgb clamps them only when packing. The particle's own color and alpha are written in
  // advanceParticle, not here.
  colorDelta.red = (endColor.red - color.red) / lifespan;
  colorDelta.green = (endColor.green - color.green) / lifespan;
  colorDelta.blue = (endColor.blue - color.blue) / lifespan;
  colorDelta.alpha = (endColor.alpha - color.alpha) / lifespan;

  const double startRotation = mStartRotation + vary(mStartRotationVariance);
  const double endRotation = mEndRotation + vary(mEndRotationVariance);
  particle.rotation = startRotation;
  // The plain signed difference, not the shortest way round: from 0 to two pi is a full turn.
  particle.rotationDelta = (endRotation - startRotation) / lifespan;
}

void ConfigParticleSystem::advanceTime(double passedTime) {
  step<ConfigParticleSystem>(passedTime);
}

void ConfigParticleSystem::advanceParticle(Particle& base, double passedTime) {
  auto& particle = static_cast<ConfigParticle&>(base);
  const double restTime = particle.totalTime - particle.currentTime;
  // Cuts the step to the lifetime left, so size, colour and rotation do not run past their end
  // values: with 0.01 seconds left, a step of 0.016 counts as 0.01.
  passedTime = restTime > passedTime ? passedTime : restTime;
  particle.currentTime += passedTime;

  if (mEmitterType == EMITTER_TYPE_RADIAL) {
    particle.emitRotation += particle.emitRotationDelta * passedTime;
    particle.emitRadius -= particle.emitRadiusDelta * passedTime;
    // The place is computed anew from angle and radius around the current emitter position, so a
    // moving emitter takes its particles along. Angle 0 lies to the left: an emitter at 100 with a
    // radius of 50 gives x = 50.
    particle.x = emitterX() - std::cos(particle.emitRotation) * particle.emitRadius;
    particle.y = emitterY() + std::sin(particle.emitRotation) * particle.emitRadius;
    // Falling below the minimum radius ends the life early, by marking the whole lifetime as used
    // up.
    if (particle.emitRadius < mMinRadius) particle.currentTime = particle.totalTime;
  } else {
    const double distanceX = particle.x - particle.startX;
    const double distanceY = particle.y - particle.startY;
    double distanceScalar = std::sqrt(distanceX * distanceX + distanceY * distanceY);
    // Avoids a division by zero for a particle right on the start point: its direction becomes 0,
    // 0 and only gravity acts on it.
    if (distanceScalar < 0.01) distanceScalar = 0.01;
    const double radialX = distanceX / distanceScalar;
    const double radialY = distanceY / distanceScalar;
    // The tangential direction is the radial one turned by a quarter, (-radialY, radialX): for a
    // particle at direction (1, 0), tangential acceleration changes only velocityY.
    particle.velocityX += passedTime * (radialX * particle.radialAcceleration + mGravityX -
                                        radialY * particle.tangentialAcceleration);
    particle.velocityY += passedTime * (radialY * particle.radialAcceleration + mGravityY +
                                        radialX * particle.tangentialAcceleration);
    // Uses the velocity just updated, so the acceleration of this step already moves the particle.
    particle.x += particle.velocityX * passedTime;
    particle.y += particle.velocityY * passedTime;
  }

  particle.scale += particle.scaleDelta * passedTime;
  particle.rotation += particle.rotationDelta * passedTime;

  ColorArgb& color = *particle.colorArgb;
  const ColorArgb& delta = *particle.colorArgbDelta;
  color.red += delta.red * passedTime;
  color.green += delta.green * passedTime;
  color.blue += delta.blue * passedTime;
  color.alpha += delta.alpha * passedTime;
  // The exact channels stay in colorArgb and only a packed copy goes out, so small changes add up:
  // 0.002 per step is about half of one of the 255 levels and would be lost in whole numbers.
  particle.color = color.toRgb();
  // Passed on as it is, without the clamping that toRgb applies to the other three channels.
  particle.alpha = color.alpha;
}

}  // namespace extend::particlesystem
