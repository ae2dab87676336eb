// The sprites workload on the engine: N images of 32 x 32 cells of one 256 x 256 atlas made in
// code, centred on their positions, moving, bouncing off the edges and turning every frame, on
// a 640 x 1136 off-screen stage cleared to (20, 22, 30). Each frame is one engine frame (the
// images are updated in an "enterFrame" listener, then the tree is drawn and presented) plus
// waiting for the GPU, so the time includes rasterising. The same again on a context that
// accepts every call and draws nothing gives the engine's CPU cost alone, beside the floor of
// that work measured in the same process: each engine frame is followed by a frame of a plain
// loop doing the same update and vertex writes as the reference's raw CPU program. Every line
// also gives the memory its run took (bench::WorkloadMemory), not the process's running peak.
//
// The start state and the per-frame update repeat those of the reference programs exactly
// (xorshift32 seeded with 0x5EED1234, the same draws in the same order, single-precision
// arithmetic), so both do the same work.
//
// `sprites --help` describes the command line, the environment and the output.
//
// The particles workload follows: one configured particle system at its maximum capacity (8192
// particles of an 8 x 8 dot, one second of life, an endless gravity emitter in the middle of the
// stage, the host's random numbers seeded with 1), advanced by the juggler and drawn every frame.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "extend/particlesystem/ConfigParticleSystem.h"
#include "host/core/Math.h"
#include "host/core/XML.h"
#include "host/display/BitmapData.h"
#include "host/display/GpuSurface.h"
#include "host/display/Stage.h"
#include "host/geom/Rectangle.h"
#include "host/gpu/EglHeadless.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/runtime/RunLoop.h"

// Every allocation of the program is counted (HeapCount.cpp), so that a frame can say how many
// it made.
#include "BenchEngine.h"
#include "HeapCount.h"
#include "ParticleConfig.h"
#include "WorkloadMemory.h"

namespace {

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kAtlasSize = 256, kCell = 32, kGrid = 8;
constexpr float kHalf = 16.0f;
constexpr float kRotationStep = 0.02f;
constexpr float kTwoPi = 6.2831853f;
constexpr uint32_t kClearColor = 0x14161E;  // (20, 22, 30)

struct SpriteState {
  float x, y, vx, vy, angle;
  int cell;
};

struct Xorshift32 {
  uint32_t s;
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float uni() { return (next() >> 8) * (1.0f / 16777216.0f); }
};

std::vector<SpriteState> makeSprites(int n) {
  Xorshift32 r{0x5EED1234u};
  std::vector<SpriteState> sprites(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    SpriteState& s = sprites[static_cast<size_t>(i)];
    s.x = kHalf + r.uni() * (kWidth - 2 * kHalf);
    s.y = kHalf + r.uni() * (kHeight - 2 * kHalf);
    s.vx = (1.0f + 3.0f * r.uni()) * (r.uni() < 0.5f ? -1.f : 1.f);
    s.vy = (1.0f + 3.0f * r.uni()) * (r.uni() < 0.5f ? -1.f : 1.f);
    s.angle = r.uni() * kTwoPi;
    s.cell = i % 64;
  }
  return sprites;
}

void update(SpriteState& s) {
  const float minX = kHalf, maxX = kWidth - kHalf, minY = kHalf, maxY = kHeight - kHalf;
  s.x += s.vx;
  s.y += s.vy;
  if (s.x < minX) {
    s.x = 2 * minX - s.x;
    s.vx = -s.vx;
  } else if (s.x > maxX) {
    s.x = 2 * maxX - s.x;
    s.vx = -s.vx;
  }
  if (s.y < minY) {
    s.y = 2 * minY - s.y;
    s.vy = -s.vy;
  } else if (s.y > maxY) {
    s.y = 2 * maxY - s.y;
    s.vy = -s.vy;
  }
  s.angle += kRotationStep;
  if (s.angle > kTwoPi) s.angle -= kTwoPi;
}

// 8 x 8 cells of 32 x 32: a transparent 1-pixel margin, a white 2-pixel border and a distinct
// opaque colour inside.
host::Ref<host::display::BitmapData> makeAtlas() {
  auto bitmap = host::make<host::display::BitmapData>(kAtlasSize, kAtlasSize, true, 0);
  for (int c = 0; c < 64; ++c) {
    float h = c / 64.0f * 6.0f, sat = 0.85f, val = (c & 1) ? 1.0f : 0.7f;
    int hi = static_cast<int>(h) % 6;
    float f = h - std::floor(h);
    float pv = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
    const float rgb[6][3] = {{val, t, pv}, {q, val, pv}, {pv, val, t},
                             {pv, q, val}, {t, pv, val}, {val, pv, q}};
    auto channel = [](float v) { return static_cast<uint32_t>(static_cast<uint8_t>(v * 255)); };
    uint32_t inside =
        0xFF000000u | channel(rgb[hi][0]) << 16 | channel(rgb[hi][1]) << 8 | channel(rgb[hi][2]);
    int ox = (c % kGrid) * kCell, oy = (c / kGrid) * kCell;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        int edge = std::min(std::min(x, y), std::min(kCell - 1 - x, kCell - 1 - y));
        uint32_t argb = edge == 0 ? 0u : edge <= 2 ? 0xFFFFFFFFu : inside;
        bitmap->setPixel32(ox + x, oy + y, argb);
      }
    }
  }
  return bitmap;
}

