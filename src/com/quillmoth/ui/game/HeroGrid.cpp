/*
 * Keeps the table of hero pieces by row and column and slides them into place. The table changes
 * at once while the pictures follow by tween, so searches and gap tests go by the table and not by
 * what is seen on the way. remove empties cells and starts the timer; each tick adds at most one
 * piece to a column until no cell is empty, then the timer stops. verticalPackBlock closes gaps
 * from below, and the hint lights one type after another.
 */
#include "com/quillmoth/ui/game/HeroGrid.h"

#include <utility>

#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/userData/vo/BlockVo.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/tweenkit/BasicTween.h"
#include "engine/display/Sprite.h"
#include "host/core/ClassInfo.h"
#include "host/core/Math.h"
#include "host/core/PlainObject.h"
#include "host/events/TimerEvent.h"
#include "host/utils/Timer.h"

namespace com::quillmoth::ui::game {

using common::UnitMc;

const host::ClassInfo& HeroGrid::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::HeroGrid",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& HeroGrid::classInfo() const { return staticClassInfo(); }

HeroGrid::HeroGrid(const host::Ref<engine::display::Sprite>& layer,
                   std::vector<host::Ref<data::vo::SkillVo>> heroData, double refillDelay)
    : HeroGrid(layer, std::move(heroData), refillDelay, Settings()) {}

HeroGrid::HeroGrid(const host::Ref<engine::display::Sprite>& layer,
                   std::vector<host::Ref<data::vo::SkillVo>> heroData, double refillDelay,
                   Settings settings)
    : heroLayer(layer), _heroData(std::move(heroData)), mSettings(settings) {
  for (const auto& record : _heroData) typeArr.push_back(static_cast<uint32_t>(record->skillType));
  heroSprites.assign(mSettings.rows, std::vector<host::Ref<UnitMc>>(WIDTH_NUM));
  // A repeat count of 0 lets the timer run until it is stopped. It is not started here; remove and
  // startRefill do that.
  mTimer = host::make<host::utils::Timer>(refillDelay, 0);
  // Kept as a member so that dispose can take off the very listener that was added.
  mTick = host::Function(this, &HeroGrid::checkFillHeros);
  mTimer->addEventListener(host::events::TimerEvent::TIMER, mTick);
}

HeroGrid::~HeroGrid() { dispose(); }

// May run more than once, as the destructor calls it too. Afterwards mTimer is null and the refill
// methods do nothing.
void HeroGrid::dispose() {
  if (!mTimer) return;
  mTimer->stop();
  mTimer->removeEventListener(host::events::TimerEvent::TIMER, mTick);
  mTimer = nullptr;
}

// Null means either an empty cell or a place outside the grid.
UnitMc* HeroGrid::at(int row, int column) const {
  if (row < 0 || row >= mSettings.rows || column < 0 || column >= WIDTH_NUM) return nullptr;
  return heroSprites[row][column].get();
}

// Picks a record at random unless the settings fix one: with 4 records, 0.6 gives 2.4 and so index
// 2. An index outside the records makes at() throw, so the records must not be empty.
host::Ref<UnitMc> HeroGrid::newHero(int row, int column, double y) {
  size_t pick = 0;
  if (mSettings.fixedRecord >= 0)
    pick = static_cast<size_t>(mSettings.fixedRecord);
  else
    pick = static_cast<size_t>(host::Math::random() * static_cast<double>(_heroData.size()));
  host::Ref<UnitMc> hero(placeHero(row, column, _heroData.at(pick)));
  hero->setY(y);
  return hero;
}

// Puts a piece straight into its cell, disposing of the one that was there. The table owns the new
// piece; the returned pointer only borrows it.
UnitMc* HeroGrid::placeHero(int row, int column, const host::Ref<data::vo::SkillVo>& record) {
  if (row < 0 || row >= mSettings.rows || column < 0 || column >= WIDTH_NUM) return nullptr;
  if (heroSprites[row][column]) heroSprites[row][column]->removeFromParent(true);
  auto hero = host::make<UnitMc>(record);
  hero->setX(column * IMAGE_WIDTH + X_START_OFFSET);
  hero->setY(rowY(row));
  heroLayer->addChild(hero);
  heroSprites[row][column] = hero;
  return hero.get();
}

// Fills all cells first and then lays the blocks on the pieces, with the block's x as column and y
// as row. The table starts afresh, so a filled grid needs clear beforehand.
void HeroGrid::createHeros(const std::vector<host::Ref<userData::vo::BlockVo>>& blocks) {
  heroSprites.assign(mSettings.rows, std::vector<host::Ref<UnitMc>>(WIDTH_NUM));
  for (int r = 0; r < mSettings.rows; ++r)
    for (int c = 0; c < WIDTH_NUM; ++c) newHero(r, c, rowY(r));
  for (const auto& b : blocks) {
    if (!b) continue;
    if (UnitMc* hero = at(b->y, b->x)) {
      hero->setBlock(b);
    } else {
      // A layout naming a cell outside the grid would otherwise read past the table.
      utils::Logger::error({"block outside the grid", b->x, b->y});
    }
  }
}

void HeroGrid::clear() {
  for (auto& row : heroSprites)
    for (auto& cell : row) {
      if (cell) cell->removeFromParent(false);
      cell = nullptr;
    }
}

host::Function HeroGrid::onTweenDone(const host::Ref<UnitMc>& heroMc) const {
  // Held weakly, since a piece can be removed while its tween is still running.
  host::Weak<UnitMc> weak(heroMc);
  return host::Function([weak]() {
    if (auto hero = weak.lock()) {
      hero->setTouchable(true);
      hero->isClick = true;
    }
  });
}

void HeroGrid::tweenTo(const host::Ref<UnitMc>& heroMc, double y, double seconds) const {
  auto vars = host::make<host::PlainObject>();
  vars->set("y", y);
  vars->set("onComplete", onTweenDone(heroMc));
  tweenkit::BasicTween::to(host::Value(heroMc), seconds, vars);
}

// Gives each gap, from the top down, the nearest unblocked piece below it. Blocked pieces stay and
// are passed over: in a column of gap, blocked, A, B, A moves from row 2 to row 0 and B from row 3
// to row 2.
void HeroGrid::verticalPackBlock() {
  for (int c = 0; c < WIDTH_NUM; ++c) {
    for (int k = 0; k < mSettings.rows; ++k) {
      if (heroSprites[k][c]) continue;
      int j = k + 1;
      while (j < mSettings.rows && (!heroSprites[j][c] || heroSprites[j][c]->blocked())) ++j;
      if (j >= mSettings.rows) continue;
      // Empties the old cell at once, so the loop meets it later as a gap and can fill it from
      // further down.
      host::Ref<UnitMc> hero = std::exchange(heroSprites[j][c], nullptr);
      heroSprites[k][c] = hero;
      if (mSettings.packStopsElement) {
        if (hero->isZoom()) {
          // The pulse's own tweens end with the rise's tween below (a new tween of a target
          // stops its running ones).
          hero->setScaleX(1);
          hero->setScaleY(1);
          hero->setIsZoom(false);
        }
        // The piece cannot be picked while it moves; onTweenDone makes it touchable and clickable
        // again.
        hero->setTouchable(false);
        hero->isClick = false;
      }
      tweenTo(hero, rowY(k), (j - k) * mSettings.packSecondsPerRow);
    }
  }
}

// Brings new pieces up from below the grid. The n-th gap of a column starts n cells lower, so they
// do not overlap, and takes longer: with rows 5 and 6 empty the times are 1.2 and 1.6 seconds.
// Without fillAll only the topmost gap of each column is filled.
void HeroGrid::fillHeros(bool fillAll) {
  const double below = rowY(mSettings.rows);
  for (int c = 0; c < WIDTH_NUM; ++c) {
    int n = 0;
    for (int r = 0; r < mSettings.rows; ++r) {
      if (heroSprites[r][c]) continue;
      ++n;
      host::Ref<UnitMc> hero = newHero(r, c, n * IMAGE_WIDTH + below);
      hero->setTouchable(false);
      // Keeps an arrival in line with the dimmed pieces while a type is set; 0 means that none is.
      if (mSettings.dimsArrivals && curentHeroType != 0 && hero->type != curentHeroType)
        hero->setIsBlack(true);
      hero->isClick = false;
      tweenTo(hero, rowY(r), (r + n) * 0.2);
      if (!fillAll) break;
    }
  }
}

// Goes by the table, so a piece still on its way up counts as present.
bool HeroGrid::full() const {
  for (const auto& row : heroSprites)
    for (const auto& cell : row)
      if (!cell) return false;
  return true;
}

void HeroGrid::checkFillHeros(host::events::TimerEvent*) {
  fillHeros(false);
  if (full() && mTimer) mTimer->stop();
}

void HeroGrid::remove(const std::vector<host::Ref<UnitMc>>& elements) {
  for (const auto& hero : elements) {
    if (!hero) continue;
    // The cell is emptied before the piece is destroyed, so the table does not keep a destroyed
    // piece. A piece not in the grid is destroyed all the same.
    if (auto cell = searchBlock(hero.get()))
      heroSprites[static_cast<int>(cell->y)][static_cast<int>(cell->x)] = nullptr;
    hero->destory();
  }
  startRefill();
}

// The point holds the column in x and the row in y, not pixels.
std::optional<host::geom::Point> HeroGrid::searchBlock(const UnitMc* fruitMc) const {
  for (int r = 0; r < mSettings.rows; ++r)
    for (int c = 0; c < WIDTH_NUM; ++c)
      if (heroSprites[r][c] && heroSprites[r][c].get() == fruitMc) return host::geom::Point(c, r);
  return std::nullopt;
}

UnitMc* HeroGrid::searchBlockBonds(double tx, double ty) const {
  const double width = WIDTH_NUM * IMAGE_WIDTH;
  const double bottom = rowY(mSettings.rows);
  if (!(tx >= X_START_OFFSET && tx < width && ty >= Y_START_OFFSET && ty < bottom)) return nullptr;
  // Division by the cell size, cut to a whole number, gives the cell: one and a half cells right
  // of the offset is column 1. A moving piece is found at the cell it is heading for.
  return at(static_cast<int>((ty - Y_START_OFFSET) / IMAGE_WIDTH),
            static_cast<int>((tx - X_START_OFFSET) / IMAGE_WIDTH));
}

void HeroGrid::setBlack(uint32_t type) {
  for (const auto& row : heroSprites)
    for (const auto& cell : row)
      if (cell && cell->type != type) cell->setIsBlack(true);
}

void HeroGrid::clearBlack() {
  // Reset along with the dimming, so pieces that arrive later are not dimmed either.
  curentHeroType = 0;
  for (const auto& row : heroSprites)
    for (const auto& cell : row)
      if (cell && cell->isBlack()) cell->setIsBlack(false);
}

void HeroGrid::showLight() {
  if (typeArr.empty()) return;
  const auto next = [this] { currentType = (currentType + 1) % typeArr.size(); };
  uint32_t t = typeArr[currentType];
  // Passes over the type of the held piece. With types 1, 2, 3, currentType at 1 and a held piece
  // of type 2, it lights type 3 and leaves currentType at 0.
  if (auto held = currentHeroMc.lock(); held && held->type == t) {
    next();
    t = typeArr[currentType];
  }
  for (const auto& row : heroSprites)
    for (const auto& cell : row)
      if (cell && cell->type == t) cell->setIsLight(true);
  next();
}

// Called once per battle step, so the hint pauses with the battle and comes after each HINT_STEPS
// calls.
void HeroGrid::countHint() {
  if (++count < HINT_STEPS) return;
  count = 0;
  showLight();
}

void HeroGrid::startRefill() {
  if (mTimer) mTimer->start();
}

// Sets the flag that resumeRefill goes by; a timer that is not running leaves the flag as it was.
void HeroGrid::pauseRefill() {
  if (mTimer && mTimer->running()) {
    mTimer->stop();
    _isRefilling = true;
  }
}

void HeroGrid::resumeRefill() {
  if (_isRefilling) startRefill();
}

bool HeroGrid::refillRunning() const { return mTimer && mTimer->running(); }

}  // namespace com::quillmoth::ui::game
