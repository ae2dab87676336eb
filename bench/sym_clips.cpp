// A screen of symbol movie clips stepped frame by frame: 200 clips of one package, each
// 12 frames long and showing 6 pooled sprites a frame at new places, scales and skews, are
// advanced one tick each per measured frame (drawing is left out: this is the cost of frame
// application). The floor does the same work in a plain loop: the same placements, worked out
// beforehand, written to as many plain engine sprites through the property setters, each holder
// emptied and filled again with the quick child operations, as a clip does without events.
// Every allocation is counted, so each line also says how many a frame made once the clips
// were built; the last line gives the memory the clips take (bench::WorkloadMemory).
//
// Output, one line each: "clips: <us> us per frame, <n> allocations per frame",
// "floor: <us> us per frame, <n> allocations per frame", "ratio: <clips/floor>",
// "clips memory: <held> MB held, <peak> MB heap peak[, <resident> MB resident peak]".
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "HeapCount.h"
#include "WorkloadMemory.h"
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
  bench::WorkloadMemory memory;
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
  const std::string clipsMemory = memory.describe();

  // The floor's placements in the units the setters take, worked out once.
  std::vector<Place> places;
  for (int f = 0; f < kFrames; ++f) {
    for (int i = 0; i < kPerFrame; ++i) {
      Place p = placeOf(f, i);
      p.skew *= Sym::ANGLE_TO_RADIAN;
      places.push_back(p);
    }
  }
  std::vector<host::Ref<engine::display::Sprite>> holders;
  std::vector<std::vector<host::Ref<engine::display::Sprite>>> dots;
  for (int c = 0; c < kClips; ++c) {
    holders.push_back(host::make<engine::display::Sprite>());
    root->addChild(holders.back());
    dots.emplace_back();
    for (int i = 0; i < kPerFrame; ++i) {
      dots.back().push_back(host::make<engine::display::Sprite>());
      dots.back().back()->setName("dot" + std::to_string(i));
    }
  }
  Result floorResult = measure([&](int frame) {
    const Place* framePlaces = &places[size_t(frame % kFrames) * kPerFrame];
    for (int c = 0; c < kClips; ++c) {
      engine::display::Sprite& holder = *holders[size_t(c)];
      holder.clearChild();
      for (int i = 0; i < kPerFrame; ++i) {
        const Place& p = framePlaces[i];
        engine::display::Sprite& d = *dots[size_t(c)][size_t(i)];
        d.setSkewX(p.skew);
        d.setSkewY(p.skew);
        d.setAlpha(1);
        d.setX(p.x);
        d.setY(p.y);
        d.setScaleX(p.scale);
        d.setScaleY(p.scale);
        holder.addQuickChild(dots[size_t(c)][size_t(i)]);
      }
    }
  });

  std::printf("clips: %.2f us per frame, %.2f allocations per frame\n", clipResult.usPerFrame,
              clipResult.allocationsPerFrame);
  std::printf("floor: %.2f us per frame, %.2f allocations per frame\n", floorResult.usPerFrame,
              floorResult.allocationsPerFrame);
  std::printf("ratio: %.3f\n", clipResult.usPerFrame / floorResult.usPerFrame);
  std::printf("clips memory: %s\n", clipsMemory.c_str());
  for (auto& clip : clips) clip->dispose();
  sym->dispose();
  return 0;
}
