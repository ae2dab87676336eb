// The panels the battle scene opens over itself: the talk before a level on the frontier, the
// card of the level's new monster, the pause panel and the result. The scene asks through this
// interface so that it does not depend on how the panels are built: by default it gets the
// game's own (NpcTalkPanel, NewMonsterPanel, PausePanel, ResultPopup); tests may put others in
// their place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Function.h"
#include "host/core/Object.h"

namespace engine::display {
class Sprite;
}
namespace com::quillmoth::data::vo {
class NewMonsterVo;
class NpcTalkVo;
}  // namespace com::quillmoth::data::vo

namespace com::quillmoth::ui::game {

class BattlePanels {
 public:
  virtual ~BattlePanels() = default;

  // A talk panel of `lines` added to `scene`; it removes itself and calls `done` after the last
  // line.
  virtual void showTalk(engine::display::Sprite& scene,
                        const std::vector<host::Ref<data::vo::NpcTalkVo>>& lines,
                        const host::Function& done) = 0;
  // The new monster's card as a popup (with its title); `done` when it is closed.
  virtual void showNewMonster(const host::Ref<data::vo::NewMonsterVo>& record,
                              const host::Function& done) = 0;
  // The pause panel as a popup over a 0.5 dim; it calls `resume(true)` to go on.
  virtual void showPause(const host::Function& resume) = 0;
  // The result popup of a finished battle (0 stars for a loss; isNew: the level was the
  // frontier before this result). It shows itself. Without a result popup nothing is shown.
  virtual void showResult(bool isWin, int32_t stars, bool isNew) {
    (void)isWin;
    (void)stars;
    (void)isNew;
  }

  // The panels in use (the game's own until set); null restores the game's own.
  static BattlePanels& get();
  static void set(std::shared_ptr<BattlePanels> panels);
};

}  // namespace com::quillmoth::ui::game
