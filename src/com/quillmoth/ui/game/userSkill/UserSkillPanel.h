// The battle's skill bar: one button per consumable skill (types 1 to 6) showing how many uses
// the player has (up to 9, then a plus). A button without uses is untouchable and shows its
// empty look. The bar follows every change of a count through the game hub's "skillNumUpdate",
// wherever the change was made.
//
// Ownership: the bar owns its skin (the symbol "spr_skill_panel" of the shared package); each
// button's `data` holds the player's record of its type, read by the battle scene on a tap.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display/Sprite.h"

namespace engine::events {
class Event;
}
namespace engine::text {
class TextField;
}
namespace tovan::engine::sym::display {
class SymMovieClip;
class SymSprite;
}  // namespace tovan::engine::sym::display

namespace com::quillmoth::ui::game::userSkill {

class UserSkillPanel : public engine::display::Sprite {
 public:
  static constexpr int SKILLS = 6;

  UserSkillPanel();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Shows the player's counts on the buttons.
  void initData();
  void dispose() override;

  // One button with its parts; members are null where the skin lacks them.
  struct SkillMc {
    host::Ref<tovan::engine::sym::display::SymMovieClip> button;
    host::Ref<engine::text::TextField> numTxt;
    host::Ref<engine::text::TextField> plusTxt;
    host::Ref<tovan::engine::sym::display::SymMovieClip> iconMc;
  };

  // internal:
  // The button of skill type 1 to 6 (an empty entry outside).
  const SkillMc& skillMc(int type) const;

 private:
  void onSkillNumUpdate(engine::events::Event* event);

  host::Ref<tovan::engine::sym::display::SymSprite> _skin;
  std::array<SkillMc, SKILLS + 1> _skillMcs;
};

}  // namespace com::quillmoth::ui::game::userSkill
