#pragma once

// The interface parts the symbol packages are built from: panels, buttons with their
// words drawn in, glyph images, and short ways of writing placements.
#include <string>
#include <vector>

#include "art/Art.h"
#include "assetgen/PackageBuilder.h"

namespace art::ui {

using assetgen::Placement;

// The embedded font's family name, written into text fields.
inline const std::string kFont = "WenQuanYi Micro Hei";

// A panel with depth: a soft drop shadow, a rim, a vertical gradient and an optional title
// band. The picture is `w` x `h` plus the shadow's margin below and to the right.
Image panel(int w, int h, const Color& base, const std::string& title = "");
// A pressable button with its label drawn in: bevel, highlight and shadow; `down` draws it
// pressed in (shifted down, darker, no shadow).
Image button(int w, int h, const std::string& label, const Color& base, bool down = false,
             int textSize = 0);
// A round button with a drawn mark ("close", "back", "plus", "settings", "pause").
Image roundButton(int size, const std::string& mark, const Color& base);
// A plain rounded plate (text backgrounds, bars).
Image plate(int w, int h, const Color& base, double radius = 10, double alpha = 1);
// A word picture: the text in outlined display letters, tightly fitted.
Image word(const std::string& text, int size, const Color& fill, const Color& stroke);
// One title glyph on a w x h cell, centred (the title rule places digits at y 6 between the
// taller 第/关/章).
Image glyph(const std::string& ch, int w, int h, int size, const Color& fill);
// A star badge, gold when lit.
Image starIcon(int size, bool lit);
// A hand pointing up with its finger at (18, 4) of 70 x 90: it shows where to touch.
Image pointingHand();

Placement img(const std::string& symbol, double x, double y, const std::string& name = "");
Placement spr(const std::string& symbol, double x, double y, const std::string& name = "");
Placement mc(const std::string& symbol, double x, double y, const std::string& name = "");
Placement btn(const std::string& symbol, double x, double y, const std::string& name = "");
Placement txt(const std::string& name, double x, double y, double w, double h, double size,
              unsigned color, const std::string& align = "left", const std::string& text = "");
// A clip's frame placement of an image.
Placement at(Placement p, int instance);

// One frame per look, each a single image that is the clip's touch target, named `name`.
assetgen::ClipData framesOf(const std::vector<std::string>& imageSymbols, const std::string& name);

}  // namespace art::ui
