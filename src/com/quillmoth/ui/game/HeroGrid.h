// The grid of hero elements under the battlefield: its table (rows × 8 columns of UnitMc or
// null, row 0 at the top), the elements' layer, gap closing, the refill from below driven by the
// refill timer, the dimming of other kinds during a chain, the hint, and the look-ups the chain
// drag uses. The battle scene and the tutorial each own one; the tutorial's grid has seven rows,
// one kind and its own timings (Settings).
//
// Ownership: the grid holds its elements and its timer; the layer belongs to the scene, which
// disposes it (and the elements on it). dispose() stops the timer.
#pragma once

#include <optional>
#include <vector>

#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/geom/Point.h"

namespace engine::display {
class Sprite;
}
namespace host::events {
class TimerEvent;
}
namespace host::utils {
class Timer;
}
namespace com::quillmoth::data::vo {
class SkillVo;
}
namespace com::quillmoth::userData::vo {
class BlockVo;
}

namespace com::quillmoth::ui::common {
class UnitMc;
}

namespace com::quillmoth::ui::game {

class HeroGrid : public host::Object {
 public:
  static constexpr int WIDTH_NUM = 8;
  static constexpr double X_START_OFFSET = 0;
  static constexpr double Y_START_OFFSET = 552;
  static constexpr double IMAGE_WIDTH = 80;
  // Steps between two hints.
  static constexpr uint32_t HINT_STEPS = 100;

  struct Settings {
    int rows = 6;
    // Seconds per row a rising element takes to close a gap.
    double packSecondsPerRow = 0.1;
    // A rising element loses its pulse and cannot start a chain until it arrives.
    bool packStopsElement = true;
    // Index into the records every new element is made from; -1 draws one at random.
    int fixedRecord = -1;
    // Elements arriving during a chain of another kind are blacked out.
    bool dimsArrivals = true;
  };

  // `heroData`: the records of the four kinds (their kinds, in this order, are typeArr).
  // `refillDelay`: milliseconds between refill ticks.
  HeroGrid(const host::Ref<engine::display::Sprite>& heroLayer,
           std::vector<host::Ref<data::vo::SkillVo>> heroData, double refillDelay,
           Settings settings);
  HeroGrid(const host::Ref<engine::display::Sprite>& heroLayer,
           std::vector<host::Ref<data::vo::SkillVo>> heroData, double refillDelay);
  ~HeroGrid() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int rows() const { return mSettings.rows; }
  // The element of a cell, null when empty or outside the grid.
  common::UnitMc* at(int row, int column) const;

  // A full grid of new elements, then the blocks; a block outside the grid is logged and skipped.
  void createHeros(const std::vector<host::Ref<userData::vo::BlockVo>>& blocks);
  // Takes every element off the layer (without disposing it) and empties every cell.
  void clear();
  // Raises the elements below each gap past blocked and locked ones, column by column.
  void verticalPackBlock();
  // New elements rise from below the grid into empty cells: the top-most empty cell of each
  // column, or every empty cell with fillAll.
  void fillHeros(bool fillAll);
  // One refill tick: fills, then stops the timer once no cell is empty.
  void checkFillHeros(host::events::TimerEvent* e = nullptr);
  // Empties the cell of each element and lets it vanish, then starts the refill timer.
  void remove(const std::vector<host::Ref<common::UnitMc>>& elements);
  // The cell of an element as (column, row), or null.
  std::optional<host::geom::Point> searchBlock(const common::UnitMc* fruitMc) const;
  // The element under a point of the scene, or null.
  common::UnitMc* searchBlockBonds(double tx, double ty) const;
  void setBlack(uint32_t type);
  void clearBlack();
  // Lights every element of the next kind in turn, skipping the kind the finger holds.
  void showLight();
  // Counts a step; every HINT_STEPS steps a hint.
  void countHint();
  bool full() const;

  // The refill timer: started by a removal, stopped on a full grid; a pause stops it and the
  // next resume starts it again (once stopped by a pause, every resume starts it).
  void startRefill();
  void pauseRefill();
  void resumeRefill();
  bool refillRunning() const;

  void dispose();

  // Kind of the chain being dragged; 0 when there is none.
  uint32_t curentHeroType = 0;
  // The chain element under the finger, or null.
  host::Weak<common::UnitMc> currentHeroMc;
  std::vector<uint32_t> typeArr;
  uint32_t count = 0;
  uint32_t currentType = 0;

  // internal:
  host::utils::Timer* timer() const { return mTimer.get(); }
  const std::vector<host::Ref<data::vo::SkillVo>>& heroData() const { return _heroData; }
  // Puts a new element of `record` into a cell, disposing the one it held.
  common::UnitMc* placeHero(int row, int column, const host::Ref<data::vo::SkillVo>& record);
  bool isRefilling() const { return _isRefilling; }

 private:
  host::Ref<common::UnitMc> newHero(int row, int column, double y);
  // A closure that lets `heroMc` be touched and start chains again.
  host::Function onTweenDone(const host::Ref<common::UnitMc>& heroMc) const;
  void tweenTo(const host::Ref<common::UnitMc>& heroMc, double y, double seconds) const;
  static double rowY(int row) { return row * IMAGE_WIDTH + Y_START_OFFSET; }

  host::Ref<engine::display::Sprite> heroLayer;
  std::vector<host::Ref<data::vo::SkillVo>> _heroData;
  Settings mSettings;
  std::vector<std::vector<host::Ref<common::UnitMc>>> heroSprites;
  host::Ref<host::utils::Timer> mTimer;
  host::Function mTick;
  bool _isRefilling = false;
};

}  // namespace com::quillmoth::ui::game