// What the root of the engine builds its images from.
struct Workload {
  std::vector<SpriteState> sprites;
};
Workload* sWorkload = nullptr;

// The engine's root: one image per sprite, updated in every "enterFrame".
class SpritesRoot : public engine::display::Sprite {
 public:
  SpritesRoot() {
    mAtlas = engine::textures::Texture::fromBitmapData(makeAtlas(), false);
    for (int c = 0; c < 64; ++c) {
      host::geom::Rectangle region((c % kGrid) * kCell, (c / kGrid) * kCell, kCell, kCell);
      mCells.push_back(engine::textures::Texture::fromTexture(mAtlas, &region));
    }
    for (const SpriteState& s : sWorkload->sprites) {
      auto image = host::make<engine::display::Image>(mCells[static_cast<size_t>(s.cell)]);
      image->setPivotX(kHalf);
      image->setPivotY(kHalf);
      image->setSmoothing("none");
      place(*image, s);
      mImages.push_back(image.get());
      addChild(image);
    }
    addEventListener(engine::events::Event::ENTER_FRAME,
                     host::Function(this, &SpritesRoot::onEnterFrame));
  }

  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info(
        "bench::SpritesRoot", &engine::display::Sprite::staticClassInfo(), host::ClassKind::Sealed,
        nullptr, &host::makeInstance<SpritesRoot>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }

  void dispose() override {
    Sprite::dispose();
    for (const auto& cell : mCells) cell->dispose();
    mAtlas->dispose();
  }

 private:
  static void place(engine::display::Image& image, const SpriteState& s) {
    image.setX(s.x);
    image.setY(s.y);
    image.setRotation(s.angle);
  }

  void onEnterFrame() {
    std::vector<SpriteState>& sprites = sWorkload->sprites;
    for (size_t i = 0; i < sprites.size(); ++i) {
      update(sprites[i]);
      place(*mImages[i], sprites[i]);
    }
  }

  host::Ref<engine::textures::Texture> mAtlas;
  std::vector<host::Ref<engine::textures::Texture>> mCells;
  std::vector<engine::display::Image*> mImages;  // held as children
};

// The particles workload's root: one configured system at its maximum capacity.
class ParticlesRoot : public engine::display::Sprite {
 public:
  static constexpr int kParticles = 8192;

  ParticlesRoot() {
    auto dot = host::make<host::display::BitmapData>(8, 8, true, 0xFFFFFFFF);
    mTexture = engine::textures::Texture::fromBitmapData(dot, false);
    mSystem = host::make<extend::particlesystem::ConfigParticleSystem>(
        *host::XML::parse(bench::kParticleConfig), mTexture);
    mSystem->setEmitterX(kWidth / 2.0);
    mSystem->setEmitterY(kHeight / 2.0);
    addChild(mSystem);
    engine::core::Engine::currentJuggler()->add(mSystem);
    mSystem->startPD();
  }

  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info(
        "bench::ParticlesRoot", &engine::display::Sprite::staticClassInfo(),
        host::ClassKind::Sealed, nullptr, &host::makeInstance<ParticlesRoot>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }

  void dispose() override {
    engine::core::Engine::currentJuggler()->remove(mSystem);
    Sprite::dispose();
    mTexture->dispose();
  }

  int numParticles() const { return mSystem->numParticles(); }

 private:
  host::Ref<engine::textures::Texture> mTexture;
  host::Ref<extend::particlesystem::ConfigParticleSystem> mSystem;
};

