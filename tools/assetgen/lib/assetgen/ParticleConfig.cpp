/*
 * Turns a ParticleConfig into XML text, one element per setting in a fixed order. The blend
 * factors and lifespan are checked before any text is built, so a bad configuration yields an
 * exception and no partial document. Small helpers format each kind of element, and numbers all
 * pass through `num`.
 */
#include "assetgen/ParticleConfig.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "assetgen/Atlas.h"

namespace assetgen {

namespace {

// Six significant digits without trailing zeros: 1.0 becomes "1" and 1.0 / 3 becomes "0.333333".
// The longest results, such as "-1.23457e+308", fit the buffer easily.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// The element name goes in unescaped, so it must be a plain XML name; the callers here pass
// literals. Integer settings arrive as doubles and still print without a decimal point, 770 as
// "770".
std::string value(const char* element, double v) {
  return std::string("  <") + element + " value=\"" + num(v) + "\"/>\n";
}

std::string pair(const char* element, double x, double y) {
  return std::string("  <") + element + " x=\"" + num(x) + "\" y=\"" + num(y) + "\"/>\n";
}

std::string color(const char* element, const ParticleColor& c) {
  return std::string("  <") + element + " red=\"" + num(c.red) + "\" green=\"" + num(c.green) +
         "\" blue=\"" + num(c.blue) + "\" alpha=\"" + num(c.alpha) + "\"/>\n";
}

// Accepts 0, 1 and the run 0x300 to 0x307, which is 768 to 775 in decimal. The default source
// factor 770 is 0x302 and passes; 776 throws.
void checkBlend(int v) {
  static constexpr std::array<int, 10> known{0,     1,     0x300, 0x301, 0x302,
                                             0x303, 0x304, 0x305, 0x306, 0x307};
  for (int k : known)
    if (k == v) return;
  throw std::runtime_error("unsupported blending function: " + std::to_string(v));
}

}  // namespace

std::string writeParticleConfig(const ParticleConfig& c) {
  checkBlend(c.blendFuncSource);
  checkBlend(c.blendFuncDestination);
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(c.lifespan > 0)) throw std::runtime_error("particle lifespan must be positive");
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<particleEmitterConfig>\n";
  // The file name is the only free text in the document, so it alone needs escaping; with no name
  // the element is left out entirely.
  if (!c.textureFile.empty()) x += "  <texture name=\"" + xmlEscape(c.textureFile) + "\"/>\n";
  x += pair("sourcePositionVariance", c.sourceVarianceX, c.sourceVarianceY);
  x += pair("gravity", c.gravityX, c.gravityY);
  x += value("emitterType", c.emitterType);
  x += value("maxParticles", c.maxParticles);
  // Element names are what the particle system looks for, so their uneven spelling ("LifeSpan"
  // beside "Lifespan", and the capital in "FinishParticleSizeVariance") has to stay as it is.
  x += value("particleLifeSpan", c.lifespan);
  x += value("particleLifespanVariance", c.lifespanVariance);
  x += value("startParticleSize", c.startSize);
  x += value("startParticleSizeVariance", c.startSizeVariance);
  x += value("finishParticleSize", c.finishSize);
  x += value("FinishParticleSizeVariance", c.finishSizeVariance);
  x += value("angle", c.angle);
  x += value("angleVariance", c.angleVariance);
  x += value("rotationStart", c.rotationStart);
  x += value("rotationStartVariance", c.rotationStartVariance);
  x += value("rotationEnd", c.rotationEnd);
  x += value("rotationEndVariance", c.rotationEndVariance);
  x += value("speed", c.speed);
  x += value("speedVariance", c.speedVariance);
  x += value("radialAcceleration", c.radialAcceleration);
  x += value("radialAccelVariance", c.radialAccelVariance);
  x += value("tangentialAcceleration", c.tangentialAcceleration);
  x += value("tangentialAccelVariance", c.tangentialAccelVariance);
  x += value("maxRadius", c.maxRadius);
  x += value("maxRadiusVariance", c.maxRadiusVariance);
  x += value("minRadius", c.minRadius);
  x += value("rotatePerSecond", c.rotatePerSecond);
  x += value("rotatePerSecondVariance", c.rotatePerSecondVariance);
  x += color("startColor", c.startColor);
  x += color("startColorVariance", c.startColorVariance);
  x += color("finishColor", c.finishColor);
  x += color("finishColorVariance", c.finishColorVariance);
  x += value("blendFuncSource", c.blendFuncSource);
  x += value("blendFuncDestination", c.blendFuncDestination);
  x += value("duration", c.duration);
  x += "</particleEmitterConfig>\n";
  return x;
}

}  // namespace assetgen
