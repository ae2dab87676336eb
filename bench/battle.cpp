// `battle` is a standalone program: the busiest level of the game (its seventy enemies in ten
// waves) played headless on the null GPU device, with a chain's bullet fired every ten frames and
// bombs, whirlwinds and barriers placed as the player would spend them. It prints the CPU time of
// a frame (the whole run-loop frame: the battle's step, the juggler, the engine's drawing into
// the null device) as median, 99th percentile and worst, against the same scene held on its
// pause panel (drawn and animated, no step) measured in the same run.
//
//   battle [FRAMES]      frames of play measured after the first wave shows (default 3000)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "GameStart.h"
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
#include "host/core/Math.h"
#include "host/filesystem/ApplicationFolder.h"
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
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
  return {at(0.5), at(0.99), ms.back()};
}

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

GameSingle_a* battle() {
  if (SceneMgr::get()->currentScene() != SceneMgr::SC_GAME) return nullptr;
  return dynamic_cast<GameSingle_a*>(SceneMgr::get()->curScene());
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

  host::gpu::setGpuDriver(std::make_shared<host::gpu::NullDriver>());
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
    return 1;
  }
  auto& user = *DataMgr::get().userData();
  for (int type = 1; type <= 3; ++type) user.addSkill(type, 1000);

  std::vector<double> play, paused;
  // CPU time of this thread: waiting for the loader's threads does not count.
  const auto timed = [&driver](std::vector<double>& into) {
    const double start = threadMs();
    driver->runFrame();
    into.push_back(threadMs() - start);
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
    timed(play);
  }
  const size_t played = play.size();
  scene->setIsPlaying(false);
  for (int frame = 0; frame < std::min<int>(frames, 600); ++frame) timed(paused);

  const Figures p = figures(play), q = figures(paused);
  std::printf("battle: level %d, %zu frames of play, %zu enemies left, %s\n", kLevel, played,
              scene->enemyList().size(), panels->ended ? "ended" : "still on");
  std::printf("frame CPU ms   median %.3f  p99 %.3f  worst %.3f\n", p.median, p.p99, p.worst);
  std::printf("paused ms      median %.3f  p99 %.3f  worst %.3f\n", q.median, q.p99, q.worst);
  std::printf("play / paused  median %.2f  p99 %.2f\n", p.median / q.median, p.p99 / q.p99);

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
  return 0;
}
