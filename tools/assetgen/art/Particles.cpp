// The two particle effects of the skill bar with their textures: "fixwall" (repair: green
// and gold motes rising along the whole fence line) and "chongneng" (charge: blue energy
// streaming up over the board from the skill bar).
#include <cmath>

#include "art/Art.h"
#include "assetgen/ParticleConfig.h"

namespace art {

using namespace assetgen;

namespace {

// Particle textures are white so the configured colours tint them.
Image sparkTexture() {
  Image img(32, 32);
  cairo_t* cr = img.cr();
  glow(cr, 16, 16, 16, hex(0xffffff, 0.55));
  starPath(cr, 16, 16, 15, 3, 4);
  setColor(cr, hex(0xffffff));
  cairo_fill(cr);
  return img;
}

Image orbTexture() {
  Image img(32, 32);
  cairo_t* cr = img.cr();
  glow(cr, 16, 16, 16, hex(0xffffff, 1.0));
  return img;
}

}  // namespace

void makeParticles(ArtSet& set) {
  ParticleConfig fix;
  fix.textureFile = "fixwall.png";
  fix.sourceVarianceX = 300;  // the fence line is 640 wide, the emitter at its middle
  fix.sourceVarianceY = 12;
  fix.maxParticles = 220;
  fix.lifespan = 1.1;
  fix.lifespanVariance = 0.35;
  fix.startSize = 30;
  fix.startSizeVariance = 10;
  fix.finishSize = 6;
  fix.angle = 270;  // upwards
  fix.angleVariance = 18;
  fix.speed = 90;
  fix.speedVariance = 40;
  fix.gravityY = -40;
  fix.rotationEnd = 180;
  fix.rotationEndVariance = 90;
  fix.startColor = {0.45, 1.0, 0.55, 1.0};
  fix.startColorVariance = {0.1, 0, 0.1, 0};
  fix.finishColor = {1.0, 0.9, 0.35, 0.0};
  fix.blendFuncSource = 770;
  fix.blendFuncDestination = 1;  // additive: the motes glow
  fix.duration = 1.5;
  set.addFile("ptc/fixwall.ptc", writeParticleConfig(fix));
  Image spark = sparkTexture();
  set.addFile("ptc/fixwall.png", spark.png());
  set.loosePictures.emplace_back("ptc/fixwall.png", std::move(spark));

  ParticleConfig charge;
  charge.textureFile = "chongneng.png";
  charge.sourceVarianceX = 310;
  charge.sourceVarianceY = 6;
  charge.maxParticles = 300;
  charge.lifespan = 1.2;
  charge.lifespanVariance = 0.3;
  charge.startSize = 26;
  charge.startSizeVariance = 8;
  charge.finishSize = 10;
  charge.angle = 270;
  charge.angleVariance = 6;
  charge.speed = 380;
  charge.speedVariance = 120;
  charge.tangentialAcceleration = 0;
  charge.tangentialAccelVariance = 60;
  charge.startColor = {0.35, 0.75, 1.0, 1.0};
  charge.startColorVariance = {0.1, 0.1, 0, 0};
  charge.finishColor = {0.7, 0.4, 1.0, 0.0};
  charge.blendFuncSource = 770;
  charge.blendFuncDestination = 1;
  charge.duration = 2;
  set.addFile("ptc/chongneng.ptc", writeParticleConfig(charge));
  Image orb = orbTexture();
  set.addFile("ptc/chongneng.png", orb.png());
  set.loosePictures.emplace_back("ptc/chongneng.png", std::move(orb));
}

}  // namespace art
