/*
 * Draws interface pictures with cairo and fills in the placement records that put pictures into
 * symbols. Each picture function makes its own image, paints it from back to front (shadow, body,
 * gloss, then text) and returns it, so the order of the calls is the order of the layers. A path
 * that is both filled and stroked is kept with cairo_fill_preserve and must be dropped before the
 * next shape begins. The placement helpers build on img and change its kind, txt fills its own
 * record, and framesOf turns a list of symbols into a clip.
 */
#include "art/Ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art::ui {

using namespace assetgen;

namespace {

constexpr int kShadow = 8;  // drop-shadow margin of panels

// Each layer has a quarter of `alpha`, so the shadow is darkest where the four overlap and fades
// outwards. With 0.5 each layer is 0.125, and the overlap reaches 1 - 0.875^4, about 0.41. The
// widest layer ends 4 right of and 6 below the given box, which must fit in the caller's margin.
void dropShadow(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
  for (int i = 4; i >= 1; --i) {  // a few widening layers read as a soft shadow
    roundedRect(cr, x + i, y + i * 1.5, w, h, r + i);
    setColor(cr, hex(0x1c1840, alpha / 4));
    cairo_fill(cr);
  }
}

}  // namespace

Image panel(int w, int h, const Color& base, const std::string& title) {
  Image img(w + kShadow, h + kShadow);
  cairo_t* cr = img.cr();
  dropShadow(cr, 2, 2, w - 4, h - 4, 22, 0.5);
  // Rim: a darker band with a gold edge, then the gradient face inside it.
  roundedRect(cr, 2, 2, w - 4, h - 4, 22);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(rim, 0, 0.98, 0.86, 0.45);
  cairo_pattern_add_color_stop_rgb(rim, 1, 0.72, 0.45, 0.16);
  cairo_set_source(cr, rim);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source, so this gives up the local one; without it
  // the pattern would leak.
  cairo_pattern_destroy(rim);
  outline(cr, palette::wood, 3);
  // Drops any path still current, so the face is filled alone and not together with the rim.
  cairo_new_path(cr);
  roundedRect(cr, 12, 12, w - 24, h - 24, 14);
  cairo_pattern_t* face = cairo_pattern_create_linear(0, 12, 0, h - 12);
  Color top = lighter(base, 0.35), bottom = darker(base, 0.12);
  cairo_pattern_add_color_stop_rgb(face, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(face, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, face);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  setColor(cr, darker(base, 0.35));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  gloss(cr, 12, 12, w - 24, std::min(60, h / 4), 0.25);
  if (!title.empty()) {
    // The length is in bytes, and a common Chinese character takes three in UTF-8. Four of them
    // are 12 bytes, giving 60 + 40 * 4 = 220, unless the panel is too narrow to leave 30 on each
    // side.
    const int bw = std::min(w - 60, 60 + 40 * static_cast<int>(title.size() / 3));
    roundedRect(cr, (w - bw) / 2.0, -0.0 + 4, bw, 56, 18);
    body(cr, palette::red, (w - bw) / 2.0, 4, bw, 56, 3);
    gloss(cr, (w - bw) / 2.0, 4, bw, 28, 0.35);
    text(cr, title, 32, w / 2.0, 44, hex(0xffffff), hex(0x8a1c22), 3);
  }
  return img;
}

// Both states give a picture of the same size, so swapping them moves nothing around the button.
// The raised face spans y 2 to h - 4; pressed, it moves down by 4 and ends at h.
Image button(int w, int h, const std::string& label, const Color& base, bool down, int textSize) {
  Image img(w, h + 6);
  cairo_t* cr = img.cr();
  const double r = std::min(h / 2.5, 22.0);
  const double dy = down ? 4 : 0;
  if (!down) {  // the shadow the raised button throws
    roundedRect(cr, 2, 6, w - 4, h - 2, r);
    setColor(cr, hex(0x1c1840, 0.35));
    cairo_fill(cr);
  }
  const Color face = down ? darker(base, 0.15) : base;
  roundedRect(cr, 2, 2 + dy, w - 4, h - 6, r);
  // The gradient moves with the face, so both states are shaded alike from top to bottom.
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, dy, 0, h + dy);
  Color top = lighter(face, 0.45), bottom = darker(face, 0.25);
  cairo_pattern_add_color_stop_rgb(pat, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(pat, 0.5, face.r, face.g, face.b);
  cairo_pattern_add_color_stop_rgb(pat, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, pat);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pat);
  outline(cr, face, 2.5);
  cairo_new_path(cr);
  // Bevel: a light inner edge along the top.
  roundedRect(cr, 6, 5 + dy, w - 12, (h - 6) * 0.45, r * 0.8);
  setColor(cr, hex(0xffffff, down ? 0.12 : 0.3));
  cairo_fill(cr);
  if (!label.empty()) {
    // A `textSize` of zero or less means half the height, held between 14 and 34: a height of 60
    // gives 30, a height of 80 gives 34.
    const int size = textSize > 0 ? textSize : std::clamp(h / 2, 14, 34);
    // (h - 6) / 2 + 2 is the middle of the raised face; the baseline lies 0.36 of the text size
    // below it, so that the letters straddle the middle. Height 60 and size 30 put it at 39.8, or
    // 43.8 when pressed.
    text(cr, label, size, w / 2.0, (h - 6) / 2.0 + size * 0.36 + 2 + dy, hex(0xffffff),
         darker(face, 0.55), 2.5);
  }
  return img;
}

