// The battle's own textures: grid elements and their bullets, blocks and overlays, fences
// and barriers, the battle interface slices, the icons of the shop and skill bar, and the
// enemies' missiles.
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "art/Art.h"
#include "assetgen/Catalog.h"
#include "assetgen/Random.h"
#include "rules/GameRules.h"

namespace art {

using namespace assetgen;
namespace cat = assetgen::catalog;

// White is also the answer for any type outside the three named ones, so a new element needs its
// own case here and in the two shape functions below.
Color elementColor(int type) {
  switch (type) {
    case rules::kPurpleElement:
      return palette::purple;
    case rules::kRedElement:
      return palette::red;
    case rules::kGreenElement:
      return palette::green;
    default:
      return palette::white;
  }
}

namespace {

// The four elements have their own silhouettes, not only their own colours: a faceted
// crystal, a flame, a leaf and a snow star.
void elementShape(cairo_t* cr, int type, double cx, double cy, double s) {
  // Each branch leaves just a path around (cx, cy), with s as the distance from the centre to the
  // edge; painting is up to the caller. That lets the same silhouette be filled first and outlined
  // later.
  switch (type) {
    case rules::kPurpleElement: {  // amethyst: a tall faceted hexagon
      polygon(cr, {{cx, cy - s},
                   {cx + s * 0.78, cy - s * 0.45},
                   {cx + s * 0.78, cy + s * 0.45},
                   {cx, cy + s},
                   {cx - s * 0.78, cy + s * 0.45},
                   {cx - s * 0.78, cy - s * 0.45}});
      break;
    }
    case rules::kRedElement: {  // fire gem: a drop with a flame tip
      cairo_new_path(cr);
      // Starts at the tip and runs down the right side, then up the left with mirrored x offsets.
      // Both halves must change together to keep the drop symmetrical.
      cairo_move_to(cr, cx, cy - s);
      cairo_curve_to(cr, cx + s * 0.35, cy - s * 0.55, cx + s * 0.9, cy - s * 0.2, cx + s * 0.85,
                     cy + s * 0.3);
      cairo_curve_to(cr, cx + s * 0.8, cy + s * 0.85, cx + s * 0.3, cy + s, cx, cy + s);
      cairo_curve_to(cr, cx - s * 0.3, cy + s, cx - s * 0.8, cy + s * 0.85, cx - s * 0.85,
                     cy + s * 0.3);
      cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.2, cx - s * 0.35, cy - s * 0.55, cx, cy - s);
      cairo_close_path(cr);
      break;
    }
    case rules::kGreenElement: {  // leaf: a pointed oval, tilted
      cairo_new_path(cr);
      cairo_move_to(cr, cx - s * 0.75, cy + s * 0.75);
      cairo_curve_to(cr, cx - s * 1.0, cy - s * 0.2, cx - s * 0.1, cy - s * 0.95, cx + s * 0.8,
                     cy - s * 0.85);
      cairo_curve_to(cr, cx + s * 0.95, cy + s * 0.1, cx + s * 0.2, cy + s * 0.95, cx - s * 0.75,
                     cy + s * 0.75);
      cairo_close_path(cr);
      break;
    }
    default:  // snow star: a round six-pointed star
      starPath(cr, cx, cy, s, s * 0.62, 6);
      break;
  }
}

// Paints the inner marks over an already shaded silhouette. It takes the same centre and s as
// elementShape, because the facets, flame and vein are placed in fractions of that s.
void elementDetail(cairo_t* cr, int type, double cx, double cy, double s) {
  Color base = elementColor(type);
  // Keeps the colour, line width and round cap chosen below from reaching the outline drawn
  // afterwards.
  const SavedState saved(cr);
  switch (type) {
    case rules::kPurpleElement:  // facets
      setColor(cr, withAlpha(lighter(base, 0.5), 0.55));
      polygon(cr, {{cx, cy - s},
                   {cx + s * 0.78, cy - s * 0.45},
                   {cx, cy - s * 0.1},
                   {cx - s * 0.78, cy - s * 0.45}});
      cairo_fill(cr);
      setColor(cr, withAlpha(darker(base, 0.3), 0.45));
      polygon(cr, {{cx, cy - s * 0.1}, {cx + s * 0.78, cy + s * 0.45}, {cx, cy + s}});
      cairo_fill(cr);
      break;
    case rules::kRedElement:  // inner flame
      setColor(cr, withAlpha(palette::gold, 0.9));
      cairo_new_path(cr);
      cairo_move_to(cr, cx, cy - s * 0.35);
      cairo_curve_to(cr, cx + s * 0.45, cy + s * 0.05, cx + s * 0.4, cy + s * 0.6, cx,
                     cy + s * 0.62);
      cairo_curve_to(cr, cx - s * 0.4, cy + s * 0.6, cx - s * 0.45, cy + s * 0.05, cx,
                     cy - s * 0.35);
      cairo_fill(cr);
      break;
    case rules::kGreenElement:  // vein
      setColor(cr, withAlpha(darker(base, 0.45), 0.8));
      cairo_set_line_width(cr, s * 0.08);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, cx - s * 0.6, cy + s * 0.6);
      cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.1, cx + s * 0.3, cy - s * 0.4, cx + s * 0.7,
                     cy - s * 0.75);
      cairo_stroke(cr);
      // Three pairs of side veins branch off at t = 0.25, 0.5 and 0.75 along the straight line
      // between the main vein's ends. At t = 0.5 the point is (0.05 s, -0.075 s) from the centre.
      // The moves and lines collect in one path, stroked once after the loop.
      for (int i = 1; i <= 3; ++i) {
        double t = i / 4.0;
        double px = cx - s * 0.6 + s * 1.3 * t, py = cy + s * 0.6 - s * 1.35 * t;
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px - s * 0.25, py - s * 0.3);
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px + s * 0.3, py + s * 0.2);
      }
      cairo_set_line_width(cr, s * 0.05);
      cairo_stroke(cr);
      break;
    default:  // blue heart of the snow star
      setColor(cr, withAlpha(palette::ice, 0.9));
      // Six points lie pi/3 apart, so the turn of pi/6 sets this star's points halfway between
      // those of an unturned one.
      starPath(cr, cx, cy, s * 0.42, s * 0.26, 6, std::numbers::pi / 6);
      cairo_fill_preserve(cr);
      setColor(cr, withAlpha(hex(0x7ab8e0), 0.9));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      break;
  }
}

