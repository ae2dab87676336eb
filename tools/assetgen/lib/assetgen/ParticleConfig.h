#pragma once

#include <string>

namespace assetgen {

struct ParticleColor {
  double red = 1, green = 1, blue = 1, alpha = 1;
};

// The settings of a configured particle emitter, written as the particle system reads
// them: angles in degrees, sizes in points, times in seconds, colours 0-1, blend factors
// as OpenGL constants (770 source alpha, 771 one minus source alpha, 1 one).
struct ParticleConfig {
  double sourceVarianceX = 0, sourceVarianceY = 0;
  double gravityX = 0, gravityY = 0;
  int emitterType = 0;  // 0 gravity, 1 radial
  int maxParticles = 100;
  double lifespan = 1, lifespanVariance = 0;
  double startSize = 32, startSizeVariance = 0;
  double finishSize = 16, finishSizeVariance = 0;
  double angle = 0, angleVariance = 0;
  double rotationStart = 0, rotationStartVariance = 0;
  double rotationEnd = 0, rotationEndVariance = 0;
  double speed = 100, speedVariance = 0;
  double radialAcceleration = 0, radialAccelVariance = 0;
  double tangentialAcceleration = 0, tangentialAccelVariance = 0;
  double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
  double rotatePerSecond = 0, rotatePerSecondVariance = 0;
  ParticleColor startColor, startColorVariance{0, 0, 0, 0};
  ParticleColor finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
  int blendFuncSource = 770, blendFuncDestination = 1;
  double duration = -1;     // -1: endless
  std::string textureFile;  // the texture's file name, for readers of the document
};

// The XML document of a configuration. Refuses blend factors the particle system does not
// know and a lifespan that is not positive.
std::string writeParticleConfig(const ParticleConfig& config);

}  // namespace assetgen