// For size 60 the centre is 32 and the radius 28, in a picture of 64 x 66. The two extra rows
// leave room for the shadow, whose lower edge is at 64.
Image roundButton(int size, const std::string& mark, const Color& base) {
  Image img(size + 4, size + 6);
  cairo_t* cr = img.cr();
  const double c = size / 2.0 + 2, rad = size / 2.0 - 2;
  ellipse(cr, c + 1, c + 4, rad, rad);
  setColor(cr, hex(0x1c1840, 0.35));
  cairo_fill(cr);
  ellipse(cr, c, c, rad, rad);
  body(cr, base, c - rad, c - rad, rad * 2, rad * 2, 2.5);
  gloss(cr, c - rad, c - rad, rad * 2, rad * 2, 0.45);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double k = rad * 0.45;
  // The path is built anew on each call because cairo_stroke clears it. A mark that matches none
  // of the names gets the cog.
  auto strokeMark = [&](double width, const Color& col) {
    if (mark == "close") {
      cairo_move_to(cr, c - k, c - k);
      cairo_line_to(cr, c + k, c + k);
      cairo_move_to(cr, c + k, c - k);
      cairo_line_to(cr, c - k, c + k);
    } else if (mark == "plus") {
      cairo_move_to(cr, c - k, c);
      cairo_line_to(cr, c + k, c);
      cairo_move_to(cr, c, c - k);
      cairo_line_to(cr, c, c + k);
    } else if (mark == "back") {
      cairo_move_to(cr, c + k * 0.4, c - k);
      cairo_line_to(cr, c - k * 0.6, c);
      cairo_line_to(cr, c + k * 0.4, c + k);
    } else if (mark == "pause") {
      cairo_move_to(cr, c - k * 0.45, c - k);
      cairo_line_to(cr, c - k * 0.45, c + k);
      cairo_move_to(cr, c + k * 0.45, c - k);
      cairo_line_to(cr, c + k * 0.45, c + k);
    } else {  // settings: a cog
      for (int i = 0; i < 8; ++i) {
        double a = i * std::numbers::pi / 4;
        cairo_move_to(cr, c + std::cos(a) * k * 0.6, c + std::sin(a) * k * 0.6);
        cairo_line_to(cr, c + std::cos(a) * k * 1.1, c + std::sin(a) * k * 1.1);
      }
      // Without a new sub-path, cairo_arc would draw a line from the end of the last tooth to the
      // start of the circle.
      cairo_new_sub_path(cr);
      cairo_arc(cr, c, c, k * 0.6, 0, 2 * std::numbers::pi);
    }
    cairo_set_line_width(cr, width);
    setColor(cr, col);
    cairo_stroke(cr);
  };
  // The wide dark stroke goes first and the narrower white one over it, leaving a dark edge: at
  // size 60 the widths are 9.6 and 5.4, so 2.1 shows on each side.
  strokeMark(size * 0.16, darker(base, 0.55));
  strokeMark(size * 0.09, hex(0xffffff));
  return img;
}

Image plate(int w, int h, const Color& base, double radius, double alpha) {
  Image img(w, h);
  cairo_t* cr = img.cr();
  // The inset of 1.5 keeps the border inside the picture: its line of width 2 reaches 1 outwards,
  // to 0.5 from the edge.
  roundedRect(cr, 1.5, 1.5, w - 3, h - 3, radius);
  shade(cr, withAlpha(base, alpha), 0, 0, w, h);
  // No new path is made for the border, so it relies on shade leaving the rectangle current.
  setColor(cr, withAlpha(darker(base, 0.4), alpha));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  return img;
}