// Builds the picture from back to front: glow, shaded silhouette, inner detail, outline, gloss.
// All measures derive from size; at 80 the centre is 40, s is 32 and the outline is 3.6 wide.
Image element(int type, int size = 80) {
  Image img(size, size);
  cairo_t* cr = img.cr();
  const double c = size / 2.0, s = size * 0.4;
  Color base = elementColor(type);
  glow(cr, c, c, size * 0.5, withAlpha(lighter(base, 0.3), 0.35));
  elementShape(cr, type, c, c + 1, s);
  shade(cr, base, c - s, c - s, 2 * s, 2 * s);
  // Clears any leftover silhouette, since cairo adds new segments to the current path and the
  // first fill in elementDetail would include it.
  cairo_new_path(cr);
  elementDetail(cr, type, c, c + 1, s);
  // The silhouette is laid down a second time because the detail has replaced the path. Outlining
  // after the detail keeps the rim unbroken where facets or veins touch it.
  elementShape(cr, type, c, c + 1, s);
  // White's own colour is too pale for a rim, so it gets a fixed blue instead.
  outline(cr, type == rules::kWhiteElement ? hex(0x8fb4d8) : base, size * 0.045);
  cairo_new_path(cr);
  gloss(cr, c - s, c - s, 2 * s, 2 * s, 0.6);
  return img;
}

Image bullet(int type) {
  Image img(32, 64);
  cairo_t* cr = img.cr();
  Color base = elementColor(type);
  // a bolt flying up: bright head at the top, a tail fading downwards
  cairo_pattern_t* tail = cairo_pattern_create_linear(0, 14, 0, 64);
  Color t = lighter(base, 0.2);
  cairo_pattern_add_color_stop_rgba(tail, 0, t.r, t.g, t.b, 0.85);
  cairo_pattern_add_color_stop_rgba(tail, 1, t.r, t.g, t.b, 0);
  // The tail is 20 wide under the head and narrows to a point at (16, 64), while its gradient
  // fades from 0.85 to fully transparent. It is painted first so that the head covers its blunt
  // upper end.
  cairo_move_to(cr, 6, 16);
  cairo_curve_to(cr, 10, 40, 14, 58, 16, 64);
  cairo_curve_to(cr, 18, 58, 22, 40, 26, 16);
  cairo_close_path(cr);
  cairo_set_source(cr, tail);
  cairo_fill(cr);
  // The context holds its own reference to a pattern set as its source, so this releases just the
  // one taken on creation.
  cairo_pattern_destroy(tail);
  glow(cr, 16, 16, 16, withAlpha(lighter(base, 0.4), 0.8));
  elementShape(cr, type, 16, 15, 10);
  // The shading box is the head's bounds: centre (16, 15) less the radius 10 gives (6, 5), with
  // sides of 20.
  shade(cr, lighter(base, 0.15), 6, 5, 20, 20);
  outline(cr, type == rules::kWhiteElement ? hex(0x8fb4d8) : base, 1.8);
  cairo_new_path(cr);
  glow(cr, 13, 11, 5, withAlpha(hex(0xffffff), 0.9));
  return img;
}

