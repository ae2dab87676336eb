// Living decorations of the battle strip and the chapter maps: birds, flames, butterflies,
// the waterfall, water ripples, a flag, lava, and the map's skull and snowflake.
#include <cmath>
#include <numbers>
#include <vector>

#include "art/Art.h"
#include "assetgen/Random.h"

namespace art {

using namespace assetgen;

namespace {

// Builds one wingbeat as a list of frames. The phase runs from 0 up to, but not including, a full
// turn, so the last frame leads back into the first without a duplicate. Parts are painted back to
// front: far wing, torso, tail, head, near wing. A count of zero or less gives an empty list.
std::vector<Image> bird(const Color& bodyColor, const Color& belly, int frames) {
  std::vector<Image> out;
  for (int f = 0; f < frames; ++f) {
    Image img(56, 40);
    cairo_t* cr = img.cr();
    // With 8 frames this gives 0 at f = 0, 1 at f = 2 and -1 at f = 6. The near wing's tip then
    // travels from y = 2 down to y = 40, the full canvas height, so a larger swing would be cut
    // off.
    const double flap = std::sin(f * 2 * std::numbers::pi / frames);  // 1 wings up, -1 down
    // far wing
    polygon(cr, {{26, 20}, {34, 20 - 16 * flap}, {40, 18 - 14 * flap}, {34, 22}});
    body(cr, darker(bodyColor, 0.25), 26, 4, 16, 20, 1.5);
    // body
    ellipse(cr, 28, 22, 14, 7);
    // The four numbers after the colour are the shape's box as left, top, width and height. The
    // ellipse centred on (28, 22) with radii 14 and 7 spans 14 to 42 and 15 to 29, hence 14, 15,
    // 28, 14. Change the two calls together.
    body(cr, bodyColor, 14, 15, 28, 14, 2);
    ellipse(cr, 29, 25, 9, 3.5);
    setColor(cr, belly);
    cairo_fill(cr);
    // tail
    polygon(cr, {{14, 21}, {3, 15}, {6, 22}, {3, 28}});
    body(cr, bodyColor, 3, 15, 12, 13, 1.5);
    // head and beak
    ellipse(cr, 43, 18, 7, 6.5);
    body(cr, bodyColor, 36, 11, 14, 13, 2);
    polygon(cr, {{49, 17}, {55, 19}, {49, 21}});
    setColor(cr, palette::gold);
    cairo_fill(cr);
    ellipse(cr, 45, 16.5, 1.6, 1.6);
    setColor(cr, hex(0x1c1630));
    cairo_fill(cr);
    // near wing
    polygon(cr, {{22, 21}, {28, 21 - 19 * flap}, {36, 20 - 17 * flap}, {32, 23}});
    body(cr, lighter(bodyColor, 0.15), 22, 2, 16, 22, 1.5);
    // cr comes from img, so all drawing on the frame has to be finished before img is moved into
    // the list.
    out.push_back(std::move(img));
  }
  return out;
}

std::vector<Image> flames(int frames) {
  std::vector<Image> out;
  for (int f = 0; f < frames; ++f) {
    Image img(44, 68);
    cairo_t* cr = img.cr();
    const double ph = f * 2 * std::numbers::pi / frames;
    glow(cr, 22, 50, 24, hex(0xff8a2a, 0.45));
    // Three nested tongues, largest first, so the paler inner ones stay visible on top. Their
    // scales s are 1, 0.7 and 0.4, and adding layer to the phase keeps them from swaying in step.
    for (int layer = 0; layer < 3; ++layer) {
      const double s = 1 - layer * 0.3;
      const double sway = std::sin(ph + layer) * 4 * s;
      // All tongues stand on y = 62, and only the tip depends on the scale: it hovers 3 units
      // either side of y = 6, 24.6 and 43.2. The doubled phase bobs twice per cycle, a whole
      // number, so the motion still closes.
      const double top = 68 - 62 * s + std::cos(ph * 2 + layer) * 3;
      cairo_new_path(cr);
      cairo_move_to(cr, 22 - 16 * s, 62);
      cairo_curve_to(cr, 22 - 20 * s, 44, 22 - 6 * s + sway, 40, 22 + sway * 1.5, top);
      cairo_curve_to(cr, 22 + 8 * s + sway, 38, 22 + 20 * s, 44, 22 + 16 * s, 62);
      cairo_close_path(cr);
      const Color c = layer == 0 ? hex(0xf0542a) : layer == 1 ? hex(0xff9a2a) : hex(0xfff07a);
      if (layer == 0) {
        body(cr, c, 6, top, 32, 62 - top, 2);
      } else {
        setColor(cr, c);
        cairo_fill(cr);
      }
    }
    // embers
    Random rnd(7 + f);
    for (int i = 0; i < 3; ++i) {
      double y = std::fmod(60 - (f * 7 + i * 20), 60.0);
      ellipse(cr, 22 + std::sin(ph + i * 2) * 10, y, 1.6, 1.6);
      setColor(cr, hex(0xffe07a, 0.9));
      cairo_fill(cr);
    }
    out.push_back(std::move(img));
  }
  return out;
}

std::vector<Image> butterfly(const Color& wing, const Color& spot, int frames) {
  std::vector<Image> out;
  for (int f = 0; f < frames; ++f) {
    Image img(44, 40);
    cairo_t* cr = img.cr();
    // The absolute cosine repeats every half turn, so f * pi / frames already covers a full open
    // and close: 1 at f = 0 and 0.25 at f = 4 of 8. The 0.25 floor also keeps the horizontal scale
    // away from zero, which cairo rejects as an invalid matrix.
    const double open = 0.25 + 0.75 * std::abs(std::cos(f * std::numbers::pi / frames));
    for (int side : {-1, 1}) {
      // Scoped to one pass, so the shift and mirrored scale end before the other wing and before
      // the torso, which is placed in canvas coordinates.
      const SavedState saved(cr);
      cairo_translate(cr, 22, 20);
      cairo_scale(cr, side * open, 1);
      ellipse(cr, 10, -7, 10, 9);
      body(cr, wing, 0, -16, 20, 18, 1.8);
      ellipse(cr, 8, 8, 7, 6.5);
      body(cr, darker(wing, 0.15), 1, 1, 14, 13, 1.8);
      ellipse(cr, 12, -8, 3.5, 3.5);
      setColor(cr, spot);
      cairo_fill(cr);
    }
    roundedRect(cr, 20.5, 10, 3, 20, 1.5);
    setColor(cr, hex(0x3a2a3a));
    cairo_fill(cr);
    cairo_move_to(cr, 21, 11);
    cairo_line_to(cr, 17, 4);
    cairo_move_to(cr, 23, 11);
    cairo_line_to(cr, 27, 4);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    out.push_back(std::move(img));
  }
  return out;
}

std::vector<Image> waterfall(int frames) {
  std::vector<Image> out;
  for (int f = 0; f < frames; ++f) {
    Image img(100, 200);
    cairo_t* cr = img.cr();
    // The gradient runs across the width and fades to zero alpha at both ends, which softens the
    // sides of the column.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 100, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.45, 0.75, 0.95, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.15, 0.45, 0.75, 0.95, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 0.65, 0.88, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.85, 0.45, 0.75, 0.95, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.75, 0.95, 0.0);
    cairo_rectangle(cr, 8, 0, 84, 178);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this releases only the one
    // created above.
    cairo_pattern_destroy(p);
    // falling streaks move down by a whole period over the cycle, so it loops
    Random rnd(5);
    for (int i = 0; i < 14; ++i) {
      double x = 14 + rnd.unit() * 72;
      double len = 24 + rnd.unit() * 30;
      // With 8 frames each step moves a streak 25 units down, and 8 steps make the full 200-unit
      // period. Subtracting 30 after the wrap lets a streak re-enter from above the top edge.
      double y = std::fmod(rnd.unit() * 200 + f * 200.0 / frames, 200.0) - 30;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y + len);
      setColor(cr, hex(0xffffff, 0.75));
      cairo_set_line_width(cr, 2 + rnd.unit() * 2);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
    // foam at the foot
    for (int i = 0; i < 7; ++i) {
      double x = 10 + i * 13.5;
      // The radius pulses between 6 and 12, and the 1.7 offset per puff keeps neighbours from
      // swelling together.
      double r = 9 + 3 * std::sin(f * 2 * std::numbers::pi / frames + i * 1.7);
      ellipse(cr, x, 182, r, r * 0.7);
      shade(cr, hex(0xf4fbff, 0.95), x - r, 182 - r, 2 * r, 2 * r);
      // Starts the next puff from an empty path, so the ellipses cannot pile up in one shape.
      cairo_new_path(cr);
    }
    out.push_back(std::move(img));
  }
  return out;
}

std::vector<Image> ripples(int frames) {
  std::vector<Image> out;
  for (int f = 0; f < frames; ++f) {
    Image img(120, 48);
    cairo_t* cr = img.cr();
    for (int ring = 0; ring < 3; ++ring) {
      // The rings are a third of a cycle apart and wrap to the centre on reaching 1. With 12
      // frames, ring 0 at f = 4 stands where ring 1 stood at f = 0. Opacity falls towards zero as
      // t nears 1, which hides the jump back.
      double t = std::fmod(f / static_cast<double>(frames) + ring / 3.0, 1.0);
      ellipse(cr, 60, 24, 10 + 48 * t, 4 + 18 * t);
      setColor(cr, hex(0xffffff, 0.8 * (1 - t)));
      cairo_set_line_width(cr, 2.5 * (1 - t) + 0.5);
      cairo_stroke(cr);
    }
    out.push_back(std::move(img));
  }
  return out;
}

std::vector<Image> flag(int frames) {
  std::vector<Image> out;
  for (int f = 0; f < frames; ++f) {
    Image img(72, 100);
    cairo_t* cr = img.cr();
    groundShadow(cr, 10, 96, 8, 3, 0.35);
    roundedRect(cr, 6, 6, 6, 92, 3);
    body(cr, palette::wood, 6, 6, 6, 92, 1.5);
    ellipse(cr, 9, 6, 4.5, 4.5);
    body(cr, palette::gold, 4.5, 1.5, 9, 9, 1.2);
    const double ph = f * 2 * std::numbers::pi / frames;
    cairo_new_path(cr);
    const int steps = 12;
    for (int i = 0; i <= steps; ++i) {
      double x = 12 + i * 56.0 / steps;
      // Scaling by i / steps pins the cloth at the pole (x = 12) and lets the free end swing 4
      // units. The product is already floating point when divided by steps, so nothing is
      // truncated. Subtracting i * 0.5 makes the wave travel outwards.
      double y = 12 + std::sin(ph - i * 0.5) * 4 * i / steps;
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    // Walks back along the lower edge with the same wave, 34 units below the upper one, to close
    // the outline. At i = 12 the path first cuts in to x = 58.4, 12 units above the lower edge,
    // then goes out to the corner at x = 68, forming the tail.
    for (int i = steps; i >= 0; --i) {  // a swallow-tailed pennant
      double x = 12 + i * 56.0 / steps;
      double notch = i == steps ? 12 : 0;
      double y = 46 + std::sin(ph - i * 0.5) * 4 * i / steps - notch;
      cairo_line_to(cr, x - notch * 0.8, y);
      if (i == steps) cairo_line_to(cr, x, 46 + std::sin(ph - i * 0.5) * 4);
    }
    cairo_close_path(cr);
    body(cr, hex(0x3a7ad0), 12, 12, 56, 34, 2);
    // The lag of 1.8 matches the cloth at i = 3.6, about x = 29, close to the star's x of 32, so
    // the emblem rides the wave.
    const double ey = 29 + std::sin(ph - 1.8) * 2;  // the emblem: a white element star
    starPath(cr, 32, ey, 8, 5, 6);
    setColor(cr, palette::white);
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x1c3a70));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    out.push_back(std::move(img));
  }
  return out;
}

std::vector<Image> lava(int frames) {
  std::vector<Image> out;
  for (int f = 0; f < frames; ++f) {
    Image img(80, 120);
    cairo_t* cr = img.cr();
    const double t = f / static_cast<double>(frames);
    glow(cr, 40, 104, 40, hex(0xff6a2a, 0.5));
    // a spout of lava rising and falling back
    const double h = 70 * std::sin(t * std::numbers::pi);
    cairo_new_path(cr);
    cairo_move_to(cr, 28, 108);
    cairo_curve_to(cr, 30, 108 - h * 0.5, 34, 108 - h, 40, 108 - h);
    cairo_curve_to(cr, 46, 108 - h, 50, 108 - h * 0.5, 52, 108);
    cairo_close_path(cr);
    if (h > 2) body(cr, hex(0xff7a2a), 28, 108 - h, 24, h, 2);
    for (int i = 0; i < 5; ++i) {  // drops
      double a = -std::numbers::pi / 2 + (i - 2) * 0.45;
      double d = 20 + 50 * t;
      double x = 40 + std::cos(a) * d * 0.8,
             y = 108 - h * 0.9 + std::sin(a) * -d * 0.3 + 60 * t * t;
      // Drops that have sunk to the pool are left out. The middle one is at y = 73.5 at f = 6 and
      // would be near 162 at f = 11.
      if (y < 112) {
        ellipse(cr, x, y, 4, 4);
        body(cr, hex(0xffb03a), x - 4, y - 4, 8, 8, 1.2);
      }
    }
    // the pool
    ellipse(cr, 40, 108, 36, 10);
    body(cr, hex(0xe8482a), 4, 98, 72, 20, 2.5);
    ellipse(cr, 40, 106, 22, 5);
    setColor(cr, hex(0xffd05a, 0.9));
    cairo_fill(cr);
    out.push_back(std::move(img));
  }
  return out;
}

Image skull() {
  Image img(60, 72);
  cairo_t* cr = img.cr();
  cairo_move_to(cr, 30, 0);  // hangs from a rope
  cairo_line_to(cr, 30, 16);
  setColor(cr, hex(0x8a6a4a));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  ellipse(cr, 30, 38, 22, 21);
  body(cr, hex(0xf0e8d4), 8, 17, 44, 42, 2.5);
  // The jaw overlaps the lower edge of the cranium, so it has to follow it, and the sockets, nose
  // and teeth go on top of both.
  roundedRect(cr, 18, 50, 24, 16, 5);
  body(cr, hex(0xf0e8d4), 18, 50, 24, 16, 2.5);
  for (int side : {-1, 1}) {
    ellipse(cr, 30 + side * 9, 38, 6, 7);
    setColor(cr, hex(0x2a2040));
    cairo_fill(cr);
  }
  polygon(cr, {{30, 45}, {27, 51}, {33, 51}});
  setColor(cr, hex(0x2a2040));
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 24 + i * 6, 56);
    cairo_line_to(cr, 24 + i * 6, 64);
  }
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  gloss(cr, 8, 17, 44, 42, 0.4);
  return img;
}

