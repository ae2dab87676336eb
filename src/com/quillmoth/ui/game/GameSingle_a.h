// The battle scene: one level from its introduction to the end of play. It builds the
// battlefield in a fixed order (background, sight, enemy-skill layer, enemy layer, fences, the
// battle strip, the grid, the missile layer, the skill panel, the front picture, the level label,
// the pause button), runs the introduction on the frontier level (talk, new monster), then loads
// the start movie and the chain effects and takes touches once both are in. Pausing stops play
// and the refill. The scene manager creates it after the mission has started (the battle's
// package and the level's layouts are loaded) and destroys it when another scene replaces it.
//
// Ownership: the scene owns its layers, its grid and its timeline libraries; the battle's
// package belongs to the scene manager's cache. Closures given to loaders and tweens hold the
// scene weakly; a library arriving after destroy is disposed at once.
#pragma once

#include <optional>
#include <vector>

#include "com/quillmoth/ui/IUserInterface.h"
#include "com/quillmoth/ui/game/ChainDrag.h"
#include "com/quillmoth/ui/game/GameSkillLayer.h"
#include "com/quillmoth/ui/game/userSkill/UserSkillPanel.h"
#include "engine/display/Sprite.h"
#include "host/core/Value.h"
#include "host/geom/Point.h"

namespace engine::display {
class Image;
class DisplayObject;
}  // namespace engine::display
namespace engine::events {
class Event;
class Touch;
class TouchEvent;
}  // namespace engine::events
namespace reel::display {
class Library;
class Movie;
}  // namespace reel::display
namespace reel::executor {
class Future;
}
namespace tovan::engine::sym {
class Sym;
class SymAssetManager;
}  // namespace tovan::engine::sym
namespace com::quillmoth::data::vo {
class SkillVo;
}
namespace com::quillmoth::userData::vo {
class BlockVo;
}
namespace com::quillmoth::ui::common {
class BulletImage;
class BulletSprite;
class EnemyUnit;
class FenceSprite;
class UnitMc;
}  // namespace com::quillmoth::ui::common
namespace com::quillmoth::ui::event {
class AttackEvent;
}
namespace com::quillmoth::ui::game::userSkill {
class UserSkillMgr;
}  // namespace com::quillmoth::ui::game::userSkill
namespace extend::particlesystem {
class ConfigParticleSystem;
}
namespace tovan::engine::sym::display {
class SymMovieClip;
}

namespace com::quillmoth::ui::game {

class HeroGrid;

class GameSingle_a : public engine::display::Sprite, public IUserInterface {
 public:
  static constexpr int WIDTH_NUM = 8;
  static constexpr int HEIGHT_NUM = 6;
  static constexpr double X_START_OFFSET = 0;
  static constexpr double Y_START_OFFSET = 552;
  static constexpr double IMAGE_WIDTH = 80;
  static constexpr int BULLET_SPEED = 23;
  static constexpr double WAVE_TIME = 300;

  // Builds the whole scene and starts the introduction. Without the player's records of skill
  // types 6 to 11 or the level's layouts it builds nothing, logs what is missing and goes back
  // to the previous scene once shown.
  GameSingle_a();
  ~GameSingle_a() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void init() override;
  void ready() override;
  void destroy() override;

  bool isPlaying() const { return _isPlaying; }
  // False stops play and a running refill; true resumes both (see HeroGrid::resumeRefill).
  void setIsPlaying(bool value);
  // The pause panel's way back.
  void setPlayingStatus(bool value) { setIsPlaying(value); }
  // Takes every element off the grid (undisposed) and builds a new one.
  void resetGame();

  // The grid operations, on the scene's grid.
  // True when the neighbour cells of (tx, ty), in their fixed order, hold a selected element of
  // skill id heroId.
  bool listToDelete(int tx, int ty, int32_t heroId) const;
  void verticalPackBlock();
  std::optional<host::geom::Point> searchBlock(const common::UnitMc* fruitMc) const;
  common::UnitMc* searchBlockBonds(double tx, double ty) const;

