/*
 * Builds cairo paths and paints them with colours, gradients and text. The path functions leave a
 * path on the context, `shade` and `outline` paint it and keep it, and `body` runs both and clears
 * it. SavedState brings back the transform, source and line settings but not the path, because
 * cairo keeps the path outside its saved state. Text relies on one font face, loaded on first use
 * and shared by `missingGlyph` and `text`.
 */
#include "assetgen/Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace assetgen {

// Each byte becomes a 0-1 channel: 0xff8000 gives red 1, green 128/255 (about 0.502) and blue 0.
// Bits above the low 24 are ignored.
Color hex(uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

// Linear in all four channels, alpha included; `t` is not clamped, so a value outside 0 to 1 goes
// past the end colours.
Color mix(const Color& a, const Color& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// The white carries c's own alpha, so blending towards it leaves the transparency unchanged.
Color lighter(const Color& c, double t) { return mix(c, {1, 1, 1, c.a}, t); }

Color darker(const Color& c, double t) {
  // Darken towards a deep blue-violet rather than black: shadows stay coloured.
  return mix(c, {0.08, 0.05, 0.16, c.a}, t);
}

Color withAlpha(const Color& c, double alpha) { return {c.r, c.g, c.b, alpha}; }

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is held to half the shorter side, or the corner arcs would overlap: a 100 by 20 box
  // asked for 30 gets 10 and ends in half circles.
  r = std::min({r, w / 2, h / 2});
  cairo_new_path(cr);
  // cairo joins each arc to the previous one with a straight line, so these four corners, taken
  // clockwise from the top right, also draw the sides.
  cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 1.5 * std::numbers::pi);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_path(cr);
  {
    // The scale turns a unit circle into the ellipse. It is undone before the caller strokes, so
    // the line keeps an even width, while the finished path survives the restore.
    const SavedState saved(cr);
    cairo_translate(cr, cx, cy);
    // A scale of zero cannot be inverted and would put the context into an error state, hence the
    // small minimum radius.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  }
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
  cairo_new_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double r = (i % 2 == 0) ? outer : inner;
    // Tips and notches alternate at steps of pi / points, starting straight up when `rotation` is
    // 0. Five points give ten corners 36 degrees apart.
    double a = rotation - std::numbers::pi / 2 + i * std::numbers::pi / points;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
  cairo_new_path(cr);
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, pts[i].first, pts[i].second);
    else
      cairo_line_to(cr, pts[i].first, pts[i].second);
  }
  cairo_close_path(cr);
}

// Two circles with different centres push the highlight to the upper left. For a 100 by 60 box at
// the origin, the light starts at (32, 16.8) with radius 5 and the dark end is a circle of radius
// 85 around (45, 27).
void shade(cairo_t* cr, const Color& base, double x, double y, double w, double h) {
  const double r = std::max(w, h);
  cairo_pattern_t* p = cairo_pattern_create_radial(x + w * 0.32, y + h * 0.28, r * 0.05,
                                                   x + w * 0.45, y + h * 0.45, r * 0.85);
  Color hi = lighter(base, 0.35), lo = darker(base, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, hi.a);
  cairo_pattern_add_color_stop_rgba(p, 0.45, base.r, base.g, base.b, base.a);
  cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, lo.a);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so this one can be dropped although the
  // pattern is still the source.
  cairo_pattern_destroy(p);
}

void outline(cairo_t* cr, const Color& base, double width) {
  if (width <= 0) return;
  Color line = darker(base, 0.7);
  line.a = base.a;
  setColor(cr, line);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
}

