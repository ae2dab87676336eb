// The layout check of the screen tests: what a player sees must not collide or fall off the
// 640 × 1136 screen.
//   - No drawn text overlaps another drawn text, or a button it does not belong to (is not
//     inside of).
//   - Every visible object lies inside the screen, except those the test names as entering or
//     leaving (or standing outside where the game puts them), and content clipped by a scroll
//     container or a mask.
//   - A popup the popup manager shows stands centred on the screen within 4 points.
// A screen that fails names the objects by their path of names (classes where unnamed).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine::display {
class DisplayObject;
class Stage;
}  // namespace engine::display

namespace testsupport {

// What a screen may show that the check would otherwise call a fault. A name matches an object
// of that name (or, unnamed, of that class) or anything inside one.
struct LayoutAllowance {
  // Objects that may stand partly or wholly outside the screen.
  std::vector<std::string> outside;
  // Pairs of objects that may overlap (a text and a text or a button), in either order.
  std::vector<std::pair<std::string, std::string>> overlaps;
  // Popups that may stand off the screen's centre while they leave or while content flies out of
  // them (their bounds still hold what has left).
  std::vector<std::string> offCentre;
};

// The faults of what `stage` shows, one line each; none when the layout is clean.
std::vector<std::string> layoutFaults(engine::display::Stage& stage,
                                      const LayoutAllowance& allowance = {});
// Adds a test failure listing the faults, under `where`, when there are any.
void expectCleanLayout(engine::display::Stage& stage, const LayoutAllowance& allowance,
                       const std::string& where);

// The path of names of the object from its stage down ("Stage/popup/_btnClose"), class names
// standing for the unnamed.
std::string describe(const engine::display::DisplayObject& object);

}  // namespace testsupport