struct Result {
  std::vector<double> frameMs;
  // The floor's frames, interleaved with the engine's (CPU mode only), and their ratios.
  std::vector<double> floorMs;
  std::vector<double> ratios;
  double drawCalls = 0;
  double allocations = 0;  // per measured frame
  int liveParticles = 0;
  // What the run took (bench::WorkloadMemory): heap held at the end and at the most, beyond
  // what was in use before it, and the resident peak while it ran.
  double heldMegabytes = 0;
  double heapPeakMegabytes = 0;
  double residentPeakMegabytes = 0;
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  double index = p * static_cast<double>(v.size() - 1);
  size_t lo = static_cast<size_t>(index);
  size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (index - static_cast<double>(lo));
}

double nowMs() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(clock::now().time_since_epoch()).count();
}

// The floor of the CPU frame, as the reference's raw CPU program does it: the same update, then
// each sprite's four rotated corners (single-precision sine and cosine), white, and its cell's
// texture coordinates, written as floats in the engine's vertex layout into one buffer.
void floorFrame(std::vector<SpriteState>& sprites, std::vector<float>& vertices) {
  float* v = vertices.data();
  for (SpriteState& s : sprites) {
    update(s);
    const float c = std::cos(s.angle), sn = std::sin(s.angle);
    const float lx[4] = {-kHalf, kHalf, kHalf, -kHalf}, ly[4] = {-kHalf, -kHalf, kHalf, kHalf};
    const float u0 = float((s.cell % kGrid) * kCell) / kAtlasSize;
    const float v0 = float((s.cell / kGrid) * kCell) / kAtlasSize;
    const float u1 = u0 + float(kCell) / kAtlasSize, v1 = v0 + float(kCell) / kAtlasSize;
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    for (int k = 0; k < 4; ++k) {
      *v++ = s.x + lx[k] * c - ly[k] * sn;
      *v++ = s.y + lx[k] * sn + ly[k] * c;
      *v++ = 1;
      *v++ = 1;
      *v++ = 1;
      *v++ = 1;
      *v++ = uv[2 * k];
      *v++ = uv[2 * k + 1];
    }
  }
}

// How often a long run says how far it is, in milliseconds.
constexpr double kReportMs = 3000;

// One run of the workload with contexts from `inner` (the off-screen device, or none: the null
// device), behind a recording device that counts the draw calls. On the null device each
// measured frame of the engine is followed by a frame of the floor, timed apart.
Result run(int n, int warmFrames, int measuredFrames, std::shared_ptr<host::gpu::GpuDriver> inner,
           const host::ClassInfo& rootClass = SpritesRoot::staticClassInfo()) {
  using host::runtime::RunLoop;
  const bool withFloor = inner == nullptr && &rootClass == &SpritesRoot::staticClassInfo();
  std::vector<SpriteState> floorSprites;
  std::vector<float> floorVertices;
  if (withFloor) {
    floorSprites = makeSprites(n);
    floorVertices.resize(size_t(n) * 4 * 8);
  }

  bench::WorkloadMemory memory;
  Workload workload{makeSprites(n)};
  sWorkload = &workload;
  const bool gpu = inner != nullptr;
  bench::BenchEngine::Options options;
  options.width = kWidth;
  options.height = kHeight;
  options.rootClass = &rootClass;
  options.driver = std::move(inner);
  bench::BenchEngine bench("sprites", options);
  engine::core::Engine& engine = bench.engine();
  host::gpu::GpuRecorder& recorder = bench.recorder();
  engine.stage()->setColor(kClearColor);

  Result result;
  // The record itself counts none.
  result.frameMs.reserve(static_cast<size_t>(measuredFrames));
  result.floorMs.reserve(static_cast<size_t>(measuredFrames));
  result.ratios.reserve(static_cast<size_t>(measuredFrames));
  int drawsBefore = 0;
  uint64_t allocationsBefore = 0;
  double lastReport = nowMs();
  for (int frame = 0; frame < warmFrames + measuredFrames; ++frame) {
    if (nowMs() - lastReport > kReportMs) {
      std::fprintf(stderr, "sprites N=%d (%s): frame %d of %d\n", n, gpu ? "gpu" : "cpu", frame,
                   warmFrames + measuredFrames);
      lastReport = nowMs();
    }
    if (frame == warmFrames) {
      drawsBefore = recorder.count("drawTriangles");
      allocationsBefore = bench::heapAllocations();
    }
    double start = nowMs();
    RunLoop::runFrame();
    engine.context()->finish();
    const double frameMs = nowMs() - start;
    if (frame >= warmFrames) result.frameMs.push_back(frameMs);
    if (withFloor) {
      start = nowMs();
      floorFrame(floorSprites, floorVertices);
      const double floorMs = nowMs() - start;
      if (frame >= warmFrames) {
        result.floorMs.push_back(floorMs);
        if (floorMs > 0) result.ratios.push_back(frameMs / floorMs);
      }
    }
  }
  result.drawCalls =
      static_cast<double>(recorder.count("drawTriangles") - drawsBefore) / measuredFrames;
  result.allocations =
      static_cast<double>(bench::heapAllocations() - allocationsBefore) / measuredFrames;
  if (auto* particles = dynamic_cast<ParticlesRoot*>(engine.root()))
    result.liveParticles = particles->numParticles();
  result.heldMegabytes = memory.heldMegabytes();
  result.heapPeakMegabytes = memory.peakHeapMegabytes();
  result.residentPeakMegabytes = memory.peakResidentMegabytes();
  // Where the system cannot start the resident peak afresh, the process's peak stands in.
  if (result.residentPeakMegabytes < 0) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    result.residentPeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
  }
  sWorkload = nullptr;
  // Keeps the floor's output alive.
  volatile float sink = 0;
  for (size_t i = 0; i < floorVertices.size(); i += 97) sink = sink + floorVertices[i];
  return result;
}

