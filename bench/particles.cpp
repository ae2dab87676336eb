// The particle system's step against the floor of the same work: one configured system of 8192
// particles of an 8 x 8 dot (one second of life, an endless gravity emitter, rotating,
// changing colour), stepped at 60 frames per second on the null GPU device, against a plain
// loop over structs doing the same per-particle arithmetic: the gravity update, the colour, the
// rotated corners written as vertices, and a dead particle born again with the same draws.
//
// Both run in the same process, interleaved round by round, so a loaded machine slows both
// alike. Prints nanoseconds per live particle for each and the ratio, as the median of the
// rounds with their range.
//
// Then the memory the workload takes (bench::WorkloadMemory): the system's and the plain loop's.
//
// `particles [rounds]` (default 15).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/textures/Texture.h"
#include "extend/particlesystem/ConfigParticleSystem.h"
#include "host/core/Math.h"
#include "host/core/XML.h"
#include "host/display/BitmapData.h"

#include "BenchEngine.h"
#include "ParticleConfig.h"
#include "WorkloadMemory.h"

namespace {

constexpr int kParticles = 8192;
constexpr int kFramesPerRound = 120;
constexpr double kStep = 1.0 / 60;
constexpr double kEmitterX = 320, kEmitterY = 568;

double nowNs() {
  return std::chrono::duration<double, std::nano>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The floor: the same fields and arithmetic as the configured system's gravity emitter, in a
// plain array, with the vertex write in the same pass.
struct PlainParticle {
  double x, y, scale, rotation, alpha, currentTime, totalTime;
  double startX, startY, velocityX, velocityY, radialAcceleration, tangentialAcceleration;
  double scaleDelta, rotationDelta;
  double red, green, blue, colorAlpha, redDelta, greenDelta, blueDelta, alphaDelta;
  uint32_t color;
};

double vary(double variance) { return variance * (host::Math::random() * 2.0 - 1.0); }

uint32_t channel(double value) {
  return !(value >= 0) ? 0u : value > 1 ? 255u : static_cast<uint32_t>(value * 255);
}

constexpr double kPi = 3.141592653589793;

void bear(PlainParticle& p) {
  p.currentTime = 0;
  p.totalTime = 1;
  p.x = kEmitterX + vary(40);
  p.y = kEmitterY + vary(40);
  p.startX = kEmitterX;
  p.startY = kEmitterY;
  const double angle = 270 * kPi / 180 + vary(60 * kPi / 180);
  const double speed = 300 + vary(100);
  p.velocityX = speed * std::cos(angle);
  p.velocityY = speed * std::sin(angle);
  p.radialAcceleration = 0;
  p.tangentialAcceleration = 20;
  const double startSize = std::max(0.1, 8 + vary(4));
  p.scale = startSize / 8;
  p.scaleDelta = (2 - startSize) / 8;
  p.red = 1;
  p.green = 0.7 + vary(0.2);
  p.blue = 0.2 + vary(0.2);
  p.colorAlpha = 1;
  p.redDelta = 0;
  p.greenDelta = -p.green;
  p.blueDelta = -p.blue;
  p.alphaDelta = -1;
  p.rotation = 0;
  p.rotationDelta = kPi;
}

void plainStep(std::vector<PlainParticle>& particles, std::vector<float>& vertices, double t) {
  constexpr double gravityX = 0, gravityY = 200, textureSize = 8;
  float* vertex = vertices.data();
  for (PlainParticle& p : particles) {
    if (p.currentTime >= p.totalTime) bear(p);
    const double step = std::min(t, p.totalTime - p.currentTime);
    p.currentTime += step;
    const double dx = p.x - p.startX, dy = p.y - p.startY;
    const double distance = std::max(0.01, std::sqrt(dx * dx + dy * dy));
    const double rx = dx / distance, ry = dy / distance;
    p.velocityX += step * (rx * p.radialAcceleration + gravityX - ry * p.tangentialAcceleration);
    p.velocityY += step * (ry * p.radialAcceleration + gravityY + rx * p.tangentialAcceleration);
    p.x += p.velocityX * step;
    p.y += p.velocityY * step;
    p.scale += p.scaleDelta * step;
    p.rotation += p.rotationDelta * step;
    p.red += p.redDelta * step;
    p.green += p.greenDelta * step;
    p.blue += p.blueDelta * step;
    p.colorAlpha += p.alphaDelta * step;
    p.color = channel(p.red) << 16 | channel(p.green) << 8 | channel(p.blue);
    p.alpha = p.colorAlpha;

    const float red = float((p.color >> 16 & 0xFF) / 255.0);
    const float green = float((p.color >> 8 & 0xFF) / 255.0);
    const float blue = float((p.color & 0xFF) / 255.0);
    const float alpha = float(p.alpha);
    const double hx = static_cast<int>(textureSize * p.scale) >> 1;
    const double hy = static_cast<int>(textureSize * p.scale) >> 1;
    const double cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    const double corners[8] = {p.x - cs * hx + sn * hy, p.y - sn * hx - cs * hy,
                               p.x + cs * hx + sn * hy, p.y + sn * hx - cs * hy,
                               p.x - cs * hx - sn * hy, p.y - sn * hx + cs * hy,
                               p.x + cs * hx - sn * hy, p.y + sn * hx + cs * hy};
    for (int v = 0; v < 4; ++v, vertex += 8) {
      vertex[0] = float(corners[2 * v]);
      vertex[1] = float(corners[2 * v + 1]);
      vertex[2] = red;
      vertex[3] = green;
      vertex[4] = blue;
      vertex[5] = alpha;
    }
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // The engine needs a root and a context; the system is stepped directly, outside the stage.
  bench::BenchEngine::Options options;
  options.start = false;
  bench::BenchEngine bench("particles", options);

  bench::WorkloadMemory memory;
  host::Math::seed(1);
  auto dot = host::make<host::display::BitmapData>(8, 8, true, 0xFFFFFFFF);
  auto texture = engine::textures::Texture::fromBitmapData(dot, false);
  auto system = host::make<extend::particlesystem::ConfigParticleSystem>(
      *host::XML::parse(bench::kParticleConfig), texture);
  system->setEmitterX(kEmitterX);
  system->setEmitterY(kEmitterY);
  system->start();

  std::vector<PlainParticle> plain(kParticles);
  for (size_t i = 0; i < plain.size(); ++i) {
    bear(plain[i]);
    plain[i].currentTime = double(i) / kParticles;  // staggered, as the emitter leaves them
  }
  std::vector<float> vertices(size_t(kParticles) * 4 * 8);

  // Warmed for two lifespans, so the pool is full and turning over.
  for (int frame = 0; frame < 120; ++frame) {
    system->advanceTime(kStep);
    plainStep(plain, vertices, kStep);
  }

  std::vector<double> libraryNs, plainNs, ratios;
  for (int round = 0; round < rounds; ++round) {
    double live = 0;
    double start = nowNs();
    for (int frame = 0; frame < kFramesPerRound; ++frame) {
      system->advanceTime(kStep);
      live += system->numParticles();
    }
    const double library = (nowNs() - start) / live;
    start = nowNs();
    for (int frame = 0; frame < kFramesPerRound; ++frame) plainStep(plain, vertices, kStep);
    const double floor = (nowNs() - start) / (double(kFramesPerRound) * kParticles);
    libraryNs.push_back(library);
    plainNs.push_back(floor);
    ratios.push_back(library / floor);
  }
  // Keeps the plain loop's output alive.
  volatile float sink = 0;
  for (size_t i = 0; i < vertices.size(); i += 97) sink = sink + vertices[i];

  auto range = [](const std::vector<double>& v) { return std::minmax_element(v.begin(), v.end()); };
  const auto [libLo, libHi] = range(libraryNs);
  const auto [plainLo, plainHi] = range(plainNs);
  const auto [ratioLo, ratioHi] = range(ratios);
  std::printf(
      "particles N=%d (%d live): library %.1f ns per particle (%.1f-%.1f), plain loop %.1f "
      "(%.1f-%.1f), ratio %.2fx (%.2f-%.2f) over %d rounds\n",
      kParticles, system->numParticles(), median(libraryNs), *libLo, *libHi, median(plainNs),
      *plainLo, *plainHi, median(ratios), *ratioLo, *ratioHi, rounds);
  const double plainMegabytes =
      double(plain.capacity() * sizeof(PlainParticle) + vertices.capacity() * sizeof(float)) /
      (1024 * 1024);
  std::printf("particles memory: %s (the system, and the plain loop's %.1f MB of arrays)\n",
              memory.describe().c_str(), plainMegabytes);

  system->dispose();
  system = nullptr;
  return 0;
}
