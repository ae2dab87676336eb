// Battle effects drawn frame by frame: placed bombs and their explosion, the whirlwind,
// the hit flash, aura markers and glows, the death ghost and the fence's smoke.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "art/Art.h"
#include "assetgen/Random.h"

namespace art {

using namespace assetgen;

namespace {

double ease(double t) { return 1 - (1 - t) * (1 - t); }

// Shades a circle, handing shade() the circle's own bounding box, and leaves an empty path so that
// the next shape does not pick up this outline.
void puff(cairo_t* cr, double cx, double cy, double r, const Color& c) {
  ellipse(cr, cx, cy, r, r);
  shade(cr, c, cx - r, cy - r, 2 * r, 2 * r);
  cairo_new_path(cr);
}

std::vector<Image> smoke() {
  std::vector<Image> frames;
  const int n = 6;
  for (int f = 0; f < n; ++f) {
    Image img(60, 64);
    cairo_t* cr = img.cr();
    // Runs from 1/6 to 1 rather than from 0, so the first frame already shows some movement and
    // the last has an alpha of 0.85 * (1 - 1) = 0: the smoke has gone by the time the run ends.
    const double t = (f + 1.0) / n;
    const double a = 0.85 * (1 - t * t);
    // Seeded afresh in each frame on purpose: puff i draws the same angle and the same two factors
    // each time, so it drifts and swells smoothly with t instead of jumping about. The number and
    // order of the draws in the loop must not depend on f.
    Random rnd(11);
    for (int i = 0; i < 6; ++i) {
      double ang = rnd.range(0, 2 * std::numbers::pi);
      double dist = 6 + 14 * ease(t) * rnd.range(0.6, 1.0);
      double r = 7 + 8 * ease(t) * rnd.range(0.7, 1.0);
      puff(cr, 30 + std::cos(ang) * dist, 40 - t * 12 + std::sin(ang) * dist * 0.6, r,
           withAlpha(mix(hex(0xe8e2d8), hex(0x9a8f88), i / 6.0), a));
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

// All measures are fractions of r around the ball's centre, so the bomb scales as a whole, apart
// from the fixed line widths and the cap's corner radius. `spark`, from 0 to 1, drives the fuse
// glow, the star on it and the warning light together.
void bombBody(cairo_t* cr, double cx, double cy, double r, double spark) {
  ellipse(cr, cx, cy, r, r);
  body(cr, hex(0x3a3550), cx - r, cy - r, 2 * r, 2 * r, 2.5);
  roundedRect(cr, cx - r * 0.35, cy - r * 1.2, r * 0.7, r * 0.4, 2);
  body(cr, palette::iron, cx - r * 0.35, cy - r * 1.2, r * 0.7, r * 0.4, 1.5);
  cairo_move_to(cr, cx, cy - r * 1.2);
  cairo_curve_to(cr, cx + r * 0.2, cy - r * 1.6, cx + r * 0.6, cy - r * 1.5, cx + r * 0.7,
                 cy - r * 1.75);
  setColor(cr, hex(0xcfa870));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Centred just beyond the fuse's end at (0.7 r, -1.75 r); if the curve above is changed, the
  // glow and the star have to move with it.
  glow(cr, cx + r * 0.72, cy - r * 1.78, r * (0.35 + 0.3 * spark), hex(0xffd24a, 0.95));
  starPath(cr, cx + r * 0.72, cy - r * 1.78, r * (0.3 + 0.25 * spark), r * 0.08, 4, spark);
  setColor(cr, hex(0xffffff));
  cairo_fill(cr);
  gloss(cr, cx - r, cy - r, 2 * r, 2 * r, 0.45);
  // a red warning light that blinks with the spark
  ellipse(cr, cx, cy + r * 0.15, r * 0.22, r * 0.22);
  setColor(cr, mix(hex(0x802020), hex(0xff4040), spark));
  cairo_fill(cr);
}

// Even and odd frames are two fixed states, bright and upright or dim and squashed, so frames 2
// and 3 repeat 0 and 1.
std::vector<Image> placedBomb() {
  std::vector<Image> frames;
  for (int f = 0; f < 4; ++f) {
    Image img(64, 80);
    cairo_t* cr = img.cr();
    const double spark = (f % 2 == 0) ? 1.0 : 0.3;
    const double squash = (f % 2 == 0) ? 1.0 : 0.96;
    groundShadow(cr, 32, 50 + 18, 22, 5, 0.4);
    {
      const SavedState saved(cr);
      // The origin moves to the shadow's centre on the ground, so the squash presses the bomb down
      // towards its foot instead of its middle. On odd frames the height is 0.96 and the width 2 -
      // 0.96 = 1.04, which roughly keeps the volume.
      cairo_translate(cr, 32, 68);
      cairo_scale(cr, 2 - squash, squash);
      bombBody(cr, 0, -20, 18, spark);
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

// Two flash frames, then smoke, fireball and sparks painted in that order, so the fire covers the
// smoke and the sparks lie on top. With ten frames t goes from 0.05 to 0.95, and the second phase
// starts at 0.25.
std::vector<Image> explosion() {
  std::vector<Image> frames;
  const int n = 10;
  for (int f = 0; f < n; ++f) {
    Image img(160, 160);
    cairo_t* cr = img.cr();
    const double t = (f + 0.5) / n;
    const double c = 80;
    if (f < 2) {  // the flash
      glow(cr, c, c, 40 + 40 * f, hex(0xfff6c0, 1.0));
      starPath(cr, c, c, 30 + 30 * f, 10 + 8 * f, 8, f * 0.3);
      setColor(cr, hex(0xffffff, 0.9));
      cairo_fill(cr);
    } else {
      // Falls from 0.84 in frame 2 to 0.04 in frame 7 and is clamped to 0 from frame 8, where the
      // fireball is skipped and only smoke and sparks remain.
      const double fire = std::max(0.0, 1 - (t - 0.15) * 1.6);
      // The same seed in each frame keeps a puff on one slightly jittered direction while it
      // travels outwards.
      Random rnd(21);
      for (int i = 0; i < 9; ++i) {  // smoke puffs pushed outwards
        double ang = i * 2 * std::numbers::pi / 9 + rnd.range(-0.2, 0.2);
        double dist = 20 + 42 * ease(t);
        double r = 14 + 12 * t;
        puff(cr, c + std::cos(ang) * dist, c + std::sin(ang) * dist * 0.8 - 10 * t, r,
             withAlpha(mix(hex(0x8a7d78), hex(0x5a5060), t), 0.9 * (1 - t)));
      }
      if (fire > 0) {  // the fireball shrinking into the smoke
        const double r = 46 * fire + 10;
        glow(cr, c, c, r * 1.5, withAlpha(palette::fire, 0.8 * fire));
        puff(cr, c, c, r, withAlpha(hex(0xff9a3a), fire));
        puff(cr, c - r * 0.15, c - r * 0.2, r * 0.6, withAlpha(hex(0xffe07a), fire));
      }
      for (int i = 0; i < 8; ++i) {  // sparks
        double ang = i * std::numbers::pi / 4 + 0.4;
        double dist = 30 + 60 * ease(t);
        starPath(cr, c + std::cos(ang) * dist, c + std::sin(ang) * dist, 6 * (1 - t) + 1, 1.5, 4);
        setColor(cr, hex(0xffe9a0, 1 - t));
        cairo_fill(cr);
      }
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<Image> whirlwind() {
  std::vector<Image> frames;
  const int n = 16;  // at 5 frames a second one run is the whirlwind's life, about 3 s
  for (int f = 0; f < n; ++f) {
    Image img(100, 140);
    cairo_t* cr = img.cr();
    // The strength ramps over three frames at either end: 1/3, 2/3, 1, then full up to frame 13,
    // then 2/3 and 1/3. It never reaches 0, so the first and last frames still show a small
    // whirlwind at 0.6 of its size.
    const double life = std::min({1.0, (f + 1) / 3.0, (n - f) / 3.0});
    const double phase = f * 0.9;
    groundShadow(cr, 50, 115, 34 * life, 7 * life, 0.35 * life);
    {
      const SavedState saved(cr);
      // The origin is the funnel's foot, so the scaling below makes it grow out of the ground and
      // sink back into it. At full size the rim, 108 above the foot, lies at y 7 of the picture.
      cairo_translate(cr, 50, 115);
      cairo_scale(cr, 0.4 + 0.6 * life, 0.4 + 0.6 * life);
      // the funnel
      cairo_move_to(cr, -6, 0);
      cairo_curve_to(cr, -14, -40, -40, -70, -46, -108);
      cairo_line_to(cr, 46, -108);
      cairo_curve_to(cr, 40, -70, 14, -40, 6, 0);
      cairo_close_path(cr);
      cairo_pattern_t* p = cairo_pattern_create_linear(-46, 0, 46, 0);
      cairo_pattern_add_color_stop_rgba(p, 0, 0.75, 0.92, 1, 0.25);
      cairo_pattern_add_color_stop_rgba(p, 0.5, 0.9, 0.98, 1, 0.6);
      cairo_pattern_add_color_stop_rgba(p, 1, 0.75, 0.92, 1, 0.25);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      // The context holds its own reference to the pattern once it is set as the source, so this
      // gives up only the reference made here.
      cairo_pattern_destroy(p);
      for (int i = 0; i < 7; ++i) {
        double k = i / 6.0;
        double y = -8 - k * 98;
        // Ring radius from foot to rim, following the funnel's flare: 8 at k = 0, 19.5 at 0.5 and
        // 50 at 1, a little wider than the rim's 46.
        double rx = 8 + 38 * k * k + 4 * k;
        double off = std::sin(phase + k * 4) * 5;
        // cairo_arc draws a line from the current point if there is one, so the path has to be
        // empty before each ring.
        cairo_new_path(cr);
        {
          const SavedState saved(cr);
          cairo_translate(cr, off, y);
          cairo_scale(cr, rx, rx * 0.28 + 1);
          // An open arc of 234 degrees, whose gap makes the turning visible. It is built under the
          // ring's flattening scale but stroked after that scale is undone, so the pen keeps an
          // even width all round.
          cairo_arc(cr, 0, 0, 1, phase * 1.3 + k * 2, phase * 1.3 + k * 2 + std::numbers::pi * 1.3);
        }
        setColor(cr, hex(0x4f8fb8, 0.8));
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xf4fdff, 0.95));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
      Random rnd(31 + f);  // leaves caught in the wind
      for (int i = 0; i < 4; ++i) {
        // Shares `phase` with the rings, so leaves and rings turn together at 0.9 radians a frame;
        // the 1.6 spreads the leaves round the funnel.
        double a = phase + i * 1.6;
        double y = -20 - i * 22;
        double x = std::cos(a) * (10 + i * 8);
        ellipse(cr, x, y, 4, 2);
        setColor(cr, i % 2 ? palette::grass : hex(0xd9a441));
        cairo_fill(cr);
      }
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<Image> hitFlash() {
  std::vector<Image> frames;
  const int n = 5;
  for (int f = 0; f < n; ++f) {
    Image img(64, 64);
    cairo_t* cr = img.cr();
    const double t = (f + 1.0) / n;
    // Fades from 0.84 only to 0.2, so the last frame is still faintly visible; meanwhile the star
    // grows from about 17 to 30, inside the half width of 32.
    const double a = 1 - t * 0.8;
    glow(cr, 32, 32, 14 + 16 * t, hex(0xffe080, 0.8 * a));
    starPath(cr, 32, 32, 10 + 20 * ease(t), 4 + 4 * t, 6, f * 0.25);
    setColor(cr, hex(0xfff4c8, a));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xff7a3a, a));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    ellipse(cr, 32, 32, 6 * (1 - t) + 1, 6 * (1 - t) + 1);
    setColor(cr, hex(0xffffff, a));
    cairo_fill(cr);
    frames.push_back(std::move(img));
  }
  return frames;
}

// `s` is half the height: the outline starts at the top centre (cy - s), runs down the right side
// to the tip at cy + s and returns as its mirror image. A change to one side needs the same change
// with the sign of x turned on the other.
void shield(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - s);
  cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.8, cx + s * 0.85, cy - s * 0.85, cx + s * 0.85,
                 cy - s * 0.85);
  cairo_curve_to(cr, cx + s * 0.9, cy + s * 0.1, cx + s * 0.5, cy + s * 0.7, cx, cy + s);
  cairo_curve_to(cr, cx - s * 0.5, cy + s * 0.7, cx - s * 0.9, cy + s * 0.1, cx - s * 0.85,
                 cy - s * 0.85);
  cairo_curve_to(cr, cx - s * 0.85, cy - s * 0.85, cx - s * 0.5, cy - s * 0.8, cx, cy - s);
  cairo_close_path(cr);
  body(cr, c, cx - s, cy - s, 2 * s, 2 * s, 2);
  gloss(cr, cx - s, cy - s, 2 * s, 2 * s, 0.5);
}

std::vector<Image> defenceMarker() {
  std::vector<Image> frames;
  for (int f = 0; f < 6; ++f) {
    Image img(44, 44);
    cairo_t* cr = img.cr();
    // Six steps of 60 degrees make one full sine wave, so frame 0 follows frame 5 without a jump.
    // The glow's radius peaks near 21.6, just within the half width of 22.
    const double pulse = 0.5 + 0.5 * std::sin(f * std::numbers::pi / 3);
    glow(cr, 22, 22, 16 + 6 * pulse, hex(0x7fc8ff, 0.5 + 0.3 * pulse));
    shield(cr, 22, 22, 13 + pulse, hex(0x5aa0f0));
    starPath(cr, 22, 21, 5, 2, 4);
    setColor(cr, hex(0xffffff, 0.9));
    cairo_fill(cr);
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<Image> speedMarker() {
  std::vector<Image> frames;
  for (int f = 0; f < 6; ++f) {
    Image img(44, 44);
    cairo_t* cr = img.cr();
    const double shift = f / 6.0;
    glow(cr, 22, 22, 20, hex(0xffb060, 0.45));
    for (int i = 0; i < 3; ++i) {  // chevrons climbing
      // The chevrons stand 11 apart and wrap after 33. Over six frames each climbs one gap, to
      // where the next one began, so the loop is seamless: in frame 0 they stand at y 34, 23 and
      // 12.
      double y = 34 - std::fmod(i * 11 + shift * 11, 33);
      // Strongest at the middle, 0.33 at y 34, and below 0 near the top (y under 4), which is why
      // the uses below hold it at 0.15 or more.
      double a = 1 - std::abs(y - 22) / 18;
      polygon(cr, {{10, y + 7}, {22, y - 3}, {34, y + 7}, {34, y + 12}, {22, y + 2}, {10, y + 12}});
      shade(cr, withAlpha(hex(0xff8a2a), std::max(0.15, a)), 10, y - 3, 24, 15);
      outline(cr, withAlpha(hex(0xff8a2a), std::max(0.15, a)), 1.5);
      cairo_new_path(cr);
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<Image> groundGlow(const Color& c) {
  std::vector<Image> frames;
  for (int f = 0; f < 4; ++f) {
    Image img(200, 90);
    cairo_t* cr = img.cr();
    const double pulse = 0.5 + 0.5 * std::cos(f * std::numbers::pi / 2);
    {
      const SavedState saved(cr);
      cairo_translate(cr, 100, 45);
      // Flattens the circle so that it seems to lie on the ground. The stroke is made under this
      // scale too, so the ring's line thins to about 2 at its front and back; the glow's 96
      // becomes about 40, inside the half height of 45.
      cairo_scale(cr, 1, 0.42);
      glow(cr, 0, 0, 96, withAlpha(c, 0.35 + 0.2 * pulse));
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, 70 + 14 * pulse, 0, 2 * std::numbers::pi);
      setColor(cr, withAlpha(lighter(c, 0.5), 0.7));
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
      for (int i = 0; i < 6; ++i) {  // runes around the ring
        double a = i * std::numbers::pi / 3 + f * 0.2;
        starPath(cr, std::cos(a) * (70 + 14 * pulse), std::sin(a) * (70 + 14 * pulse), 9, 3, 4);
        setColor(cr, withAlpha(hex(0xffffff), 0.85));
        cairo_fill(cr);
      }
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<Image> ghost() {
  std::vector<Image> frames;
  const int n = 5;
  for (int f = 0; f < n; ++f) {
    Image img(80, 100);
    cairo_t* cr = img.cr();
    const double t = f / (n - 1.0);
    const double a = 1 - t * 0.85;
    // The ghost rises 34 points, until its head (y - 28) just touches the picture's top edge at y
    // 0 in the last frame, where 0.15 of its opacity is left.
    const double y = 62 - t * 34;
    cairo_new_path(cr);
    cairo_move_to(cr, 22, y + 26);
    cairo_curve_to(cr, 16, y - 4, 24, y - 28, 40, y - 28);
    cairo_curve_to(cr, 56, y - 28, 64, y - 4, 58, y + 26);
    // Four scallops of 9 run from x 58 back to x 22, exactly where the outline began; another
    // count or width would leave a straight edge when the path closes.
    for (int i = 0; i < 4; ++i) {  // wavy tail
      double x0 = 58 - i * 9;
      cairo_curve_to(cr, x0 - 2, y + 32 + (i % 2) * 4, x0 - 6, y + 20, x0 - 9, y + 26);
    }
    cairo_close_path(cr);
    shade(cr, withAlpha(hex(0xeef4ff), a), 16, y - 28, 48, 60);
    outline(cr, withAlpha(hex(0x9aa8d8), a), 2.5);
    cairo_new_path(cr);
    for (int e : {32, 48}) {
      ellipse(cr, e, y - 6, 4, 6);
      setColor(cr, withAlpha(hex(0x2a2350), a));
      cairo_fill(cr);
    }
    ellipse(cr, 40, y + 8, 5, 3.5);
    setColor(cr, withAlpha(hex(0x2a2350), a * 0.8));
    cairo_fill(cr);
    frames.push_back(std::move(img));
  }
  return frames;
}

}  // namespace

// Registers each run of frames in the set's map under the name given here. The two ground glows
// are one drawing in two colours.
void drawEffects(ArtSet& set) {
  set.map.addFrames("smoke_00", smoke());
  set.map.addFrames("bomb0", placedBomb());
  set.map.addFrames("bomb1", explosion());
  set.map.addFrames("wind0", whirlwind());
  set.map.addFrames("H_pg", hitFlash());
  set.map.addFrames("fy00", defenceMarker());
  set.map.addFrames("sudu00", speedMarker());
  set.map.addFrames("hpGlow", groundGlow(hex(0x5ab0ff)));
  set.map.addFrames("atkGlow", groundGlow(hex(0xff6a3a)));
  set.map.addFrames("ghost", ghost());
}

}  // namespace art