Image snowflake() {
  Image img(28, 28);
  cairo_t* cr = img.cr();
  glow(cr, 14, 14, 14, hex(0xdff4ff, 0.6));
  // All six arms, 60 degrees apart, with their side twigs gather in a single path that is stroked
  // only after the loop. Stroking arm by arm would lay blue over white where they meet in the
  // centre.
  for (int i = 0; i < 6; ++i) {
    double a = i * std::numbers::pi / 3;
    double x = 14 + std::cos(a) * 11, y = 14 + std::sin(a) * 11;
    cairo_move_to(cr, 14, 14);
    cairo_line_to(cr, x, y);
    double bx = 14 + std::cos(a) * 7, by = 14 + std::sin(a) * 7;
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, bx + std::cos(a + 0.8) * 3.5, by + std::sin(a + 0.8) * 3.5);
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, bx + std::cos(a - 0.8) * 3.5, by + std::sin(a - 0.8) * 3.5);
  }
  setColor(cr, hex(0x8ac4ea));
  cairo_set_line_width(cr, 3.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Keeps the path for the second stroke. White at 1.6 over blue at 3.2 leaves a 0.8 rim on each
  // side.
  cairo_stroke_preserve(cr);
  setColor(cr, hex(0xffffff));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  return img;
}

}  // namespace

// Registers animations as frame lists and the two still pictures as single images. The count
// passed to each builder is both the number of frames and the divisor of its cycle, so 12 gives
// finer steps than 8.
void drawDecor(ArtSet& set) {
  set.map.addFrames("001000", bird(hex(0x4a6ab8), hex(0xf4f0e8), 8));
  set.map.addFrames("niao2_001000", bird(hex(0xe07a3a), hex(0xfff0c0), 8));
  set.map.addFrames("huoyan00", flames(8));
  set.map.addFrames("hudie01ani00", butterfly(hex(0xffd04a), hex(0xff7a3a), 8));
  set.map.addFrames("hudie02Ani00", butterfly(hex(0x6ab8ff), hex(0xffffff), 8));
  set.map.addFrames("hudie03Ani00", butterfly(hex(0xff8ac0), hex(0x9b5de5), 8));
  set.map.addFrames("PuBuAni000", waterfall(8));
  set.map.addFrames("ShuiWen02Ani00", ripples(12));
  set.map.addFrames("QiZi00", flag(12));
  set.map.addFrames("yanjiangpao000", lava(12));
  set.map.add("KuLou", skull());
  set.map.add("XueHua", snowflake());
}

}  // namespace art