  // One battle step: skills' glows, bullets, missiles, enemies, the player's skill objects, the
  // dead, the win, the next wave, the drawing order and the hint. Nothing while not playing.
  void doLoop(engine::events::Event* event = nullptr);
  // Re-orders the enemy layer by y (stable for equal y), so what is lower is drawn in front.
  void sort();
  // Rates the battle (0 stars for a loss, 1 to 3 by the weakest fence on a win), hands it to
  // the game service and then shows the result. Ends play.
  void showResult(bool isWin);
  // Enemy blows: ranged ones launch missiles, the others hit the attacker's barrier or the
  // column's fence; a fence below 1 loses the battle.
  void onAttack(event::AttackEvent* e);
  // A lock thrower's blow (type 12) drops a lock missile down its column.
  void onFuAttack(event::AttackEvent* e);
  // The end of a touch: places, cancels, selects or fires the player's skills; the pause button.
  void touchElements(engine::events::Touch* touch);
  // The meteor shower's clip; each of its "@hit" frames takes `damage` from every enemy on
  // screen and shakes the scene's parent.
  void bigEffect(double damage);

  int32_t currNodeId = 0;
  int32_t bulletId = 0;
  double fenceHalfHight = 0;
  int libraryCount = 2;

  // internal:
  HeroGrid* grid() const { return mGrid.get(); }
  bool built() const { return mBuilt; }
  const std::vector<host::Ref<common::FenceSprite>>& fenceList() const { return fences; }
  engine::display::Image* backgroundImage() const { return background.get(); }
  engine::display::Image* sight() const { return sightImg.get(); }
  engine::display::Sprite* heroLayerSprite() const { return heroLayer.get(); }
  userSkill::UserSkillPanel* skillPanel() const { return userSkillPanel.get(); }
  engine::display::DisplayObject* pauseButton() const { return mPauseButton.get(); }
  engine::display::DisplayObject* levelLabel() const { return mLevelLabel.get(); }
  reel::display::Movie* startMovie() const { return mStartMc.get(); }
  const std::vector<host::Ref<reel::display::Movie>>& effects() const { return fontEffectVec; }
  const std::vector<host::Ref<common::BulletImage>>& bulletList() const { return bullets; }
  // Puts a bullet in flight as a chain fires it.
  void addBullet(const host::Ref<common::BulletImage>& bullet);
  // The chain as [row, column, skill id] entries; empty when none is dragged.
  const std::vector<ChainDrag::Entry>& chain() const;
  const host::geom::Point& shootPoint() const;
  reel::display::Movie* wordMovie() const { return fontMovie.get(); }
  reel::display::Movie* ringMovie() const { return circleMovie.get(); }
  reel::display::Movie* lightningMovie() const { return lightMovie.get(); }
  bool listensToTouches() const { return mTouching; }
  GameSkillLayer* skillLayer() const { return gameSkillLayer.get(); }
  userSkill::UserSkillMgr* skillMgr() const { return userSkillMgr.get(); }
  engine::display::Sprite* enemyLayerSprite() const { return enemyLayer.get(); }
  const std::vector<host::Ref<common::EnemyUnit>>& enemyList() const { return enemys; }
  tovan::engine::sym::display::SymMovieClip* selectedSkill() const { return _skillMc.get(); }
  engine::display::Image* skillArea() const { return _skillArea.get(); }
  int32_t currentWave() const { return waveIndex; }
  int32_t waveCounter() const { return waveCountdown; }
  const std::vector<host::Ref<common::BulletSprite>>& missileList() const { return enemyBullets; }
  const std::vector<host::Ref<common::BulletSprite>>& lockMissileList() const { return fuBullets; }
  const std::vector<host::Ref<common::UnitMc>>& lockedList() const { return lockedHeros; }
  // Puts an enemy on the field as a wave entry does.
  void addEnemy(const host::Ref<common::EnemyUnit>& enemy, double x, double y);

