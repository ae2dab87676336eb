/*
 * Opens the battle's panels and passes the caller's callbacks on to them. The talk becomes a child
 * of the scene passed in and the pause panel goes through the popup manager, while the other two
 * are only constructed here. Calls arrive through one shared slot that is filled on first use.
 */
#include "com/quillmoth/ui/game/BattlePanels.h"

#include "com/quillmoth/data/vo/NewMonsterVo.h"
#include "com/quillmoth/data/vo/NpcTalkVo.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/ui/game/NpcTalkPanel.h"
#include "com/quillmoth/ui/game/ResultPopup.h"
#include "com/quillmoth/ui/newMonster/NewMonsterPanel.h"
#include "com/quillmoth/ui/pause/PausePanel.h"
#include "host/core/Value.h"

namespace com::quillmoth::ui::game {

namespace {

class GamePanels : public BattlePanels {
 public:
  void showTalk(engine::display::Sprite& scene,
                const std::vector<host::Ref<data::vo::NpcTalkVo>>& lines,
                const host::Function& done) override {
    // With no lines there is no panel to call back later, so `done` runs at once and the caller is
    // not left waiting.
    if (lines.empty()) {
      done.call({});
      return;
    }
    scene.addChild(host::make<NpcTalkPanel>(lines, done));
  }
  void showNewMonster(const host::Ref<data::vo::NewMonsterVo>& record,
                      const host::Function& done) override {
    host::make<newMonster::NewMonsterPanel>(record, done, true);
  }
  void showPause(const host::Function& resume) override {
    // The panel's continue calls with no arguments; the battle's resume takes "play on".
    const host::Function goOn([resume]() {
      const host::Value resumed[] = {host::Value(true)};
      resume.call(resumed);
    });
    manager::PopupMgr::show(host::make<pause::PausePanel>(goOn), 0, 0.5, false, host::Function());
  }
  void showResult(bool isWin, int32_t stars, bool isNew) override {
    host::make<ResultPopup>(isWin, stars, isNew);
  }
};

std::shared_ptr<BattlePanels>& panels() {
  static std::shared_ptr<BattlePanels> sPanels;
  return sPanels;
}

}  // namespace

BattlePanels& BattlePanels::get() {
  // The default is built whenever the slot is empty, on first use or after set(nullptr). Don't
  // keep the returned reference across a set(), which lets go of the old panels.
  if (!panels()) panels() = std::make_shared<GamePanels>();
  return *panels();
}

void BattlePanels::set(std::shared_ptr<BattlePanels> value) { panels() = std::move(value); }

}  // namespace com::quillmoth::ui::game
