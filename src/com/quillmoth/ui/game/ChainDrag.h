// The chain a finger drags over a HeroGrid: a press on a free element starts it, like elements
// touching any chain element in eight directions join while the finger moves over them, moving
// back over the chain only moves the shoot point, and the release drops a single element or
// takes two or more off the grid. The sight follows the element under the finger. The battle
// and the tutorial each own one; the tutorial's starts on any unblocked element and blacks
// nothing out (Settings).
//
// Ownership: the drag shares the scene's grid and sight; it holds no element beyond the
// release.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/core/Object.h"
#include "host/geom/Point.h"

namespace engine::display {
class DisplayObject;
class Image;
}  // namespace engine::display
namespace com::quillmoth::data::vo {
class SkillVo;
}
namespace com::quillmoth::ui::common {
class BulletImage;
class UnitMc;
}  // namespace com::quillmoth::ui::common

namespace com::quillmoth::ui::game {

class HeroGrid;

class ChainDrag : public host::Object {
 public:
  // One chain element: its cell and the skill id of its record.
  struct Entry {
    int row;
    int column;
    int32_t skillId;
    bool operator==(const Entry&) const = default;
  };
  struct Settings {
    // A chain starts only on an element whose click flag is set (one still rising does not).
    bool startNeedsClick = true;
    // While a chain is dragged, elements of other kinds are blacked out.
    bool blackOut = true;
  };
  // What a release of two or more elements took off the grid.
  struct Removal {
    int length = 0;
    // The record of the chain's kind, and the kind itself.
    host::Ref<data::vo::SkillVo> record;
    uint32_t kind = 0;
    // The cell the finger was on last (x = column, y = row): where the bullet starts.
    host::geom::Point shootPoint;
  };

  ChainDrag(const host::Ref<HeroGrid>& grid, const host::Ref<engine::display::Image>& sight,
            Settings settings);
  ChainDrag(const host::Ref<HeroGrid>& grid, const host::Ref<engine::display::Image>& sight);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // A press on `target`: a chain starts on the element it belongs to, when that may start one.
  void begin(engine::display::DisplayObject* target);
  // The finger at a stage point during a chain.
  void move(double stageX, double stageY);
  // The release: one element is let go; two or more leave the grid (and the refill starts).
  std::optional<Removal> end();
  // Forgets the chain without touching its elements (their grid was rebuilt, or the scene is
  // leaving) and hides the sight.
  void clear();
  // The bullet a removal of three or more fires, with its sound: up the shoot point's column,
  // from the shoot point's cell. Null for a shorter chain.
  static host::Ref<common::BulletImage> fire(const Removal& removal, uint32_t bulletId);
  // One step of the bullets in flight: those above the screen leave (removed and disposed),
  // the others fly up `speed` points.
  static void flyUp(std::vector<host::Ref<common::BulletImage>>& bullets, double speed);

  // True when a neighbour cell of (tx, ty), in their fixed order, holds a selected element of
  // skill id heroId.
  bool listToDelete(int tx, int ty, int32_t heroId) const;
  // Turns the shoot ring of the chain's elements (once a frame).
  void tick() const;

  // The chain in joining order; empty when none is dragged.
  const std::vector<Entry>& chain() const { return checkArr; }
  const host::geom::Point& shootPoint() const { return _lastPoint; }
  bool dragging() const { return mChaining; }

 private:
  bool listIn(int tx, int ty, int32_t heroId) const;
  void checkShootPoint();
  // Makes `hero` the chain element under the finger: the sight on its column, a pulse.
  void follow(common::UnitMc* hero);
  static double columnX(const common::UnitMc* hero);

  host::Ref<HeroGrid> mGrid;
  host::Ref<engine::display::Image> sightImg;
  Settings mSettings;
  std::vector<Entry> checkArr;
  bool mChaining = false;
  host::geom::Point _lastPoint;
};

}  // namespace com::quillmoth::ui::game
