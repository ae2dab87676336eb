// What the battle's popups share: the image a finished touch ended on, the button click, the
// self-hold of a popup its caller makes and forgets, taking clips off the juggler, and titles
// of glyph images ("第…关", "第…章").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Object.h"

namespace engine::display {
class DisplayObject;
class Sprite;
}  // namespace engine::display
namespace engine::animation {
class IAnimatable;
}
namespace engine::events {
class TouchEvent;
}
namespace tovan::engine::sym {
class Sym;
namespace display {
class SymImage;
}
}  // namespace tovan::engine::sym

namespace com::quillmoth::ui::game {

// The click of every button: "button" at volume 1, once.
void clickSound();

// The symbol image a touch of `view` ended on; null for another phase or another object.
tovan::engine::sym::display::SymImage* endedImage(engine::display::DisplayObject& view,
                                                  engine::events::TouchEvent* e);

// Takes the clips off the engine's juggler (those not on it are ignored) and empties the list.
void offJuggler(std::vector<host::Ref<engine::animation::IAnimatable>>& clips);

// The glyph indices of a level number 1 … 999 in Chinese: 0-8 "one" … "nine", 9 "ten",
// 10 "hundred", 11 "zero" (7 → 6; 11 → 9 0; 20 → 1 9; 105 → 0 10 11 4; 110 → 0 10 0 9).
std::vector<int32_t> numberGlyphs(int32_t n);

// A title sprite of glyph images of `sym`: `first`, the glyphs of `names` by index, `last`.
// The first stands at its own place; the glyphs follow from its right edge + 5, each at y 6;
// the last follows at the running x + 5. A glyph the package lacks is left out (logged).
host::Ref<engine::display::Sprite> glyphTitle(tovan::engine::sym::Sym& sym,
                                              const std::vector<int32_t>& glyphs,
                                              const std::vector<const char*>& names,
                                              const char* first, const char* last);

}  // namespace com::quillmoth::ui::game
