// A screen of symbol movie clips stepped frame by frame: 200 clips of one package, each
// 12 frames long and showing 6 pooled sprites a frame at new places, scales and skews, are
// advanced one tick each per measured frame (drawing is left out: this is the cost of frame
// application). The reference does the same placements on plain engine sprites through the
// property setters, re-adding the children with the ordinary add and its events, as code
// without pooled frame records would. Every allocation is counted, so each line also says how
// many a frame made once the clips were built.
//
// Output, one line each: "clips: <us> us per frame, <n> allocations per frame",
// "setters reference: <us> us per frame, <n> allocations per frame", "ratio: <clips/reference>".
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "HeapCount.h"
#include "engine/display/Sprite.h"
#include "engine/utils/AssetManager.h"
#include "host/utils/ByteArray.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace {

constexpr int kClips = 200, kFrames = 12, kPerFrame = 6, kMeasured = 600;

struct Place {
  double x, y, scale, skew;
};
Place placeOf(int frame, int i) {
  return {frame * 3.0 + i * 10, i * 7.0 - frame, 1 + 0.05 * frame, frame * 15.0 + i};
}

std::string packageJson() {
  std::string frames;
  char record[160];
  for (int f = 0; f < kFrames; ++f) {
    frames += f ? ",[" : "[";
    for (int i = 0; i < kPerFrame; ++i) {
      Place p = placeOf(f, i);
      std::snprintf(record, sizeof record,
                    "%s[\"spr_dot\",\"spr\",%g,%g,%g,%g,%g,%g,1,\"dot%d\",%d,\"normal\"]",
                    i ? "," : "", p.x, p.y, p.scale, p.scale, p.skew, p.skew, i, i);
      frames += record;
    }
    frames += "]";
  }
  return "{\"spr\":{\"spr_dot\":[]},\"mc\":{\"mc_screen\":{\"frames\":[" + frames +
         "],\"labels\":[],\"objCount\":{\"spr_dot\":[\"spr\"," + std::to_string(kPerFrame) +
         "]},\"loop\":true}}}";
}

struct Result {
  double usPerFrame;
  double allocationsPerFrame;
};

template <class Step>
Result measure(Step&& step) {
  for (int f = 0; f < kFrames * 2; ++f) step(f);  // warm up: every frame applied once
  const uint64_t before = bench::heapAllocations();
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < kMeasured; ++f) step(f);
  auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::micro>(end - start).count() / kMeasured,
          static_cast<double>(bench::heapAllocations() - before) / kMeasured};
}

}  // namespace

int main() {
  using tovan::engine::sym::Sym;
  auto root = host::make<engine::display::Sprite>();
  Sym::init(root);
  std::string json = packageJson();
  auto bytes = host::make<host::utils::ByteArray>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
  bytes->compress();
  auto sym = host::make<Sym>(bytes, host::make<engine::utils::AssetManager>(), 24);

  std::vector<host::Ref<tovan::engine::sym::display::SymMovieClip>> clips;
  for (int c = 0; c < kClips; ++c) {
    clips.push_back(sym->createMovieClip("mc_screen"));
    root->addChild(clips.back());
  }
  Result clipResult = measure([&](int) {
    for (auto& clip : clips) clip->update();
  });

  std::vector<host::Ref<engine::display::Sprite>> holders;
  std::vector<std::vector<host::Ref<engine::display::Sprite>>> dots;
  for (int c = 0; c < kClips; ++c) {
    holders.push_back(host::make<engine::display::Sprite>());
    root->addChild(holders.back());
    dots.emplace_back();
    for (int i = 0; i < kPerFrame; ++i)
      dots.back().push_back(host::make<engine::display::Sprite>());
  }
  Result setterResult = measure([&](int frame) {
    const int f = frame % kFrames;
    for (int c = 0; c < kClips; ++c) {
      holders[c]->removeChildren();
      for (int i = 0; i < kPerFrame; ++i) {
        Place p = placeOf(f, i);
        auto& d = dots[c][i];
        d->setX(p.x);
        d->setY(p.y);
        d->setScaleX(p.scale);
        d->setScaleY(p.scale);
        d->setSkewX(p.skew * Sym::ANGLE_TO_RADIAN);
        d->setSkewY(p.skew * Sym::ANGLE_TO_RADIAN);
        d->setName("dot" + std::to_string(i));
        holders[c]->addChild(d);
      }
    }
  });

  std::printf("clips: %.2f us per frame, %.2f allocations per frame\n", clipResult.usPerFrame,
              clipResult.allocationsPerFrame);
  std::printf("setters reference: %.2f us per frame, %.2f allocations per frame\n",
              setterResult.usPerFrame, setterResult.allocationsPerFrame);
  std::printf("ratio: %.3f\n", clipResult.usPerFrame / setterResult.usPerFrame);
  for (auto& clip : clips) clip->dispose();
  sym->dispose();
  return 0;
}