// Asset 1 is the boulder and 2 the crate; any other number gives the ice block, so a new kind
// needs a branch before the last one. The shadow comes first because the block has to cover its
// upper part.
Image block(int asset) {
  Image img(80, 80);
  cairo_t* cr = img.cr();
  groundShadow(cr, 40, 70, 34, 8, 0.35);
  if (asset == 1) {  // boulder
    Color rock = palette::stone;
    polygon(
        cr,
        {{12, 60}, {8, 40}, {18, 20}, {38, 10}, {60, 14}, {72, 32}, {70, 58}, {54, 70}, {26, 70}});
    body(cr, rock, 8, 10, 64, 60, 3);
    setColor(cr, withAlpha(darker(rock, 0.4), 0.6));
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 40, 22);
    cairo_line_to(cr, 34, 38);
    cairo_line_to(cr, 44, 50);
    cairo_stroke(cr);
    setColor(cr, withAlpha(palette::grass, 0.9));
    ellipse(cr, 22, 62, 10, 5);
    cairo_fill(cr);
    ellipse(cr, 58, 64, 8, 4);
    cairo_fill(cr);
    gloss(cr, 10, 10, 60, 56, 0.35);
  } else if (asset == 2) {  // wooden crate
    Color w = palette::wood;
    roundedRect(cr, 8, 8, 64, 64, 6);
    body(cr, w, 8, 8, 64, 64, 3);
    setColor(cr, darker(w, 0.35));
    cairo_set_line_width(cr, 2);
    for (int y : {24, 40, 56}) {
      cairo_move_to(cr, 12, y);
      cairo_line_to(cr, 68, y);
    }
    cairo_stroke(cr);
    roundedRect(cr, 8, 8, 64, 64, 6);
    setColor(cr, darker(w, 0.55));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // The diagonal brace is drawn after the border so that it lies on top of it. Keeping the path
    // lets the thin dark line follow the same centre as the wide light one.
    cairo_move_to(cr, 14, 14);
    cairo_line_to(cr, 66, 66);
    setColor(cr, lighter(w, 0.15));
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    setColor(cr, darker(w, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (auto [x, y] : {std::pair{14, 14}, {66, 14}, {14, 66}, {66, 66}}) {
      ellipse(cr, x, y, 3, 3);
      body(cr, palette::iron, x - 3, y - 3, 6, 6, 1);
    }
  } else {  // ice block
    Color ice = palette::ice;
    roundedRect(cr, 8, 10, 64, 60, 10);
    shade(cr, withAlpha(ice, 0.95), 8, 10, 64, 60);
    outline(cr, hex(0x6aa8d8), 3);
    cairo_new_path(cr);
    setColor(cr, withAlpha(hex(0xffffff), 0.7));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 20, 56);
    cairo_line_to(cr, 34, 26);
    cairo_move_to(cr, 30, 60);
    cairo_line_to(cr, 40, 40);
    cairo_stroke(cr);
    gloss(cr, 8, 10, 64, 60, 0.7);
  }
  return img;
}

