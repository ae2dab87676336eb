// `battle` is a standalone program: the busiest level of the game (its seventy enemies in ten
// waves) played headless, with a chain's bullet fired every ten frames and bombs, whirlwinds and
// barriers placed as the player would spend them. It plays the level twice: on the software
// rasterizer (Mesa's, off-screen), where a frame is the whole run-loop frame (the battle's step,
// the juggler, the engine's drawing) and the wait for the rasterizer to finish it; then on the
// null GPU device, where the frame is the CPU cost alone. For each it prints the frame time as
// median, 99th percentile and worst (wall time and CPU time of the process, the rasterizer's
// threads included, on the software rasterizer; CPU time of this thread on the null device), the
// heap allocations per frame, and the same scene held on its pause panel (drawn and animated, no
// step) measured in the same run. Warm frames (after the first 120 of play) are reported apart:
// the worst against the median, and their allocations split between frames in which the battle
// makes a display object or a tween (a bullet, an enemy, a missile, a hit or skill effect, a
// shine over the grid; found by the engine's count of display objects made and the tweening
// library's of tweens) and frames in which it makes none, which should allocate nothing.
//
//   battle [FRAMES]      frames of play measured after the first wave shows (default 3000)
//   BATTLE_ONLY=gpu or BATTLE_ONLY=cpu plays one of the two alone.
//   BATTLE_CAUSES=1      also names what allocates in warm frames: the call stack of each
//                        allocation is kept and grouped by the first function above the allocator
//                        and the standard library, for the quiet frames and the others apart.
//                        Keeping the stacks costs time, so that run's frame times read high.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "GameStart.h"
#include "HeapCount.h"
#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/common/Vars.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/FenceSprite.h"
#include "com/quillmoth/ui/game/BattlePanels.h"
#include "com/quillmoth/ui/game/GameSingle_a.h"
#include "com/quillmoth/ui/game/userSkill/UserSkillMgr.h"
#include "com/quillmoth/userData/UserData.h"
#include "com/tweenkit/TweenRuntime.h"
#include "engine/core/Engine.h"
#include "engine/display/DisplayObjectCount.h"
#include "host/core/Math.h"
#include "host/filesystem/ApplicationFolder.h"
#include "host/gpu/EglHeadless.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuDriver.h"
#include "host/net/SharedObject.h"
#include "host/runtime/StageDriver.h"
#include "tovan/ResetForTests.h"
#include "tovan/util/LSOManager.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::SceneMgr;
using com::quillmoth::ui::game::GameSingle_a;

constexpr int kLevel = 104;
// Frames of play before the warm ones: first-time paths (a clip's first frame, a first sound).
constexpr size_t kWarmUp = 120;

// Talks and new-monster cards close at once; the result is only noted.
class QuietPanels : public com::quillmoth::ui::game::BattlePanels {
 public:
  void showTalk(engine::display::Sprite&,
                const std::vector<host::Ref<com::quillmoth::data::vo::NpcTalkVo>>&,
                const host::Function& done) override {
    done.call({});
  }
  void showNewMonster(const host::Ref<com::quillmoth::data::vo::NewMonsterVo>&,
                      const host::Function& done) override {
    done.call({});
  }
  void showPause(const host::Function&) override {}
  void showResult(bool, int32_t, bool) override { ended = true; }
  bool ended = false;
};

struct Figures {
  double median, p99, worst;
};

Figures figures(std::vector<double> ms) {
  if (ms.empty()) return {0, 0, 0};
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
  return {at(0.5), at(0.99), ms.back()};
}

double clockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What one frame took: wall time, CPU time (of the process on the software rasterizer, whose
// threads draw; of this thread on the null device) and heap allocations.
struct FrameRecord {
  std::vector<double> wall, cpu, allocations;
  std::vector<bool> created;  // a display object or a tween was made for the frame
  std::vector<int> onScreen;  // visible display objects in the scene after the frame
  void reserve(size_t n) {
    onScreen.reserve(n);
    wall.reserve(n);
    cpu.reserve(n);
    allocations.reserve(n);
    created.reserve(n);
  }
};

// The call stacks of the allocations of warm frames, when they are kept.
struct Causes {
  std::vector<bench::AllocationTrace> quiet, making;
  size_t dropped = 0;
};

// Visible display objects under `object`, itself included.
int visibleObjects(engine::display::DisplayObject* object) {
  if (!object->visible()) return 0;
  int count = 1;
  if (auto* container = dynamic_cast<engine::display::DisplayObjectContainer*>(object))
    for (int i = 0; i < container->numChildren(); ++i)
      count += visibleObjects(container->getChildAt(i).get());
  return count;
}

struct BattleRun {
  FrameRecord play, paused;
  Causes causes;
  size_t enemiesLeft = 0;
  bool ended = false;
};

double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / double(values.size());
}

