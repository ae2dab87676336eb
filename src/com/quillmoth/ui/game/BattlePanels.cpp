#include "com/quillmoth/ui/game/BattlePanels.h"

#include "host/core/Value.h"

namespace com::quillmoth::ui::game {

namespace {

class NoBattlePanels : public BattlePanels {
 public:
  void showTalk(engine::display::Sprite&, const std::vector<host::Ref<data::vo::NpcTalkVo>>&,
                const host::Function& done) override {
    done.call({});
  }
  void showNewMonster(const host::Ref<data::vo::NewMonsterVo>&,
                      const host::Function& done) override {
    done.call({});
  }
  void showPause(const host::Function& resume) override {
    const host::Value resumed[] = {host::Value(true)};
    resume.call(resumed);
  }
};

std::shared_ptr<BattlePanels>& panels() {
  static std::shared_ptr<BattlePanels> sPanels;
  return sPanels;
}

}  // namespace

BattlePanels& BattlePanels::get() {
  if (!panels()) panels() = std::make_shared<NoBattlePanels>();
  return *panels();
}

void BattlePanels::set(std::shared_ptr<BattlePanels> value) { panels() = std::move(value); }

}  // namespace com::quillmoth::ui::game