// Needs a current path. The line goes on after the fill because half its width lies inside the
// shape and must cover the edge of the gradient.
void body(cairo_t* cr, const Color& base, double x, double y, double w, double h, double line) {
  shade(cr, base, x, y, w, h);
  outline(cr, base, line);
  cairo_new_path(cr);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha) {
  const SavedState saved(cr);
  // The fade runs over the top half of the box, while the ellipse covers only 0.10 to 0.42 of the
  // height, so the gloss goes from 0.8 of `alpha` at its top to 0.16 at its bottom.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  ellipse(cr, x + w * 0.42, y + h * 0.26, w * 0.28, h * 0.16);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Adds its circle to the current path, so that path should be empty on entry, as `body`, `gloss`,
// `glow` and `text` leave it. The scale applies to the gradient as well as the circle, which makes
// the fade elliptical too.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  const SavedState saved(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.05, 0.16, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 0.08, 0.05, 0.16, alpha * 0.7);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.05, 0.16, 0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void glow(cairo_t* cr, double cx, double cy, double r, const Color& c) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
  cairo_pattern_add_color_stop_rgba(p, 0.4, c.r, c.g, c.b, c.a * 0.45);
  // The outer stop keeps the glow's colour and drops only the alpha, so the rim does not shift
  // towards another hue as it fades.
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

const std::string& cjkFontPath() {
  // Looked up once per process; an empty result is remembered too, so a font installed later is
  // not noticed until a restart.
  static const std::string path = [] {
    for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                          "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"})
      if (std::filesystem::exists(p)) return std::string(p);
    return std::string();
  }();
  return path;
}

namespace {

// Null until `cjkFace` has succeeded; it must stay open as long as the cairo face built on it is
// in use.
FT_Face ftFace = nullptr;

cairo_font_face_t* cjkFace() {
  static std::once_flag once;
  static cairo_font_face_t* face = nullptr;
  // If the lambda throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    if (cjkFontPath().empty())
      throw std::runtime_error("the embedded CJK font (fonts-wqy-microhei) is not installed");
    static FT_Library library;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, cjkFontPath().c_str(), 0, &ftFace) != 0)
      throw std::runtime_error("cannot open " + cjkFontPath());
    face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  });
  return face;
}

// The next code point of UTF-8 text (malformed bytes read as U+FFFD).
char32_t nextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = s[i++];
  // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
  // start a character. For C3 A9, `extra` is 1, the lead leaves 3, and 3 << 6 | 0x29 gives U+00E9.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return 0xfffd;
  char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so decoding resumes at it; the lead byte already was, so
    // a caller's loop still advances.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
  }
  return cp;
}

}  // namespace

std::string missingGlyph(const std::string& utf8) {
  // Called for its side effect: it opens `ftFace`, which the lookup below uses.
  cjkFace();
  for (size_t i = 0; i < utf8.size();) {
    size_t start = i;
    char32_t cp = nextCodePoint(utf8, i);
    if (cp == '\n' || cp == '\r') continue;
    // U+FFFD counts as missing even when the text really contains it, since it also stands for
    // malformed bytes.
    if (cp == 0xfffd || FT_Get_Char_Index(ftFace, cp) == 0) return utf8.substr(start, i - start);
  }
  return {};
}

void text(cairo_t* cr, const std::string& utf8, double size, double cx, double y, const Color& fill,
          const Color& stroke, double outlineWidth, bool bold) {
  // Checked before the context is touched, so a refusal leaves nothing half drawn.
  if (std::string missing = missingGlyph(utf8); !missing.empty())
    throw std::runtime_error("the embedded font has no glyph for '" + missing + "' in '" + utf8 +
                             "'");
  const SavedState saved(cr);
  cairo_set_font_face(cr, cjkFace());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, utf8.c_str(), &ext);
  // Centres the visible ink rather than the advance: width 80, bearing 4 and cx 100 give x = 56,
  // so the ink spans 60 to 140.
  double x = cx - ext.width / 2 - ext.x_bearing;
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, utf8.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (outlineWidth > 0) {
    setColor(cr, stroke);
    // The stroke is centred on the glyph edge and the fill then covers its inner half, so doubling
    // the width leaves `outlineWidth` showing outside, before any bold stroke.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  if (bold) {  // the font has one weight; a thin stroke of the fill thickens it
    cairo_set_line_width(cr, size * 0.04);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

}  // namespace assetgen