constexpr const char* kUsage =
    "Usage: sprites [N ...]\n"
    "\n"
    "Draws N rotating, bouncing 32 x 32 images from one atlas on a 640 x 1136 off-screen\n"
    "stage, for each N given (default: 1000 10000 50000), first on the off-screen GPU\n"
    "context, then on a device that accepts every call and draws nothing (the engine's\n"
    "CPU cost alone). Each N runs 30 warm-up and 300 measured frames (10 and 100 from\n"
    "50,000 images on).\n"
    "\n"
    "Output, one line per N and mode:\n"
    "  sprites N=<n>: median <ms> ms, p90 <ms> ms, <calls> draw calls, <MB> MB peak,\n"
    "      <count> allocations per frame, <MB> MB held, <MB> MB heap peak\n"
    "      a whole frame: update, drawing and waiting for the GPU; the peak resident\n"
    "      memory while this N ran (the process's peak where the system cannot start it\n"
    "      afresh); the heap allocations the program made per measured frame; the heap\n"
    "      the run still held at its end and held at the most, beyond what was in use\n"
    "      before it\n"
    "  sprites-cpu N=<n>: median <ms> ms, p90 <ms> ms, <count> allocations per frame,\n"
    "      <MB> MB held, <MB> MB heap peak\n"
    "      the same frame on the device that draws nothing\n"
    "  sprites-cpu-floor N=<n>: median <ms> ms, p90 <ms> ms; engine / floor <ratio>\n"
    "      (<p10>-<p90>)\n"
    "      the floor of that frame in the same process, each of its frames right after\n"
    "      one of the engine's: the same update and vertices written by a plain loop, as\n"
    "      the reference's raw CPU program does; the median ratio of the engine's frame\n"
    "      to the floor's, with the 10th and 90th percentiles\n"
    "then the particles workload, one configured particle system at its maximum\n"
    "capacity (60 warm-up and 300 measured frames), one line per mode:\n"
    "  particles N=8192: median <ms> ms, p90 <ms> ms, <calls> draw calls, <live> live,\n"
    "      <MB> MB peak, <MB> MB held, <MB> MB heap peak\n"
    "  particles-cpu N=8192: median <ms> ms, p90 <ms> ms, <live> live, <MB> MB held,\n"
    "      <MB> MB heap peak\n"
    "Progress goes to stderr every few seconds.\n"
    "\n"
    "Environment: SPRITES_ONLY=gpu or SPRITES_ONLY=cpu runs one mode alone.\n";

// The most images one run may ask for: what half the machine's memory holds at a generous
// 4 KiB per image (the engine needs well under one), and never more than a million.
long maxSprites() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  long limit = 1'000'000;
  if (pages > 0 && pageSize > 0) limit = std::min(limit, pages / 2 * (pageSize / 4096));
  return std::max(limit, 1L);
}

// 1234567 as "1,234,567".
std::string grouped(long n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return digits;
}

// What the program is drawing, for the message when memory runs out.
std::string sUnderWay = "nothing yet";

