/*
 * Tracks one drag over the grid from press to release and turns the result into a bullet. begin()
 * stores the first cell, move() appends matching cells and keeps the last cell touched, and end()
 * hands the chain to the grid and resets the state. The chain is kept as cells, not elements, so
 * each use looks the element up again and skips an empty cell. fire() and flyUp() are static and
 * work only on what they are given, so a removal outlives its drag.
 */
#include "com/quillmoth/ui/game/ChainDrag.h"

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/ui/common/BulletImage.h"
#include "com/quillmoth/ui/common/UnitMc.h"
#include "com/quillmoth/ui/game/HeroGrid.h"
#include "engine/display/Image.h"
#include "host/core/ClassInfo.h"

namespace com::quillmoth::ui::game {

using common::UnitMc;

const host::ClassInfo& ChainDrag::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.game::ChainDrag",
                                    &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& ChainDrag::classInfo() const { return staticClassInfo(); }

ChainDrag::ChainDrag(const host::Ref<HeroGrid>& grid,
                     const host::Ref<engine::display::Image>& sight, Settings settings)
    : mGrid(grid), sightImg(sight), mSettings(settings) {}

ChainDrag::ChainDrag(const host::Ref<HeroGrid>& grid,
                     const host::Ref<engine::display::Image>& sight)
    : ChainDrag(grid, sight, Settings()) {}

// The left edge of the element's column: a pulse moves the element's pivot to its centre and
// its place by as much, so the place alone would set the sight half a cell to the right.
double ChainDrag::columnX(const UnitMc* hero) { return hero->x() - hero->pivotX(); }

void ChainDrag::begin(engine::display::DisplayObject* target) {
  if (!mGrid) return;
  // The touch lands on a picture inside the element, so the element is looked for one level up, as
  // the direct parent of the target.
  auto* hero = target ? dynamic_cast<UnitMc*>(target->parent()) : nullptr;
  if (!hero || hero->blocked() || (mSettings.startNeedsClick && !hero->isClick)) return;
  std::optional<host::geom::Point> p = mGrid->searchBlock(hero);
  if (!p) return;
  // Assigning the list replaces whatever it held, so a new chain has exactly one entry. _lastPoint
  // is left alone here; it is set by the first successful move().
  checkArr = {{static_cast<int>(p->y), static_cast<int>(p->x), hero->baseData()->skillId}};
  mChaining = true;
  hero->setSelected(true);
  hero->setShootPoint(true);
  if (sightImg && !sightImg->visible()) {
    sightImg->setVisible(true);
    sightImg->setX(columnX(hero));
  }
  mGrid->currentHeroMc = hero;
  hero->setIsZoom(true);
  mGrid->curentHeroType = hero->type;
  if (mSettings.blackOut) mGrid->setBlack(hero->type);
}

void ChainDrag::move(double stageX, double stageY) {
  if (!mChaining || !mGrid) return;
  // The stage point is resolved to an element first and then to its cell. Anything that yields no
  // free element in the grid leaves the chain and the shoot point as they were.
  UnitMc* hero = mGrid->searchBlockBonds(stageX, stageY);
  if (!hero || hero->blocked()) return;
  std::optional<host::geom::Point> p = mGrid->searchBlock(hero);
  if (!p || checkArr.empty()) return;
  const int column = static_cast<int>(p->x), row = static_cast<int>(p->y);
  if (!hero->selected()) {
    const int32_t id = hero->baseData()->skillId;
    // The new element needs a like neighbour anywhere in the chain, not just beside the last one,
    // so a chain can branch.
    if (listToDelete(column, row, id)) {
      checkArr.push_back({row, column, id});
      hero->setSelected(true);
      if (mGrid->currentHeroMc.get() != hero) follow(hero);
    }
    // An element that could not join is still unselected. Returning here keeps the shoot point on
    // the last chain element the finger touched.
    if (!hero->selected()) return;
  } else if (mGrid->currentHeroMc.get() != hero) {
    follow(hero);  // back on the chain: only the shoot point changes
  }
  _lastPoint = *p;
  checkShootPoint();
}

std::optional<ChainDrag::Removal> ChainDrag::end() {
  if (!mGrid) return std::nullopt;
  // The pulse target and the sight are reset even when no chain is running, so a stray release is
  // harmless and returns nothing.
  mGrid->currentHeroMc = nullptr;
  if (sightImg && sightImg->visible()) sightImg->setVisible(false);
  std::optional<Removal> removal;
  if (mChaining && checkArr.size() >= 2) {
    removal.emplace();
    removal->length = static_cast<int>(checkArr.size());
    // The kind has to be read before clearBlack() below, which forgets it.
    removal->kind = mGrid->curentHeroType;
    // Two entries need at least one successful move(), so _lastPoint belongs to this chain and not
    // to an earlier one.
    removal->shootPoint = _lastPoint;
    std::vector<host::Ref<UnitMc>> elements;
    for (const Entry& entry : checkArr) {
      host::Ref<UnitMc> hero(mGrid->at(entry.row, entry.column));
      if (!hero) continue;
      // The last element found supplies the record. All entries share one skill id, because
      // joining requires it.
      removal->record = hero->baseData();
      elements.push_back(hero);
    }
    // The elements are collected first and removed in one call, so every cell is looked up while
    // the grid is still unchanged.
    mGrid->remove(elements);
  } else if (mChaining && checkArr.size() == 1) {
    if (UnitMc* hero = mGrid->at(checkArr[0].row, checkArr[0].column)) {
      hero->setSelected(false);
      hero->setShootPoint(false);
    }
  }
  checkArr.clear();
  mChaining = false;
  // Restores the kinds and forgets the chain's kind (also without blacking out).
  mGrid->clearBlack();
  return removal;
}

void ChainDrag::clear() {
  checkArr.clear();
  mChaining = false;
  if (sightImg) sightImg->setVisible(false);
  if (mGrid) mGrid->currentHeroMc = nullptr;
}

host::Ref<common::BulletImage> ChainDrag::fire(const Removal& removal, uint32_t bulletId) {
  if (removal.length < 3 || !removal.record) return nullptr;
  components::sound::SoundManager::get()->playSound("Bullet", 1, 1, 0);
  const int column = static_cast<int>(removal.shootPoint.x);
  const int row = static_cast<int>(removal.shootPoint.y);
  auto bullet =
      host::make<common::BulletImage>(removal.record, column, row, removal.length, bulletId);
  // Centres the bullet in its column: one 20 points narrower than a cell starts 10 points right of
  // the column's left edge. The row step below uses the cell width too, as cells are square.
  bullet->setX(column * HeroGrid::IMAGE_WIDTH + (HeroGrid::IMAGE_WIDTH - bullet->width()) * 0.5);
  bullet->setY(row * HeroGrid::IMAGE_WIDTH + HeroGrid::Y_START_OFFSET);
  return bullet;
}

void ChainDrag::flyUp(std::vector<host::Ref<common::BulletImage>>& bullets, double speed) {
  for (size_t i = 0; i < bullets.size();) {
    // The height is tested before the step, so a bullet at 5 with speed 10 moves to -5 now and
    // leaves on the next call. After an erase the index stays, because the next bullet has moved
    // into its place.
    if (bullets[i]->y() < 0) {
      bullets[i]->removeFromParent(true);
      bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    bullets[i]->setY(bullets[i]->y() - speed);
    ++i;
  }
}

void ChainDrag::tick() const {
  if (!mGrid) return;
  for (const Entry& entry : checkArr)
    if (UnitMc* hero = mGrid->at(entry.row, entry.column)) hero->tick();
}

void ChainDrag::follow(UnitMc* hero) {
  mGrid->currentHeroMc = hero;
  if (sightImg) sightImg->setX(columnX(hero));
  hero->setIsZoom(true);
}

bool ChainDrag::listIn(int tx, int ty, int32_t heroId) const {
  // The bounds are checked before the grid is asked, since neighbours of an edge cell can lie
  // outside it.
  if (tx < 0 || tx >= HeroGrid::WIDTH_NUM || ty < 0 || ty >= mGrid->rows()) return false;
  UnitMc* hero = mGrid->at(ty, tx);
  return hero && hero->selected() && hero->baseData()->skillId == heroId;
}

bool ChainDrag::listToDelete(int tx, int ty, int32_t heroId) const {
  if (!mGrid) return false;
  static constexpr int kNeighbours[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                            {-1, -1}, {-1, 1}, {1, 1},  {1, -1}};
  for (const auto& [dx, dy] : kNeighbours)
    if (listIn(tx + dx, ty + dy, heroId)) return true;
  return false;
}

void ChainDrag::checkShootPoint() {
  // Every chain element is set to true or false, so the previous holder loses the shoot point in
  // the same pass that gives it to the new one.
  for (const Entry& entry : checkArr) {
    if (UnitMc* hero = mGrid->at(entry.row, entry.column))
      hero->setShootPoint(entry.column == _lastPoint.x && entry.row == _lastPoint.y);
  }
}

}  // namespace com::quillmoth::ui::game
