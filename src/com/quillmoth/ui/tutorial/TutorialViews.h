// The tutorial battle: the battle's field (fences, grid, sight) running one fixed lesson of four
// exercises between talk texts instead of a level. It loads its own package "tutorial" with
// three pictures, shows the talks over a dim layer, opens the cells of each exercise on a 7-row
// grid (the others blocked and hidden) with a hand clip showing the move, leaves for the chapter
// map after the last talk saving "tutorial1" = true, and leaves without saving on the skip image.
//
// The grid, the chain drag, the bullets and the enemies are the battle's with the lesson's
// settings: 7 rows of one kind, packing at 0.2 s a row, a 1 ms refill, chains starting on any
// unblocked element with nothing blacked out and no chain movies, bullets at 15 points a frame,
// enemies of soldier 1 standing at y 240 and walking in place. The lesson's hit replaces the
// battle's: a bullet costs an enemy its record strength ÷ the exercise's cell count, and a chain
// at least that long kills it.
//
// Ownership: the scene owns its layers, grid, hand clip and dim; the package belongs to the
// package cache through the base view. destroy() leaves no clip on the juggler and no timer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "com/quillmoth/ui/BaseView.h"
#include "com/quillmoth/ui/IUserInterface.h"
#include "com/quillmoth/ui/game/ChainDrag.h"

namespace engine::display {
class Image;
class Quad;
class Sprite;
}  // namespace engine::display
namespace engine::events {
class Event;
class TouchEvent;
}  // namespace engine::events
namespace engine::text {
class TextField;
}
namespace tovan::engine::sym {
class Sym;
namespace display {
class SymMovieClip;
}
}  // namespace tovan::engine::sym
namespace com::quillmoth::data::vo {
class SkillVo;
}
namespace com::quillmoth::ui::common {
class BulletImage;
class EnemyUnit;
class FenceSprite;
}  // namespace com::quillmoth::ui::common
namespace com::quillmoth::ui::game {
class GameSkillLayer;
class HeroGrid;
}  // namespace com::quillmoth::ui::game

namespace com::quillmoth::ui::tutorial {

class TutorialViews : public BaseView, public IUserInterface {
 public:
  static constexpr int WIDTH_NUM = 8;
  static constexpr int HEIGHT_NUM = 7;
  static constexpr double X_START_OFFSET = 0;
  static constexpr double Y_START_OFFSET = 552;
  static constexpr double IMAGE_WIDTH = 80;
  static constexpr int BULLET_SPEED = 15;
  // The script's last step: the chapter map opens.
  static constexpr int LAST_STEP = 14;

  // Stops every sound and plays the battle music "music03".
  TutorialViews();
  ~TutorialViews() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Loads the package "tutorial" and the pictures "turorial_bg", "001_front" and "Ui_Battle".
  void init() override;
  // The package's rate becomes 24, then the scene manager is told.
  void assetsLoaded() override;
  // Builds the field and shows the first talk.
  void ready() override;
  void destroy() override;

  bool isPlaying() const { return _isPlaying; }
  // False shows the dim and stops a running refill, remembering it; true hides the dim and
  // restarts a remembered refill.
  void setIsPlaying(bool value);

  // The end of an exercise: the next talk; a loss does nothing (the lesson cannot be lost).
  void showResult(bool isWin);
  // Shows the script's current step: a talk, an exercise or, at the last step, the chapter map.
  void updateTalk();
  // Builds the grid of the current exercise again.
  void resetGame();
  // One step of an exercise: shoot rings, bullets, the enemies standing in place and taking
  // the lesson's hits, the dead leaving; no enemy left ends the exercise. Nothing while talking.
  void doLoop(engine::events::Event* event = nullptr);

  // The 13 talk texts, index = script step − 1 (empty at the exercise steps).
  static const std::array<const char*, 13>& talkTexts();
  // The open cells of exercise 1 to 4, each "column,row".
  static const std::vector<std::string>& openCells(int exercise);

  // internal (read by tests):
  int tutorialStep() const { return _tutorialStep; }
  int talkStep() const { return _talkStep; }
  game::HeroGrid* grid() const { return mGrid.get(); }
  engine::display::Sprite* rolePanel() const { return _rolePanel.get(); }
  engine::text::TextField* roleTxt() const { return _roleTxt.get(); }
  engine::display::Quad* dim() const { return _quad.get(); }
  tovan::engine::sym::display::SymMovieClip* handMc() const { return _handMc.get(); }
  game::ChainDrag* chainDrag() const { return mChain.get(); }
  const std::vector<host::Ref<common::BulletImage>>& bulletList() const { return bullets; }
  const std::vector<host::Ref<common::EnemyUnit>>& enemyList() const { return enemys; }

 private:
  void onTouch(engine::events::TouchEvent* event);
  // A new grid with only the current exercise's cells open.
  void createHeros();
  void clearHand();
  // A soldier-1 enemy standing in a column at y 240 (none, logged, without the record).
  void addEnemy(int column, double x);
  // A released chain: three or more fire a bullet; two end exercise 2.
  void doDelete(const game::ChainDrag::Removal& removal);
  host::Ref<engine::display::Image> picture(const std::string& name, bool shared) const;

  host::Ref<tovan::engine::sym::Sym> _sym;
  std::vector<host::Ref<data::vo::SkillVo>> _heroData;
  std::vector<host::Ref<common::FenceSprite>> fences;
  host::Ref<game::HeroGrid> mGrid;
  host::Ref<engine::display::Image> background;
  host::Ref<engine::display::Image> sightImg;
  host::Ref<game::GameSkillLayer> gameSkillLayer;
  host::Ref<engine::display::Sprite> enemyLayer;
  host::Ref<engine::display::Sprite> heroLayer;
  host::Ref<engine::display::Sprite> enemyBulletLayer;
  host::Ref<engine::display::Sprite> userSkillPanel;
  host::Ref<engine::display::Quad> _quad;
  host::Ref<engine::display::Sprite> _rolePanel;
  host::Ref<engine::text::TextField> _roleTxt;
  host::Ref<tovan::engine::sym::display::SymMovieClip> _handMc;
  host::Ref<game::ChainDrag> mChain;
  std::vector<host::Ref<common::BulletImage>> bullets;
  std::vector<host::Ref<common::EnemyUnit>> enemys;
  uint32_t bulletId = 0;
  double fenceHalfHight = 0;
  int _tutorialStep = 1;
  int _talkStep = 1;
  bool _isPlaying = false;
  bool mBuilt = false;
  bool mDestroyed = false;
};

}  // namespace com::quillmoth::ui::tutorial
