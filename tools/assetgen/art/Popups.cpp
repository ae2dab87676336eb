// Celebration frames of the popups: the star burst behind each won star of the result
// (centred at (190, 320) of its frame: the popup places the frame 190 left of and 220 above a
// burst point, and the result's layout stands 100 below those points) and the confetti
// ribbons of the new-chapter popup (260 x 460: the popup lays two of them side by side, 300
// apart, within its panel, so they do not widen it).
#include <cmath>
#include <numbers>
#include <vector>

#include "art/Art.h"
#include "assetgen/Random.h"

namespace art {

using namespace assetgen;

namespace {

std::vector<Image> starBurst() {
  std::vector<Image> frames;
  const int n = 14;
  const double cx = 190, cy = 320;
  for (int f = 0; f < n; ++f) {
    Image img(380, 540);
    cairo_t* cr = img.cr();
    const double t = (f + 1.0) / n;
    const double grow = 1 - std::pow(1 - std::min(1.0, t * 2), 3);
    const double fade = t < 0.6 ? 1 : 1 - (t - 0.6) / 0.4;
    glow(cr, cx, cy, 60 + 90 * grow, hex(0xffe27a, 0.7 * fade));
    for (int i = 0; i < 12; ++i) {  // rays turning slowly
      double a = i * std::numbers::pi / 6 + t * 0.6;
      double len = (70 + (i % 2) * 40) * grow;
      cairo_move_to(cr, cx + std::cos(a - 0.06) * 20, cy + std::sin(a - 0.06) * 20);
      cairo_line_to(cr, cx + std::cos(a) * (20 + len), cy + std::sin(a) * (20 + len));
      cairo_line_to(cr, cx + std::cos(a + 0.06) * 20, cy + std::sin(a + 0.06) * 20);
      cairo_close_path(cr);
      setColor(cr, hex(0xfff4c0, 0.75 * fade));
      cairo_fill(cr);
    }
    Random rnd(99);
    for (int i = 0; i < 16; ++i) {  // sparkles flying outwards
      double a = rnd.range(0, 2 * std::numbers::pi);
      double d = (40 + rnd.unit() * 120) * std::sqrt(t);
      double s = (3 + rnd.unit() * 6) * (1 - t * 0.6);
      starPath(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, s, s * 0.3, 4);
      setColor(cr, i % 3 ? hex(0xffffff, fade) : withAlpha(palette::gold, fade));
      cairo_fill(cr);
    }
    const double pop = t < 0.3 ? 0.4 + 2.6 * t : 1.18 - 0.18 * std::min(1.0, (t - 0.3) * 3);
    starPath(cr, cx, cy, 34 * pop, 15 * pop, 5);  // the star itself, popping in
    body(cr, palette::gold, cx - 34 * pop, cy - 34 * pop, 68 * pop, 68 * pop, 3);
    gloss(cr, cx - 34 * pop, cy - 34 * pop, 68 * pop, 68 * pop, 0.6);
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<Image> ribbons() {
  std::vector<Image> frames;
  const int n = 16;
  const uint32_t colours[] = {0xf0474c, 0xf7c548, 0x4ccf6a, 0x4fb3e8, 0x9b5de5, 0xff8ac0};
  for (int f = 0; f < n; ++f) {
    Image img(260, 460);
    cairo_t* cr = img.cr();
    Random rnd(404);
    for (int i = 0; i < 26; ++i) {
      const double x0 = rnd.unit() * 236 + 12;
      const double speed = 0.6 + rnd.unit() * 0.8;
      const double y = std::fmod(rnd.unit() * 460 + f * 460.0 / n * speed, 460.0 + 60) - 40;
      const double spin = rnd.unit() * 6 + f * 0.5 * speed;
      const double x = x0 + std::sin(spin) * 12;
      const Color c = hex(colours[i % 6]);
      const SavedState saved(cr);
      cairo_translate(cr, x, y);
      if (i % 2) {  // curled streamer
        cairo_move_to(cr, 0, -18);
        cairo_curve_to(cr, 10 * std::cos(spin), -6, -10 * std::cos(spin), 6, 0, 18);
        setColor(cr, darker(c, 0.4));
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        setColor(cr, c);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
      } else {  // a flat slice of confetti turning over
        cairo_rotate(cr, spin);
        cairo_scale(cr, 1, 0.3 + 0.7 * std::abs(std::cos(spin * 1.3)));
        roundedRect(cr, -6, -4, 12, 8, 2);
        body(cr, c, -6, -4, 12, 8, 1.2);
      }
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

}  // namespace

void drawPopups(ArtSet& set) {
  set.result.addFrames("xxdh000", starBurst());
  set.ribbons.addFrames("caidai0000", ribbons());
}

}  // namespace art