GameSingle_a* battle() {
  if (SceneMgr::get()->currentScene() != SceneMgr::SC_GAME) return nullptr;
  return dynamic_cast<GameSingle_a*>(SceneMgr::get()->curScene());
}

// Plays the level once with devices from `gpu`; `drawn` when they draw (the frame then waits for
// the rasterizer).
BattleRun playBattle(const std::shared_ptr<host::gpu::GpuDriver>& gpu, bool drawn, int frames,
                     bool keepCauses) {
  host::gpu::setGpuDriver(gpu);
  auto driver = std::make_unique<host::runtime::Headless>();
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("battle-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(data);
  host::filesystem::ApplicationFolder::setPath(std::filesystem::path(HK_ASSETS_DIR).parent_path());
  host::net::SharedObject::setDataFolder(data.string());
  tovan::resetForTests();
  auto panels = std::make_shared<QuietPanels>();
  com::quillmoth::ui::game::BattlePanels::set(panels);

  // A returning player whose frontier is past the level, with skills to spend.
  using tovan::util::LSOManager;
  LSOManager::put(host::Value("tarnholt"), host::Value(true));
  LSOManager::put(host::Value("tutorial1"), host::Value(true));
  LSOManager::put(host::Value("date"),
                  host::Value(com::quillmoth::manager::NetManager::get().getTimeStr()));
  LSOManager::put(host::Value("dailyRewardGet"), host::Value(1));
  host::Math::seed(3);
  com::quillmoth::common::Vars::get()->startLevel = kLevel;
  auto game = host::make<GameStart>();
  driver->stage()->addChild(game);

  // The splash's tap, then the battle until its first wave shows.
  GameSingle_a* scene = nullptr;
  for (int i = 0; i < 3000; ++i) {
    driver->runFrame();
    if (!battle() && i % 30 == 29) {
      driver->input().mouseButton(true, 320, 600);
      driver->input().mouseButton(false, 320, 600);
    }
    scene = battle();
    if (scene && scene->isPlaying() && !scene->enemyList().empty()) break;
    scene = nullptr;
  }
  if (!scene) {
    std::fprintf(stderr, "battle: level %d never started\n", kLevel);
    std::exit(1);
  }
  auto& user = *DataMgr::get().userData();
  for (int type = 1; type <= 3; ++type) user.addSkill(type, 1000);

  BattleRun result;
  result.play.reserve(size_t(frames));
  result.paused.reserve(size_t(std::min(frames, 600)));  // the records themselves allocate nothing
  // On the software rasterizer the frame ends when the rasterizer has drawn it, and its threads'
  // CPU time counts; on the null device this thread's alone.
  const clockid_t cpuClock = drawn ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_THREAD_CPUTIME_ID;
  // Display objects and tweens made so far, read after each frame: a frame makes one when the
  // count moved since the last (the bullets and skills this loop adds between frames count for
  // the next).
  const auto objectsMade = [] {
    return uint64_t(engine::display::madeDisplayObjects()) + com::tweenkit::runtime().tweensMade;
  };
  uint64_t made = objectsMade();
  const auto timed = [&driver, &game, drawn, cpuClock, &made, &objectsMade, scene](
                         FrameRecord& into, Causes* causes) {
    if (causes) {
      bench::clearTraces();
      bench::startTracing();
    }
    const uint64_t allocationsBefore = bench::heapAllocations();
    const double cpuBefore = clockMs(cpuClock), wallBefore = wallMs();
    driver->runFrame();
    if (drawn) {
      if (auto* context = game->mEngine() ? game->mEngine()->context() : nullptr) context->finish();
    }
    into.wall.push_back(wallMs() - wallBefore);
    into.cpu.push_back(clockMs(cpuClock) - cpuBefore);
    into.allocations.push_back(double(bench::heapAllocations() - allocationsBefore));
    if (causes) bench::stopTracing();
    const bool created = objectsMade() != made;
    made = objectsMade();
    into.created.push_back(created);
    into.onScreen.push_back(visibleObjects(scene));
    if (causes) {
      const auto traces = bench::tracedAllocations();
      auto& kept = created ? causes->making : causes->quiet;
      kept.insert(kept.end(), traces.begin(), traces.end());
      causes->dropped += bench::droppedTraces();
    }
  };
  uint32_t bulletId = 1;
  for (int frame = 0; frame < frames && !panels->ended; ++frame) {
    // The fences hold, so the waves keep coming for the whole run.
    for (const auto& fence : scene->fenceList()) fence->setHp(fence->baseData()->value);
    if (frame % 10 == 0) {
      const int column = (frame / 10) % 8;
      auto bullet = host::make<com::quillmoth::ui::common::BulletImage>(
          user.getSkillVoByType(8 + column % 4), column, 5, 4, bulletId++);
      bullet->setX(column * 80 + (80 - bullet->width()) * 0.5);
      bullet->setY(5 * 80 + 552);
      scene->addBullet(bullet);
    }
    if (frame % 90 == 0) {
      const int type = 1 + (frame / 90) % 3;
      const double x = 40 + ((frame / 90) * 3 % 8) * 80;
      scene->skillMgr()->addUserSkill(x, 320 + (frame / 90) % 4 * 40, user.getSkillVoByType(type));
    }
    timed(result.play, keepCauses && size_t(frame) >= kWarmUp ? &result.causes : nullptr);
  }
  scene->setIsPlaying(false);
  for (int frame = 0; frame < std::min<int>(frames, 600); ++frame) timed(result.paused, nullptr);
  result.enemiesLeft = scene->enemyList().size();
  result.ended = panels->ended;

  scene = nullptr;
  com::quillmoth::ui::game::BattlePanels::set(nullptr);
  com::quillmoth::resetForTests();
  if (game->mEngine()) game->mEngine()->dispose();
  driver->stage()->removeChildren();
  game = nullptr;
  com::tweenkit::resetForTests();
  tovan::resetForTests();
  engine::core::Engine::resetForTests();
  driver.reset();
  host::gpu::setGpuDriver(nullptr);
  std::filesystem::remove_all(data);
  return result;
}

// The allocations grouped by the first function above the allocator and the standard library,
// most frequent first, each with its most frequent callers.
void reportCauses(const char* which, const std::vector<bench::AllocationTrace>& traces) {
  struct Group {
    size_t count = 0;
    std::map<std::string, size_t> callers;
  };
  std::map<std::string, Group> groups;
  for (const auto& trace : traces) {
    const std::vector<std::string> names = bench::callersOf(trace);
    Group& group = groups[names.empty() ? std::string("?") : names[0]];
    ++group.count;
    std::string via;
    for (size_t i = 1; i < std::min<size_t>(names.size(), 3); ++i) via += " < " + names[i];
    ++group.callers[via];
  }
  std::vector<std::pair<size_t, const std::string*>> order;
  for (const auto& [name, group] : groups) order.emplace_back(group.count, &name);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("  causes of the %zu allocations in warm frames %s:\n", traces.size(), which);
  constexpr size_t kGroups = 30, kCallers = 3;
  for (size_t i = 0; i < std::min(order.size(), kGroups); ++i) {
    const Group& group = groups[*order[i].second];
    std::printf("    %6zu  %.160s\n", group.count, order[i].second->c_str());
    std::vector<std::pair<size_t, const std::string*>> callers;
    for (const auto& [via, count] : group.callers) callers.emplace_back(count, &via);
    std::stable_sort(callers.begin(), callers.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t k = 0; k < std::min(callers.size(), kCallers); ++k)
      std::printf("            %5zu %.240s\n", callers[k].first, callers[k].second->c_str());
  }
  if (order.size() > kGroups) std::printf("    ... and %zu more places\n", order.size() - kGroups);
}

void report(const char* mode, const BattleRun& run, bool drawn) {
  const Figures wall = figures(run.play.wall), cpu = figures(run.play.cpu);
  const Figures pausedWall = figures(run.paused.wall), pausedCpu = figures(run.paused.cpu);
  const Figures allocations = figures(run.play.allocations);
  std::printf("%s: level %d, %zu frames of play, %zu enemies left, %s\n", mode, kLevel,
              run.play.wall.size(), run.enemiesLeft, run.ended ? "ended" : "still on");
  if (drawn)
    std::printf("  frame wall ms  median %.3f  p99 %.3f  worst %.3f\n", wall.median, wall.p99,
                wall.worst);
  std::printf("  frame CPU ms   median %.3f  p99 %.3f  worst %.3f  (goal 5)\n", cpu.median, cpu.p99,
              cpu.worst);
  if (drawn)
    std::printf("  paused wall ms median %.3f  p99 %.3f  worst %.3f\n", pausedWall.median,
                pausedWall.p99, pausedWall.worst);
  std::printf("  paused CPU ms  median %.3f  p99 %.3f  worst %.3f\n", pausedCpu.median,
              pausedCpu.p99, pausedCpu.worst);
  std::printf("  play / paused  CPU median %.2f  p99 %.2f\n", cpu.median / pausedCpu.median,
              cpu.p99 / pausedCpu.p99);
  std::printf(
      "  allocations per frame  mean %.1f  median %.0f  p99 %.0f  worst %.0f; paused mean %.1f\n",
      mean(run.play.allocations), allocations.median, allocations.p99, allocations.worst,
      mean(run.paused.allocations));
  // Warm frames: after the first kWarmUp of play.
  std::vector<double> warmWall, warmCpu, quietAllocations, makingAllocations;
  size_t quietAllocating = 0;
  for (size_t i = kWarmUp; i < run.play.wall.size(); ++i) {
    warmWall.push_back(run.play.wall[i]);
    warmCpu.push_back(run.play.cpu[i]);
    (run.play.created[i] ? makingAllocations : quietAllocations).push_back(run.play.allocations[i]);
    if (!run.play.created[i] && run.play.allocations[i] > 0) ++quietAllocating;
  }
  const Figures warm = figures(drawn ? warmWall : warmCpu);
  std::printf(
      "  warm frames (after %zu)  %s ms median %.3f  p99 %.3f  worst %.3f: p99 %.2fx, worst "
      "%.1fx the median\n",
      kWarmUp, drawn ? "wall" : "CPU", warm.median, warm.p99, warm.worst, warm.p99 / warm.median,
      warm.worst / warm.median);
  // More on the screen is more work: the warm frames in three equal groups by what they show.
  std::vector<std::pair<int, double>> byObjects;
  for (size_t i = kWarmUp; i < run.play.wall.size(); ++i)
    byObjects.emplace_back(run.play.onScreen[i], drawn ? run.play.wall[i] : run.play.cpu[i]);
  std::sort(byObjects.begin(), byObjects.end());
  std::printf("  warm frames by objects on screen:");
  for (size_t part = 0; part < 3 && byObjects.size() >= 3; ++part) {
    const size_t from = byObjects.size() * part / 3, to = byObjects.size() * (part + 1) / 3;
    std::vector<double> ms;
    for (size_t i = from; i < to; ++i) ms.push_back(byObjects[i].second);
    const Figures f = figures(ms);
    std::printf("%s %d-%d: median %.3f p99 %.3f (%.2fx)", part ? ";" : "", byObjects[from].first,
                byObjects[to - 1].first, f.median, f.p99, f.p99 / f.median);
  }
  const Figures pausedFigures = drawn ? pausedWall : pausedCpu;
  std::printf("\n  the same scene paused: p99 %.2fx, worst %.1fx its median\n",
              pausedFigures.p99 / pausedFigures.median, pausedFigures.worst / pausedFigures.median);
  const Figures quiet = figures(quietAllocations), making = figures(makingAllocations);
  std::printf(
      "  warm allocations: %zu frames making no display object or tween, %zu of them allocating "
      "(mean %.2f, worst %.0f); %zu frames making one (mean %.1f, median %.0f, worst %.0f)\n",
      quietAllocations.size(), quietAllocating, mean(quietAllocations), quiet.worst,
      makingAllocations.size(), mean(makingAllocations), making.median, making.worst);
  if (run.causes.dropped)
    std::printf("  (%zu call stacks did not fit the buffer and are not named)\n",
                run.causes.dropped);
  if (!run.causes.quiet.empty())
    reportCauses("making no display object or tween", run.causes.quiet);
  if (!run.causes.making.empty()) reportCauses("making one", run.causes.making);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 3000;
  if (argc > 1) {
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (!end || *end || n < 1 || n > 100000) {
      std::fprintf(stderr, "battle: FRAMES must be a whole number from 1 to 100000, not '%s'\n",
                   argv[1]);
      return 2;
    }
    frames = static_cast<int>(n);
  }

  const char* only = std::getenv("BATTLE_ONLY");
  const std::string mode = only ? only : "";
  if (!mode.empty() && mode != "gpu" && mode != "cpu") {
    std::fprintf(stderr, "battle: BATTLE_ONLY must be 'gpu' or 'cpu', not '%.40s'\n", only);
    return 2;
  }
  const char* causes = std::getenv("BATTLE_CAUSES");
  const bool keepCauses = causes && std::string(causes) == "1";
  // The off-screen context on Mesa's software rasterizer unless the environment asks otherwise.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  if (mode != "cpu") {
    const BattleRun run =
        playBattle(std::make_shared<host::gpu::GlDriver>(), true, frames, keepCauses);
    report("battle, software rasterizer", run, true);
  }
  if (mode != "gpu") {
    const BattleRun run =
        playBattle(std::make_shared<host::gpu::NullDriver>(), false, frames, keepCauses);
    report("battle, null device", run, false);
  }
  host::gpu::EglHeadless::shutdown();
  return 0;
}