int runBenchmarks(int argc, char** argv) {
  std::vector<int> counts;
  const long most = maxSprites();
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help" || word == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    long n = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (ec != std::errc() || end != word.data() + word.size() || n < 1 || n > most) {
      std::fprintf(stderr,
                   "sprites: N must be a whole number from 1 to %ld, not '%.40s%s'\n"
                   "Try 'sprites --help'.\n",
                   most, argv[i], word.size() > 40 ? "..." : "");
      return 2;
    }
    counts.push_back(static_cast<int>(n));
  }
  if (counts.empty()) counts = {1000, 10000, 50000};

  const char* only = std::getenv("SPRITES_ONLY");
  const std::string mode = only ? only : "";
  if (!mode.empty() && mode != "gpu" && mode != "cpu") {
    std::fprintf(stderr, "sprites: SPRITES_ONLY must be 'gpu' or 'cpu', not '%.40s'\n", only);
    return 2;
  }
  const bool runGpu = mode != "cpu";
  const bool runCpu = mode != "gpu";

  for (int n : counts) {
    sUnderWay = grouped(n) + " images";
    int warm = n >= 50000 ? 10 : 30;
    int frames = n >= 50000 ? 100 : 300;
    if (runGpu) {
      Result gpu = run(n, warm, frames, std::make_shared<host::gpu::GlDriver>());
      std::printf(
          "sprites N=%d: median %.3f ms, p90 %.3f ms, %.0f draw calls, %.1f MB peak, "
          "%.1f allocations per frame, %.1f MB held, %.1f MB heap peak\n",
          n, percentile(gpu.frameMs, 0.5), percentile(gpu.frameMs, 0.9), gpu.drawCalls,
          gpu.residentPeakMegabytes, gpu.allocations, gpu.heldMegabytes, gpu.heapPeakMegabytes);
      std::fflush(stdout);
    }
    if (runCpu) {
      Result cpu = run(n, warm, frames, nullptr);
      std::printf(
          "sprites-cpu N=%d: median %.3f ms, p90 %.3f ms, %.1f allocations per frame, %.1f MB "
          "held, %.1f MB heap peak\n",
          n, percentile(cpu.frameMs, 0.5), percentile(cpu.frameMs, 0.9), cpu.allocations,
          cpu.heldMegabytes, cpu.heapPeakMegabytes);
      // A floor frame too short for the clock gives no ratio.
      if (!cpu.ratios.empty())
        std::printf(
            "sprites-cpu-floor N=%d: median %.3f ms, p90 %.3f ms; engine / floor %.2f "
            "(%.2f-%.2f)\n",
            n, percentile(cpu.floorMs, 0.5), percentile(cpu.floorMs, 0.9),
            percentile(cpu.ratios, 0.5), percentile(cpu.ratios, 0.1), percentile(cpu.ratios, 0.9));
      std::fflush(stdout);
    }
  }

  sUnderWay = "the particles workload";
  // Warmed for two lifespans, so the pool is full and turning over.
  const int n = ParticlesRoot::kParticles;
  if (runGpu) {
    host::Math::seed(1);
    Result gpu =
        run(n, 60, 300, std::make_shared<host::gpu::GlDriver>(), ParticlesRoot::staticClassInfo());
    std::printf(
        "particles N=%d: median %.3f ms, p90 %.3f ms, %.0f draw calls, %d live, %.1f MB "
        "peak, %.1f MB held, %.1f MB heap peak\n",
        n, percentile(gpu.frameMs, 0.5), percentile(gpu.frameMs, 0.9), gpu.drawCalls,
        gpu.liveParticles, gpu.residentPeakMegabytes, gpu.heldMegabytes, gpu.heapPeakMegabytes);
    std::fflush(stdout);
  }
  if (runCpu) {
    host::Math::seed(1);
    Result cpu = run(n, 60, 300, nullptr, ParticlesRoot::staticClassInfo());
    std::printf(
        "particles-cpu N=%d: median %.3f ms, p90 %.3f ms, %d live, %.1f MB held, %.1f MB heap "
        "peak\n",
        n, percentile(cpu.frameMs, 0.5), percentile(cpu.frameMs, 0.9), cpu.liveParticles,
        cpu.heldMegabytes, cpu.heapPeakMegabytes);
    std::fflush(stdout);
  }
  host::gpu::EglHeadless::shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return runBenchmarks(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "sprites: out of memory while drawing %s\n", sUnderWay.c_str());
    return 1;
  }
}