Image word(const std::string& words, int size, const Color& fill, const Color& stroke) {
  // A generous canvas, as the width counts bytes and not letters: two Chinese characters are 6
  // bytes, so size 30 gives 240 x 60. The crop below removes the excess.
  const int w = size * (static_cast<int>(words.size()) + 2), h = size * 2;
  Image big(w, h);
  text(big.cr(), words, size, w / 2.0, size * 1.3, fill, stroke, std::max(2, size / 12));
  PixelRect r = big.opaqueBounds();
  // Leaves 2 points round the ink, held inside the canvas: bounds at x 10 with width 50 become x 8
  // with width 54.
  r.x = std::max(0, r.x - 2);
  r.y = std::max(0, r.y - 2);
  r.width = std::min(w - r.x, r.width + 4);
  r.height = std::min(h - r.y, r.height + 4);
  return big.crop(r);
}

Image glyph(const std::string& ch, int w, int h, int size, const Color& fill) {
  Image img(w, h);
  // Baseline so the ideograph's box sits in the middle of the cell.
  text(img.cr(), ch, size, w / 2.0, h / 2.0 + size * 0.38, fill, darker(fill, 0.6),
       std::max(2, size / 14));
  return img;
}

// The unlit star is grey and gets no gloss, so the two states differ in more than colour.
Image starIcon(int size, bool lit) {
  Image img(size, size);
  cairo_t* cr = img.cr();
  starPath(cr, size / 2.0, size / 2.0 + 1, size * 0.46, size * 0.2, 5);
  body(cr, lit ? palette::gold : hex(0x7a7f8c), 0, 0, size, size, 2);
  if (lit) gloss(cr, 0, 0, size, size * 0.6, 0.5);
  return img;
}

Image pointingHand() {
  Image hand(70, 90);
  cairo_t* cr = hand.cr();
  // The finger goes first, so the palm, which starts at y 38, covers its lower end down to y 52
  // and the two read as one hand.
  roundedRect(cr, 8, 2, 20, 50, 10);
  body(cr, palette::skin, 8, 2, 20, 50, 2.5);
  roundedRect(cr, 4, 38, 56, 46, 16);
  body(cr, palette::skin, 4, 38, 56, 46, 2.5);
  return hand;
}

// The common base of spr, mc and btn, which change the kind alone. Fields not set here keep the
// defaults of Placement.
Placement img(const std::string& symbol, double x, double y, const std::string& name) {
  Placement p;
  p.symbol = symbol;
  p.kind = "img";
  p.x = x;
  p.y = y;
  p.name = name;
  return p;
}

Placement spr(const std::string& symbol, double x, double y, const std::string& name) {
  Placement p = img(symbol, x, y, name);
  p.kind = "spr";
  return p;
}

Placement mc(const std::string& symbol, double x, double y, const std::string& name) {
  Placement p = img(symbol, x, y, name);
  p.kind = "mc";
  return p;
}

Placement btn(const std::string& symbol, double x, double y, const std::string& name) {
  Placement p = img(symbol, x, y, name);
  p.kind = "btn";
  return p;
}

Placement txt(const std::string& name, double x, double y, double w, double h, double size,
              unsigned color, const std::string& align, const std::string& text) {
  Placement p;
  p.symbol = "text";
  p.kind = "text";
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  p.size = size;
  p.color = color;
  p.align = align;
  p.text = text;
  p.font = kFont;
  p.name = name;
  // A dark glow outlines the text against any ground. Small text (shop descriptions, tasks)
  // takes a thinner, fainter one: the full outline fills the gaps inside its strokes.
  const bool small = size <= 22;
  // A size of exactly 22 still counts as small: it gets blur 2 and strength 2, while 23 gets 3 and
  // 4.
  p.filter = {{"host.filters::GlowFilter",
               {{"color", 0x3a2a10},
                {"alpha", small ? 0.6 : 0.8},
                {"blurX", small ? 2 : 3},
                {"blurY", small ? 2 : 3},
                {"strength", small ? 2 : 4}}}};
  return p;
}

// Works on its own copy, so the caller's placement keeps its filter and instance.
Placement at(Placement p, int instance) {
  p.instance = instance;
  p.filter = nullptr;
  return p;
}

// The frames follow the order of the symbols, each with one image at the origin, the same name and
// instance 0. Two symbols give two frames; an empty list gives a clip without frames.
ClipData framesOf(const std::vector<std::string>& imageSymbols, const std::string& name) {
  ClipData data;
  for (const auto& s : imageSymbols) data.frames.push_back({at(img(s, 0, 0, name), 0)});
  return data;
}

}  // namespace art::ui
