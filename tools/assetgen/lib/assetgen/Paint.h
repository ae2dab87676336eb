#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// Saves the context's state (transform, clip, source, line settings) and restores it when the
// scope ends, so every way out of a drawing step leaves the context as it found it.
class SavedState {
 public:
  explicit SavedState(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~SavedState() { cairo_restore(cr_); }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  cairo_t* cr_;
};

// The drawing vocabulary every generated picture shares, so the whole set reads as one
// style: a light from the upper left, soft gradients, a dark outline of the fill's own hue
// and a glossy highlight.
struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

Color hex(uint32_t rgb, double alpha = 1.0);
Color mix(const Color& a, const Color& b, double t);
Color lighter(const Color& c, double t);  // towards white
Color darker(const Color& c, double t);   // towards black
Color withAlpha(const Color& c, double alpha);
void setColor(cairo_t* cr, const Color& c);

// Paths (they replace the current path).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = 0);
void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& points);

// Fills the current path (kept) with the base colour lit from the upper left across the
// box (x, y, w, h).
void shade(cairo_t* cr, const Color& base, double x, double y, double w, double h);
// Strokes the current path (kept) with a dark line of the colour's hue.
void outline(cairo_t* cr, const Color& base, double width);
// Shade, outline, then clear the path: the usual way to draw a body part.
void body(cairo_t* cr, const Color& base, double x, double y, double w, double h,
          double line = 2.5);
// A soft white gloss in the upper-left part of the box.
void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha = 0.55);
// A dark blurred ellipse on the ground.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.35);
// A radial glow that fades to nothing at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, const Color& c);

// Text in the embedded CJK font, centred on (cx, baseline y), with an outline when
// `outlineWidth` > 0.
void text(cairo_t* cr, const std::string& utf8, double size, double cx, double y, const Color& fill,
          const Color& stroke, double outlineWidth, bool bold = true);
// The first character of the text the embedded font has no glyph for (as UTF-8); empty
// when it has them all. `text` refuses text with such a character.
std::string missingGlyph(const std::string& utf8);
// The font file every picture with words uses; empty when it is not installed.
const std::string& cjkFontPath();

}  // namespace assetgen