 private:
  // A missing record or layout, each logged; false when the battle cannot be built.
  bool checkNeeds();
  void build();
  void onAddedToStage(engine::events::Event* event);
  void showNewMonster();
  void startShow();
  void loadLibrary(const char* name, bool effects);
  void onLibraryLoaded(const host::Ref<reel::display::Library>& library);
  void onLibraryLoaded2(const host::Ref<reel::display::Library>& library);
  void libraryDone();
  void startMcComplete();
  void flicker(const host::Ref<engine::display::Image>& img, double alp, bool isFirst = false,
               double time = 0);
  void onTouch(engine::events::TouchEvent* event);
  void enterWave();
  // A missile of the attack, on the missile layer above the attacker.
  host::Ref<common::BulletSprite> launch(const event::AttackEvent* e);
  void onBigEffect(engine::events::Event* event);
  host::Function onBigEffectHit(double damage);
  host::Ref<extend::particlesystem::ConfigParticleSystem> makeParticles(const char* name, double x,
                                                                        double y);
  // Fires the bullet of a released chain of three or more with its movies.
  void doDelete(const ChainDrag::Removal& removal);
  void showMc(const host::Ref<reel::display::Movie>& mc, const host::geom::Point& point);
  void resetMc(const host::Ref<reel::display::Movie>& mc);
  void shandianComplete(engine::events::Event* event);
  void disposeLibraries();

  std::vector<host::Ref<data::vo::SkillVo>> _heroData;
  std::vector<host::Ref<common::FenceSprite>> fences;
  std::vector<host::Ref<common::BulletImage>> bullets;
  host::Ref<GameSkillLayer> gameSkillLayer;
  host::Ref<engine::display::Sprite> enemyLayer;
  host::Ref<engine::display::Sprite> heroLayer;
  host::Ref<engine::display::Sprite> enemyBulletLayer;
  std::vector<host::Ref<userData::vo::BlockVo>> _blockData;
  bool _isPlaying = false;
  host::Ref<userSkill::UserSkillPanel> userSkillPanel;
  host::Ref<userSkill::UserSkillMgr> userSkillMgr;
  std::vector<host::Ref<common::EnemyUnit>> enemys;
  std::vector<host::Ref<common::BulletSprite>> enemyBullets;
  std::vector<host::Ref<common::BulletSprite>> fuBullets;
  std::vector<host::Ref<common::UnitMc>> lockedHeros;
  int32_t waveIndex = 0;
  int32_t waveCountdown = 0;
  bool waveFlag = true;
  uint32_t count = 0;
  bool mEnded = false;
  host::Ref<tovan::engine::sym::display::SymMovieClip> _skillMc;
  host::Ref<engine::display::Image> _skillArea;
  host::Ref<extend::particlesystem::ConfigParticleSystem> mRepairParticles;
  host::Ref<extend::particlesystem::ConfigParticleSystem> mChargeParticles;
  std::vector<host::Ref<tovan::engine::sym::display::SymMovieClip>> mBigEffects;
  host::Ref<tovan::engine::sym::Sym> bigEffectSYM;
  host::Ref<engine::display::Image> background;
  host::Ref<engine::display::Image> sightImg;
  host::Ref<tovan::engine::sym::SymAssetManager> _battleAssets;
  host::Ref<engine::display::Image> skillSelectImg;
  std::vector<host::Ref<reel::display::Movie>> fontEffectVec;
  host::Ref<HeroGrid> mGrid;
  host::Ref<engine::display::DisplayObject> mLevelLabel;
  host::Ref<engine::display::DisplayObject> mPauseButton;

  // The chain being dragged over the grid.
  host::Ref<ChainDrag> mChain;
  host::Ref<reel::display::Movie> fontMovie;
  host::Ref<reel::display::Movie> circleMovie;
  host::Ref<reel::display::Movie> lightMovie;
  std::vector<host::Ref<reel::executor::Future>> mLoads;
  host::Ref<reel::display::Library> mStartLibrary;
  host::Ref<reel::display::Library> mEffectLibrary;
  host::Ref<reel::display::Movie> mStartMc;
  std::vector<host::Ref<engine::display::Image>> mSparkles;
  host::Function mRemovedFromStage;
  bool mBuilt = false;
  bool mTouching = false;
  bool mDestroyed = false;
};

}  // namespace com::quillmoth::ui::game