Image lockStamp() {
  Image img(80, 80);
  cairo_t* cr = img.cr();
  // two crossed chains and a padlock
  for (int dir : {1, -1}) {
    // Places the centres of seven links evenly along a diagonal. For i = 0, t is 0.5 / 7, which
    // puts x near 10.9; y is equally far from the top for one chain and from the bottom for the
    // other.
    for (int i = 0; i < 7; ++i) {
      double t = (i + 0.5) / 7.0;
      double x = 6 + 68 * t, y = dir > 0 ? 6 + 68 * t : 74 - 68 * t;
      const SavedState saved(cr);
      cairo_translate(cr, x, y);
      // Each link follows its chain's diagonal, and every second one is turned a further quarter
      // so that neighbours cross like links seen flat and on edge.
      cairo_rotate(cr, dir * std::numbers::pi / 4 + (i % 2 ? std::numbers::pi / 2 : 0));
      ellipse(cr, 0, 0, 7, 4);
      setColor(cr, darker(palette::iron, 0.6));
      cairo_set_line_width(cr, 4.5);
      // A wide dark stroke with a narrower light one on the same path gives an outlined ring. The
      // path has to be preserved between them, as a plain stroke would clear it.
      cairo_stroke_preserve(cr);
      setColor(cr, lighter(palette::iron, 0.35));
      cairo_set_line_width(cr, 2.2);
      cairo_stroke(cr);
    }
  }
  cairo_new_path(cr);
  // With y pointing down, the arc from pi to 2 pi is the upper half circle. The lock's body
  // follows later and hides the shackle's lower ends at y = 40.
  cairo_arc(cr, 40, 40, 9, std::numbers::pi, 2 * std::numbers::pi);
  setColor(cr, darker(palette::gold, 0.6));
  cairo_set_line_width(cr, 6);
  cairo_stroke_preserve(cr);
  setColor(cr, palette::gold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundedRect(cr, 27, 40, 26, 22, 5);
  body(cr, palette::gold, 27, 40, 26, 22, 2.5);
  setColor(cr, darker(palette::gold, 0.7));
  ellipse(cr, 40, 49, 3, 3);
  cairo_fill(cr);
  cairo_rectangle(cr, 39, 50, 2, 6);
  cairo_fill(cr);
  return img;
}

Image selectionRing() {
  Image img(88, 88);
  cairo_t* cr = img.cr();
  roundedRect(cr, 5, 5, 78, 78, 16);
  setColor(cr, withAlpha(palette::gold, 0.35));
  cairo_set_line_width(cr, 9);
  // The translucent stroke of 9 forms a halo, and the bright one of 3.5 goes over its middle,
  // which needs the same path again.
  cairo_stroke_preserve(cr);
  setColor(cr, lighter(palette::gold, 0.4));
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  for (auto [x, y] : {std::pair{8.0, 8.0}, {80.0, 8.0}, {8.0, 80.0}, {80.0, 80.0}}) {
    starPath(cr, x, y, 7, 2.5, 4);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
  }
  return img;
}

Image shootRing() {
  Image img(100, 100);
  cairo_t* cr = img.cr();
  glow(cr, 50, 50, 50, withAlpha(palette::gold, 0.25));
  cairo_new_path(cr);
  cairo_arc(cr, 50, 50, 40, 0, 2 * std::numbers::pi);
  setColor(cr, withAlpha(hex(0xfff3c0), 0.9));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // a rotating ring reads as rotating only with marks on it
  for (int i = 0; i < 8; ++i) {
    // Arcs begin every pi/4 and are pi/8 long, so marks and gaps are equal in length.
    double a = i * std::numbers::pi / 4;
    // Without a new path cairo would join the arc to the current point with a straight line.
    cairo_new_path(cr);
    cairo_arc(cr, 50, 50, 46, a, a + std::numbers::pi / 8);
    setColor(cr, palette::gold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The small star sits at the angle where the arc ends, at radius 33, inside the circle of
    // radius 40.
    starPath(cr, 50 + 33 * std::cos(a + std::numbers::pi / 8),
             50 + 33 * std::sin(a + std::numbers::pi / 8), 4, 1.5, 4);
    setColor(cr, hex(0xffffff, 0.9));
    cairo_fill(cr);
  }
  return img;
}

Image dimCover() {
  Image img(80, 80);
  cairo_t* cr = img.cr();
  // Opaque: the element tweens the cover's alpha to 0.8, and that is the darkening meant.
  roundedRect(cr, 1, 1, 78, 78, 10);
  setColor(cr, hex(0x15102a));
  cairo_fill(cr);
  return img;
}

// Fence: a wooden palisade on a stone footing. `damage` 0-3 is the strength band, from
// intact to nearly down, and each band reads plainly worse than the one before: two planks
// snapped and one loosened; half the planks broken, one leaning and the beam split; stumps,
// the beam fallen and a footing stone knocked out. `hit` tints the look red for the flash
// when struck.
Image fence(int damage, bool hit) {
  Image img(80, 72);
  cairo_t* cr = img.cr();
  groundShadow(cr, 40, 66, 40, 7, 0.4);
  // The seed depends on damage and not on hit, so both looks of a band get the same tints and
  // cracks. Were the sequence to differ, the fence would change its shape during the flash.
  Random rnd(static_cast<uint64_t>(damage * 7 + 3));
  struct Plank {
    double broken;  // how far the top is snapped off; < 0: the plank is gone
    double lean;    // radians about its foot
  };
  // One row per damage value and one entry per plank, left to right. damage indexes the table
  // directly and must stay within 0-3.
  const Plank bands[4][5] = {
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {{10, 0}, {0, 0}, {0, 0}, {22, 0}, {0, 0.12}},
      {{0, 0}, {28, 0}, {12, 0}, {30, 0}, {6, 0.3}},
      {{36, -0.1}, {-1, 0}, {30, 0.15}, {-1, 0}, {40, 0}},
  };
  for (int i = 0; i < 5; ++i) {
    const Plank& pl = bands[damage][i];
    // The planks are 13 wide and stand 15 apart, at x = 4, 19, 34, 49 and 64, and their tops
    // alternate between 8 and 13.
    const double x = 4 + i * 15, top = 8 + (i % 2) * 5;
    Color w = mix(palette::wood, hex(0x8a5a30), rnd.unit() * 0.4);
    // The test comes after the tint is drawn, so a missing plank still uses up one random number.
    // Skipping earlier would shift the tints of later planks and the cracks in the last band.
    if (pl.broken < 0) continue;
    const double y0 = top + pl.broken;
    const SavedState saved(cr);
    // Moving to the foot, turning and moving back makes the plank lean about its base at y = 60.
    // The path below can then use the same upright coordinates for straight and leaning planks.
    cairo_translate(cr, x + 6.5, 60);
    cairo_rotate(cr, pl.lean);
    cairo_translate(cr, -x - 6.5, -60);
    cairo_new_path(cr);
    if (pl.broken > 0) {  // a jagged break
      cairo_move_to(cr, x, y0 + 4);
      cairo_line_to(cr, x + 4, y0 - 3);
      cairo_line_to(cr, x + 7, y0 + 4);
      cairo_line_to(cr, x + 10, y0 - 4);
      cairo_line_to(cr, x + 13, y0 + 2);
    } else {  // a sharpened top
      cairo_move_to(cr, x, y0 + 8);
      cairo_line_to(cr, x + 6.5, y0);
      cairo_line_to(cr, x + 13, y0 + 8);
    }
    cairo_line_to(cr, x + 13, 60);
    cairo_line_to(cr, x, 60);
    cairo_close_path(cr);
    body(cr, w, x, y0, 13, 60 - y0, 2.2);
    if (pl.broken > 0) {  // the pale wood of the fresh break
      // Follows the jagged edge slightly inset from the sides, so the pale line stays on the
      // plank. It must come after the body, which would otherwise cover it.
      cairo_move_to(cr, x + 1.5, y0 + 3);
      cairo_line_to(cr, x + 4, y0 - 1);
      cairo_line_to(cr, x + 7, y0 + 5);
      cairo_line_to(cr, x + 10, y0 - 2);
      cairo_line_to(cr, x + 11.5, y0 + 2);
      setColor(cr, hex(0xf2d6a0));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  }
  // The cross beam: whole, then split with its right half sagging, then fallen at the foot.
  auto beam = [cr](double x, double y, double length, double turn, const Color& c) {
    const SavedState saved(cr);
    // The origin moves to the beam's upper left corner, so turn swings the beam about that corner
    // and a positive angle lowers its right end.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    roundedRect(cr, 0, 0, length, 9, 3);
    body(cr, c, 0, 0, length, 9, 2);
  };
  if (damage < 2) {
    beam(2, 26, 76, 0, darker(palette::wood, 0.1));
  } else if (damage == 2) {
    beam(2, 26, 38, 0, darker(palette::wood, 0.1));
    // The second half starts at x = 42, two past the end of the first, and with 36 at 0.35 radians
    // its far end drops by about 12.
    beam(42, 28, 36, 0.35, darker(palette::wood, 0.1));
  } else {
    beam(6, 44, 62, 0.12, darker(palette::wood, 0.2));
  }
  // The stone footing; in the last band its third stone lies knocked out in front.
  for (int i = 0; i < 4; ++i) {
    // The stones are 19 wide at steps of 19.5, leaving a joint of half a pixel between them.
    double sx = 1 + i * 19.5, sy = 54, turn = 0;
    if (damage == 3 && i == 2) sx += 4, sy += 5, turn = 0.4;
    const SavedState saved(cr);
    // The origin goes to the middle of the stone, which is why its rectangle starts at (-9.5,
    // -7.5): the loose stone then turns about its own centre.
    cairo_translate(cr, sx + 9.5, sy + 7.5);
    cairo_rotate(cr, turn);
    roundedRect(cr, -9.5, -7.5, 19, 15, 4);
    body(cr, mix(palette::stone, hex(0xb8b0a0), (i % 2) * 0.4), -9.5, -7.5, 19, 15, 2);
  }
  // Cracks, more with every band, and scorch on the last two.
  setColor(cr, withAlpha(darker(palette::wood, 0.7), 0.85));
  cairo_set_line_width(cr, 1.6);
  // Gives 0, 3, 6 and 9 cracks for the four bands. Each is a bent line of two segments, 10 high,
  // and all are stroked together after the loop.
  for (int k = 0; k < damage * 3; ++k) {
    double x = 6 + rnd.unit() * 66, y = 36 + rnd.unit() * 14;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + rnd.range(-4, 4), y + 5);
    cairo_line_to(cr, x + rnd.range(-4, 4), y + 10);
  }
  cairo_stroke(cr);
  if (damage >= 2) {
    // ATOP paints just where the picture already has pixels, so the round scorch marks do not
    // spill into the gaps between planks. The operator must go back to OVER, or later drawing
    // would be clipped in the same way.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    for (int k = 0; k < damage; ++k) {
      glow(cr, 14 + k * 24 + rnd.range(-4, 4), 48 + rnd.range(-4, 4), 12, hex(0x2a1a10, 0.55));
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  if (hit) {  // flash: tint what is there, keep the shape
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    setColor(cr, hex(0xff5a4a, 0.45));
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  return img;
}

// Barrier placed by the player: sharpened stakes; `level` 1 (battered) to 4 (intact).
Image stump(int level) {
  Image img(72, 64);
  cairo_t* cr = img.cr();
  groundShadow(cr, 36, 58, 34, 6, 0.4);
  // The level sets both the number and the height of the stakes: level 1 has 3 and level 4 has 6.
  // The step of 56 / stakes spreads them over the same width, about 18.7 apart at level 1 and 9.3
  // at level 4.
  const int stakes = 2 + level;
  for (int i = 0; i < stakes; ++i) {
    double x = 8 + i * (56.0 / stakes);
    // (i * 7) % 3 runs 0, 1, 2 and repeats, adding 0, 6 or 12 so that neighbours differ in height.
    // At level 4 that gives 42, 48 and 54; with the foot at y = 56 the tallest still fits the
    // canvas.
    double h = 26 + ((i * 7) % 3) * 6 + level * 4;
    const SavedState saved(cr);
    cairo_translate(cr, x + 5, 56);
    // Neighbours tilt in opposite directions about their feet, so the stakes cross.
    cairo_rotate(cr, (i % 2 ? 0.18 : -0.18));
    polygon(cr, {{-5, 0}, {-5, -h + 10}, {0, -h}, {5, -h + 10}, {5, 0}});
    body(cr, mix(palette::wood, hex(0xd09a5a), (i % 3) * 0.3), -5, -h, 10, h, 2);
  }
  // The rail and its iron clamp come last, since they lie across the front of the stakes.
  roundedRect(cr, 4, 40, 64, 10, 4);
  body(cr, darker(palette::wood, 0.15), 4, 40, 64, 10, 2);
  roundedRect(cr, 30, 38, 12, 14, 3);
  body(cr, palette::iron, 30, 38, 12, 14, 1.5);
  return img;
}

Image sight() {
  Image img(80, 552);
  cairo_t* cr = img.cr();
  // The gradient runs across the column and is transparent at both sides, so the beam has soft
  // edges and is strongest, at 0.28, along its middle.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 80, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.95, 0.7, 0.28);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.7, 0);
  cairo_rectangle(cr, 0, 0, 80, 552);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (double x : {6.0, 74.0}) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, 552);
  }
  const double dash[] = {14, 10};
  // Dashes of 14 with gaps of 10 apply to the two side lines. The dash setting outlasts the
  // stroke, so it is switched off before the chevrons, which must be solid.
  cairo_set_dash(cr, dash, 2, 0);
  setColor(cr, hex(0xfff0b0, 0.55));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  // Six chevrons fit, at y = 40, 130 and so on to 490; the next would be at 580, beyond the height
  // of 552.
  for (int y = 40; y < 552; y += 90) {  // chevrons pointing up the column
    cairo_move_to(cr, 28, y + 12);
    cairo_line_to(cr, 40, y);
    cairo_line_to(cr, 52, y + 12);
  }
  setColor(cr, hex(0xffffff, 0.5));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  return img;
}

Image sparkle(int size, const Color& c) {
  Image img(size, size);
  cairo_t* cr = img.cr();
  const double h = size / 2.0;
  glow(cr, h, h, h, withAlpha(c, 0.6));
  starPath(cr, h, h, h * 0.95, h * 0.18, 4);
  setColor(cr, hex(0xffffff));
  cairo_fill(cr);
  // The second star is about half as long and turned by pi/4, so its four rays fall between those
  // of the first.
  starPath(cr, h, h, h * 0.5, h * 0.12, 4, std::numbers::pi / 4);
  setColor(cr, hex(0xffffff, 0.8));
  cairo_fill(cr);
  return img;
}

Image lightStreak() {
  Image img(64, 72);
  cairo_t* cr = img.cr();
  {
    const SavedState saved(cr);
    cairo_translate(cr, 32, 36);
    // The picture is turned rather than the gradient, so the fade can run straight across the band
    // from -18 to 18 in local coordinates.
    cairo_rotate(cr, -std::numbers::pi / 4);
    cairo_pattern_t* p = cairo_pattern_create_linear(-18, 0, 18, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    // The band's length of 100 exceeds the canvas diagonal of about 96, so its square ends fall
    // outside the picture and the streak runs from corner to corner.
    cairo_rectangle(cr, -18, -50, 36, 100);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  return img;
}

// The frame of the selected skill, shown at (-18, -20) in its slot: around the count flag
// and the icon, ending with the icon above the screen's bottom edge.
Image skillFrame() {
  Image img(132, 120);
  cairo_t* cr = img.cr();
  // Half of the widest stroke, 7, lies outside this rectangle. Starting at 8 leaves one pixel at
  // each edge, so the halo is not cut off; widening it needs a larger inset.
  roundedRect(cr, 8, 8, 116, 104, 22);
  setColor(cr, withAlpha(palette::gold, 0.3));
  cairo_set_line_width(cr, 14);
  cairo_stroke_preserve(cr);
  setColor(cr, darker(palette::gold, 0.4));
  cairo_set_line_width(cr, 7);
  cairo_stroke_preserve(cr);
  setColor(cr, lighter(palette::gold, 0.35));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (auto [x, y] : {std::pair{12.0, 12.0}, {120.0, 12.0}, {12.0, 108.0}, {120.0, 108.0}}) {
    starPath(cr, x, y, 10, 3.5, 4);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
  }
  return img;
}

// Icon badge: a round plate with the subject drawn on it.
void badge(cairo_t* cr, const Color& plate) {
  // The measures are fixed for a canvas of 90 x 90 with its centre at 45. The subject goes on
  // afterwards, over the darker inner disc of radius 33.
  groundShadow(cr, 45, 82, 34, 6, 0.3);
  ellipse(cr, 45, 45, 40, 40);
  body(cr, plate, 5, 5, 80, 80, 3);
  ellipse(cr, 45, 45, 33, 33);
  setColor(cr, withAlpha(darker(plate, 0.25), 0.5));
  cairo_fill(cr);
}

void bombShape(cairo_t* cr, double cx, double cy, double r) {
  // Everything is scaled from the ball's centre and radius, but the fuse and spark reach about 2.2
  // r above the centre. With the icon's cy = 52 and r = 20 the spark's glow ends near y = 7.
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
  glow(cr, cx + r * 0.72, cy - r * 1.78, r * 0.45, hex(0xffd24a, 0.95));
  gloss(cr, cx - r, cy - r, 2 * r, 2 * r, 0.45);
}

void swirl(cairo_t* cr, double cx, double cy, double w, double h, const Color& c, double phase) {
  for (int i = 0; i < 5; ++i) {
    double t = i / 4.0;
    double y = cy + h / 2 - t * h;
    // t runs from 0 at the bottom to 1 at the top, so the rings widen upwards from 0.15 w to 0.5 w
    // and form a funnel. For w = 56 that is 8.4 to 28.
    double rx = w * (0.15 + 0.35 * t);
    double shift = std::sin(phase + t * 3) * w * 0.08;
    cairo_new_path(cr);
    {
      const SavedState saved(cr);
      cairo_translate(cr, cx + shift, y);
      // The scaling turns the unit arc into a flat ellipse. It has to end with this block, before
      // the stroke: the path keeps its shape, while a pen drawn under the scaling would be
      // squashed and hugely widened.
      cairo_scale(cr, rx, rx * 0.32);
      cairo_arc(cr, 0, 0, 1, phase + t, phase + t + std::numbers::pi * 1.5);
    }
    setColor(cr, darker(c, 0.35));
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, lighter(c, 0.3));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
}

void hammer(cairo_t* cr) {
  {
    const SavedState saved(cr);
    cairo_translate(cr, 45, 47);
    cairo_rotate(cr, -std::numbers::pi / 5);
    roundedRect(cr, -4, -8, 8, 38, 3);
    body(cr, palette::wood, -4, -8, 8, 38, 2);
    // The head comes after the handle and covers its upper end. Both use coordinates local to the
    // turned origin; the spark below stands outside the block and keeps upright ones.
    roundedRect(cr, -16, -22, 32, 16, 4);
    body(cr, palette::iron, -16, -22, 32, 16, 2.5);
  }
  starPath(cr, 66, 24, 8, 3, 4);
  setColor(cr, hex(0xffffff));
  cairo_fill(cr);
}

void meteor(cairo_t* cr) {
  for (int i = 0; i < 3; ++i) {
    // The three rocks shrink from radius 9 to 7 to 5 towards the lower right. Each tail points to
    // the upper left and is painted before its rock, which hides the tail's wide end.
    double x = 30 + i * 16, y = 28 + i * 14, r = 9 - i * 2;
    cairo_move_to(cr, x - r * 0.7, y - r * 0.7);
    cairo_line_to(cr, x - r * 3.2, y - r * 3.2);
    cairo_line_to(cr, x + r * 0.7, y - r * 0.2);
    cairo_close_path(cr);
    setColor(cr, hex(0xffb347, 0.7));
    cairo_fill(cr);
    ellipse(cr, x, y, r, r);
    body(cr, hex(0xe0603a), x - r, y - r, 2 * r, 2 * r, 2);
  }
}

// s is half the bolt's height. The outline reaches 0.45 s to either side of cx, and the box handed
// to body has the same bounds.
void lightning(cairo_t* cr, double cx, double cy, double s, const Color& c) {
  polygon(cr, {{cx + 0.1 * s, cy - s},
               {cx - 0.45 * s, cy + 0.1 * s},
               {cx - 0.02 * s, cy + 0.1 * s},
               {cx - 0.15 * s, cy + s},
               {cx + 0.45 * s, cy - 0.15 * s},
               {cx + 0.02 * s, cy - 0.15 * s}});
  body(cr, c, cx - s * 0.45, cy - s, s * 0.9, s * 2, 2.5);
}

Image iconPicture(int id) {
  Image img(90, 90);
  cairo_t* cr = img.cr();
  switch (id) {
    case 3001:  // bomb
      badge(cr, hex(0xf08a5d));
      bombShape(cr, 43, 52, 20);
      break;
    case 3011:  // whirlwind
      badge(cr, hex(0x6fc8e8));
      swirl(cr, 45, 46, 56, 50, hex(0xe8fbff), 0.3);
      break;
    case 3021: {  // barrier
      badge(cr, hex(0x9ccf6a));
      // The icon reuses the intact barrier picture. At 0.92 its 72 x 64 becomes about 66 x 59,
      // which from (12, 18) stays on the plate.
      Image s = stump(4);
      {
        const SavedState saved(cr);
        cairo_translate(cr, 12, 18);
        cairo_scale(cr, 0.92, 0.92);
        cairo_set_source_surface(cr, s.surface(), 0, 0);
        cairo_paint(cr);
      }
      break;
    }
    case 3031:  // repair
      badge(cr, hex(0x7fd6a8));
      hammer(cr);
      break;
    case 3041:  // meteor shower
      badge(cr, hex(0x8a6fe0));
      meteor(cr);
      break;
    case 3051:  // charge: a lightning bolt over the elements
      badge(cr, hex(0x5aa0f0));
      lightning(cr, 45, 45, 27, palette::gold);
      break;
    case 3061: {  // fence
      badge(cr, hex(0xd9b27a));
      Image f = fence(0, false);
      {
        const SavedState saved(cr);
        // The move comes before the scaling, so the offset counts in full icon pixels. The fence
        // shrinks to 64 x 57.6 and ends near (77, 76).
        cairo_translate(cr, 13, 18);
        cairo_scale(cr, 0.8, 0.8);
        cairo_set_source_surface(cr, f.surface(), 0, 0);
        cairo_paint(cr);
      }
      break;
    }
    case 3801:  // stamina: a jade token with a bolt
      groundShadow(cr, 45, 82, 30, 6, 0.3);
      roundedRect(cr, 16, 8, 58, 74, 14);
      body(cr, hex(0x52c98a), 16, 8, 58, 74, 3);
      roundedRect(cr, 24, 16, 42, 58, 9);
      setColor(cr, withAlpha(hex(0x2e8a5c), 0.5));
      cairo_fill(cr);
      lightning(cr, 45, 45, 22, palette::gold);
      gloss(cr, 16, 8, 58, 74, 0.5);
      break;
    case 3901: {  // premium currency: a rainbow jade
      groundShadow(cr, 45, 82, 30, 6, 0.3);
      polygon(cr, {{45, 8}, {76, 30}, {66, 78}, {24, 78}, {14, 30}});
      cairo_pattern_t* p = cairo_pattern_create_linear(14, 8, 76, 78);
      const uint32_t bands[] = {0xff6b8a, 0xffb347, 0xfff06a, 0x6fe08a, 0x6ac8ff, 0xb08aff};
      // Six colours at i / 5 place the first stop at 0 and the last at 1. The list and both
      // constants have to change together.
      for (int i = 0; i < 6; ++i) {
        Color b = hex(bands[i]);
        cairo_pattern_add_color_stop_rgb(p, i / 5.0, b.r, b.g, b.b);
      }
      cairo_set_source(cr, p);
      // The fill keeps the polygon for the outline that follows; the path is then cleared before
      // the lighter upper facet is built.
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(p);
      outline(cr, hex(0x8a6fe0), 3);
      cairo_new_path(cr);
      polygon(cr, {{45, 8}, {76, 30}, {45, 40}, {14, 30}});
      setColor(cr, hex(0xffffff, 0.4));
      cairo_fill(cr);
      gloss(cr, 14, 8, 62, 70, 0.6);
      break;
    }
    default: {  // the elements
      // Turns an icon number into an element type by whole-number division: 3071 gives 70 / 10 + 1
      // = 8. Ids without a case of their own all end here, so a new icon that is no element needs
      // a case above.
      const int type = (id - 3001) / 10 + 1;
      badge(cr, mix(elementColor(type), hex(0xfff4d8), 0.55));
      Image e = element(type, 80);
      // An offset of 5 centres the 80-pixel element on the 90-pixel badge.
      img.draw(e, 5, 5);
      break;
    }
  }
  return img;
}

// Three names have their own branch and any other falls through to the talisman, so a misspelt
// name still yields a picture and raises no error.
Image missile(const std::string& name) {
  if (name == "zd_arrow") {  // flies down
    Image img(18, 48);
    cairo_t* cr = img.cr();
    cairo_move_to(cr, 9, 2);
    cairo_line_to(cr, 9, 38);
    setColor(cr, darker(palette::wood, 0.5));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The shaft is laid out again because the dark stroke cleared the path; the narrower wood tone
    // then leaves a dark rim on both sides.
    cairo_move_to(cr, 9, 2);
    cairo_line_to(cr, 9, 38);
    setColor(cr, palette::wood);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The tip is at the bottom, y = 47, and the feathers at the top, since the arrow is drawn in
    // its direction of flight.
    polygon(cr, {{3, 36}, {15, 36}, {9, 47}});
    body(cr, palette::iron, 3, 36, 12, 11, 1.5);
    polygon(cr, {{3, 2}, {9, 8}, {15, 2}, {15, 10}, {9, 15}, {3, 10}});
    body(cr, palette::red, 3, 2, 12, 13, 1.5);
    return img;
  }
  if (name == "zd_magic") {
    Image img(34, 34);
    cairo_t* cr = img.cr();
    glow(cr, 17, 17, 17, hex(0x6fe0ff, 0.7));
    ellipse(cr, 17, 17, 9, 9);
    body(cr, hex(0x6ab8ff), 8, 8, 18, 18, 2);
    gloss(cr, 8, 8, 18, 18, 0.8);
    return img;
  }
  if (name == "zd_stone") {  // a tumbling rock
    Image img(40, 40);
    cairo_t* cr = img.cr();
    polygon(cr, {{8, 14}, {18, 5}, {32, 8}, {37, 22}, {28, 35}, {12, 34}, {4, 24}});
    body(cr, palette::stone, 4, 5, 33, 30, 2.5);
    setColor(cr, withAlpha(darker(palette::stone, 0.4), 0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 16, 14);
    cairo_line_to(cr, 22, 22);
    cairo_line_to(cr, 20, 30);
    cairo_stroke(cr);
    gloss(cr, 4, 5, 33, 30, 0.4);
    return img;
  }
  // zd_fu: the hexer's talisman that locks an element: a paper charm with a seal glyph
  Image img(34, 48);
  cairo_t* cr = img.cr();
  glow(cr, 17, 24, 22, hex(0xb08aff, 0.55));
  roundedRect(cr, 5, 3, 24, 42, 3);
  body(cr, hex(0xf7e6a8), 5, 3, 24, 42, 2);
  roundedRect(cr, 8, 6, 18, 36, 2);
  setColor(cr, hex(0xd04040));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  text(cr, "封", 17, 17, 30, hex(0xc03030), hex(0), 0, false);
  return img;
}

}  // namespace

// Gives code outside this file access to iconPicture, which the unnamed namespace hides, so that
// the shop textures and other users share one picture.
Image goodIcon(int id) { return iconPicture(id); }

void drawBattle(ArtSet& set) {
  for (int type = cat::kFirstElementType; type <= cat::kLastElementType; ++type) {
    // The texture names carry the icon number from the catalogue and not the element type, so the
    // two differ unless the catalogue maps them alike.
    const std::string icon = std::to_string(cat::skillIcon(type));
    set.map.add("hero" + icon, element(type), 80, 80);
    set.map.add("bullet" + icon, bullet(type));
  }
  for (int a : cat::blockAssets()) set.map.add("block" + std::to_string(a), block(a), 80, 80);
  set.map.add("lock", lockStamp(), 80, 80);
  set.map.add("black", dimCover(), 80, 80);
  set.map.add("GuangHuan_XiaoChu", selectionRing());
  set.map.add("GuangQuan_XiaoChu", shootRing());

  std::vector<Image> looks;
  // Each band adds its normal look and then its struck one, so a frame's index is band * 2, plus 1
  // when hit: band 2 struck is frame 5. Changing this order would show the wrong fence.
  for (int band = 0; band < 4; ++band) {
    looks.push_back(fence(band, false));
    looks.push_back(fence(band, true));
  }
  set.map.addFrames("wall" + std::to_string(cat::kFenceIcon), std::move(looks), 2, 80, 0);
  for (int level = 1; level <= 4; ++level)
    set.map.add("stump0" + std::to_string(level), stump(level));

  set.map.add("ZhanDouMiaoZhunTiao", sight(), 80, 552);
  set.map.add("s001", sparkle(32, palette::gold));
  set.map.add("s002", sparkle(22, hex(0xbfe8ff)));
  set.map.add("LiuGuang_XiaoChu", lightStreak());
  set.map.add("Sp_KuangTiXuanZhong", skillFrame());

  for (int id : cat::shopIcons()) set.map.add("shop" + std::to_string(id), iconPicture(id), 90, 90);
  // Several soldiers may name the same missile. insert reports true for the first occurrence
  // alone, so each texture is drawn and added once, and soldiers with an empty name are passed
  // over.
  std::set<std::string> missiles;
  for (const auto& s : cat::soldiers())
    if (!s.missile.empty() && missiles.insert(s.missile).second)
      set.map.add(s.missile, missile(s.missile));
}

}  // namespace art
