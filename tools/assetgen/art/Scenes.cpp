// Full-screen pictures: each chapter's battle background (its own landscape above the
// fence line, the element board below) and its front picture (mostly transparent, framing
// the field), the battle strip over the fence line, the tutorial's background and the
// two splash pictures.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "art/Art.h"
#include "assetgen/Random.h"

namespace art {

using namespace assetgen;

namespace {

// Width and height in pixels of the backgrounds and both splash pictures; the front pictures and
// the battle strip share the width but are shorter.
constexpr int kW = 640, kH = 1136;
// The battlefield ends at the fence line, where the grid begins.
constexpr int kFieldH = 552;
// The same height as kFieldH, named for its use as the board's top edge. Eight cells of 80 fill
// the 640 width exactly, so changing kCell means changing the column loops too.
constexpr int kFenceY = 552, kCell = 80;

// Filled by position in landOf: eight colours in this order, then the feature. A new member has to
// be added at the same place in each return there.
struct Land {
  Color skyTop, skyBottom, far, near, ground, groundDark, board, accent;
  enum Feature { Meadow, River, Canyon, Swamp, Blossom, Snow, Volcano } feature;
};

Land landOf(int chapter) {
  switch (chapter) {
    case 1:
      return {hex(0x6cc4f0), hex(0xd4f2ff), hex(0x8cc8a8), hex(0x5aa860), hex(0x88c860),
              hex(0x5e9e48), hex(0x6a5a48), hex(0xffd85a), Land::Meadow};
    case 2:
      return {hex(0x5ab4e8), hex(0xc8ecff), hex(0x7ab4c8), hex(0x4a9a80), hex(0x7cc07a),
              hex(0x4e8e5e), hex(0x4e5a6a), hex(0x4fb3e8), Land::River};
    case 3:
      return {hex(0x7ac0e8), hex(0xffe8c0), hex(0xc89a78), hex(0xb07a50), hex(0xd8b078),
              hex(0xa8784a), hex(0x6a4a3a), hex(0xf08a4a), Land::Canyon};
    case 4:
      return {hex(0x3a2a5a), hex(0x9a7ab0), hex(0x5a4a7a), hex(0x3a3a58), hex(0x5a6a58),
              hex(0x3a4a40), hex(0x3a3048), hex(0xb08aff), Land::Swamp};
    case 5:
      return {hex(0x8ad0f8), hex(0xffe4f0), hex(0xd8a8d8), hex(0x8ac890), hex(0x9ad880),
              hex(0x6aa860), hex(0x6a4a5a), hex(0xff8ac0), Land::Blossom};
    case 6:
      return {hex(0x8ab8e0), hex(0xeef6ff), hex(0xb8cce0), hex(0x8aa8c8), hex(0xe8f2fa),
              hex(0xb8cce0), hex(0x4a5a78), hex(0x8ad8ff), Land::Snow};
    // Chapter 7 lands here, and so does any number outside 1 to 6, so every input gets a complete
    // palette.
    default:
      return {hex(0x3a1a2a), hex(0xc0503a), hex(0x5a2a2a), hex(0x3a2028), hex(0x6a4a40),
              hex(0x3a2a28), hex(0x3a2426), hex(0xff7a2a), Land::Volcano};
  }
}

// Fills a band across the whole picture width, fading from a at y0 to b at y1, alpha included, so
// it can also lay a translucent shade. The rectangle joins whatever path is current, so callers
// must come with an empty one.
void vgradient(cairo_t* cr, double y0, double y1, const Color& a, const Color& b) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
  cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
  cairo_rectangle(cr, 0, y0, kW, y1 - y0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern since cairo_set_source; this releases the
  // one from its creation, which would otherwise leak.
  cairo_pattern_destroy(p);
}

// The point (x, y) is the foot of the trunk, which reaches 2 * s below it, and s scales all sizes.
// A pine stands 48 * s high, a leafy tree 45 * s. The snowy flag matters for pines alone.
void tree(cairo_t* cr, double x, double y, double s, const Color& leaf, bool pine,
          bool snowy = false) {
  roundedRect(cr, x - 3 * s, y - 14 * s, 6 * s, 16 * s, 2 * s);
  body(cr, palette::wood, x - 3 * s, y - 14 * s, 6 * s, 16 * s, 1.2);
  if (pine) {
    // Tiers go from the bottom up, so each overlaps the one below by half its height. With s = 1
    // the first spans y - 28 to y - 8 and is 32 wide, the last spans y - 48 to y - 28 and is 16
    // wide.
    for (int i = 0; i < 3; ++i) {
      double w = (16 - i * 4) * s, top = y - (22 + i * 10) * s;
      polygon(cr, {{x - w, top + 14 * s}, {x, top - 6 * s}, {x + w, top + 14 * s}});
      body(cr, leaf, x - w, top - 6 * s, 2 * w, 20 * s, 1.5);
      if (snowy) {
        // The cap ends halfway down the tier, where the tier is half as wide, so w * 0.5 puts its
        // lower corners exactly on the slopes.
        polygon(cr, {{x - w * 0.5, top + 4 * s}, {x, top - 6 * s}, {x + w * 0.5, top + 4 * s}});
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
      }
    }
  } else {
    // The two low discs come first and the larger top one covers their inner edges. Spelling out
    // the first entry as a tuple fixes the list's element type; the bare braces convert to it.
    for (auto [dx, dy, r] :
         {std::tuple{-7.0, -22.0, 11.0}, {7.0, -22.0, 11.0}, {0.0, -32.0, 13.0}}) {
      ellipse(cr, x + dx * s, y + dy * s, r * s, r * s);
      body(cr, leaf, x + (dx - r) * s, y + (dy - r) * s, 2 * r * s, 2 * r * s, 1.5);
    }
  }
}

// The ground of the field: texture, lanes worn by marching feet, and the chapter's own
// details.
void field(cairo_t* cr, const Land& land, Random& rnd, int top) {
  // Runs 10 pixels past the fence line so that no gap can show there; the board, painted later,
  // covers the excess.
  vgradient(cr, top, kFenceY + 10, land.ground, land.groundDark);
  // soft patches
  for (int i = 0; i < 40; ++i) {
    double x = rnd.unit() * kW, y = top + 20 + rnd.unit() * (kFenceY - top - 20);
    double r = 20 + rnd.unit() * 40;
    ellipse(cr, x, y, r, r * 0.4);
    setColor(cr,
             withAlpha(i % 2 ? lighter(land.ground, 0.15) : darker(land.groundDark, 0.1), 0.25));
    cairo_fill(cr);
  }
  // lanes down the eight columns
  for (int c = 0; c < 8; ++c) {
    // Column middles fall at 40, 120 and so on to 600. The lane is 52 wide, leaving 14 pixels free
    // on each side of its 80 pixel cell.
    double x = c * kCell + kCell / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_linear(x - 26, 0, x + 26, 0);
    Color d = darker(land.groundDark, 0.2);
    // The outer stops keep the lane's own colour with alpha 0, so the edges fade out without
    // shifting towards another hue.
    cairo_pattern_add_color_stop_rgba(p, 0, d.r, d.g, d.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, d.r, d.g, d.b, 0.18);
    cairo_pattern_add_color_stop_rgba(p, 1, d.r, d.g, d.b, 0);
    cairo_rectangle(cr, x - 26, top + 30, 52, kFenceY - top - 30);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // small details: tufts, stones, flowers, per landscape
  for (int i = 0; i < 70; ++i) {
    double x = rnd.unit() * kW, y = top + 24 + rnd.unit() * (kFenceY - top - 40);
    // Grows from 0.6 at the top to 1.3 at the fence line; halfway down, at y = 276 with top = 0,
    // it is 0.95.
    double s = 0.6 + (y - top) / (kFenceY - top) * 0.7;  // nearer is larger
    // Drawn before the switch for each landscape, even Snow, which ignores it, so a pass takes the
    // same three draws whatever the feature.
    int kind = rnd.below(3);
    switch (land.feature) {
      case Land::Snow:
        ellipse(cr, x, y, 10 * s, 4 * s);
        setColor(cr, hex(0xffffff, 0.8));
        cairo_fill(cr);
        break;
      case Land::Volcano:
        if (kind == 0) {
          ellipse(cr, x, y, 5 * s, 3 * s);
          setColor(cr, hex(0xff7a2a, 0.6));
          cairo_fill(cr);
        } else {
          ellipse(cr, x, y, 6 * s, 4 * s);
          body(cr, hex(0x4a3a3a), x - 6 * s, y - 4 * s, 12 * s, 8 * s, 1);
        }
        break;
      // Meadow, River, Canyon, Swamp and Blossom share these details and differ through their
      // palette and, in the Swamp, the flower colour.
      default:
        if (kind == 0) {  // stone
          ellipse(cr, x, y, 5 * s, 3.5 * s);
          body(cr, mix(palette::stone, land.ground, 0.3), x - 5 * s, y - 3.5 * s, 10 * s, 7 * s, 1);
        } else if (kind == 1) {  // tuft
          // Three blades fan out from one foot. Each cairo_move_to starts a new subpath, so the
          // single stroke below draws them all.
          for (int b = -1; b <= 1; ++b) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + b * 4 * s, y - 8 * s);
          }
          setColor(cr, darker(land.ground, 0.3));
          cairo_set_line_width(cr, 2 * s);
          cairo_stroke(cr);
        } else {  // flower
          ellipse(cr, x, y, 3 * s, 3 * s);
          setColor(cr, land.feature == Land::Swamp ? hex(0xb08aff, 0.7)
                                                   : (i % 2 ? land.accent : hex(0xffffff)));
          cairo_fill(cr);
        }
    }
  }
}

// The field is seen from above and reaches the top of the picture, where the enemies enter:
// no sky, only a row of trees or shapes along the top edge, cut off by it.
void farEdge(cairo_t* cr, const Land& land, Random& rnd) {
  // a row of trees or shapes at the field's far edge
  for (int i = 0; i < 14; ++i) {
    // Steps of 48 put the last of the fourteen at 624 or a little beyond, so the row spans the
    // full width; the jitter breaks the even spacing.
    double x = i * 48 + rnd.unit() * 20;
    // The foot lies 26 or more below the edge, yet a tree of scale 1 is 45 high, so its crown is
    // cut off at the top.
    double y = 26 + rnd.unit() * 10;
    switch (land.feature) {
      case Land::Meadow:
      case Land::River:
      case Land::Blossom:
        tree(cr, x, y, 1.0 + rnd.unit() * 0.3,
             land.feature == Land::Blossom && i % 2 ? hex(0xf0a0c8) : land.near, false);
        break;
      case Land::Snow:
        tree(cr, x, y, 1.1, hex(0x4a7a6a), true, true);
        break;
      case Land::Swamp:
        // Indices 0, 3, 6, 9 and 12 become gravestones, the other nine trees. At 22 high the
        // stones fit below the edge uncut.
        if (i % 3 == 0) {  // gravestones
          roundedRect(cr, x - 7, y - 22, 14, 22, 6);
          body(cr, hex(0x8a8aa0), x - 7, y - 22, 14, 22, 1.5);
        } else {
          tree(cr, x, y, 0.9, hex(0x4a4a6a), false);
        }
        break;
      // Canyon and Volcano get no row here; their rocks stand in the front picture.
      default:
        break;
    }
  }
}

// Adds the one large ground feature of River, Blossom, Volcano and Swamp; Meadow, Canyon and Snow
// pass through unchanged. Coordinates are fixed, so no random numbers are used.
void riverOrPond(cairo_t* cr, const Land& land) {
  if (land.feature == Land::River) {  // a river crossing the field diagonally behind the lanes
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 300);
    // The lower bank below is this curve moved down by 40 and traced backwards, which keeps the
    // river's vertical width at 40. The shading box, 270 to 390, holds all the control points and
    // therefore the whole curve.
    cairo_curve_to(cr, 200, 270, 420, 350, 640, 310);
    cairo_line_to(cr, 640, 350);
    cairo_curve_to(cr, 420, 390, 200, 310, 0, 340);
    cairo_close_path(cr);
    shade(cr, palette::water, 0, 270, 640, 120);
    outline(cr, lighter(palette::water, 0.3), 2);
    // Empties the path, whatever outline left of it, so the next shape starts fresh.
    cairo_new_path(cr);
  } else if (land.feature == Land::Blossom) {  // a pond
    ellipse(cr, 120, 330, 90, 30);
    shade(cr, palette::water, 30, 300, 180, 60);
    outline(cr, lighter(palette::water, 0.4), 2.5);
    cairo_new_path(cr);
  } else if (land.feature == Land::Volcano) {  // lava cracks
    cairo_new_path(cr);
    cairo_move_to(cr, 60, 260);
    cairo_line_to(cr, 140, 330);
    cairo_line_to(cr, 110, 420);
    // A second cairo_move_to keeps the right crack separate from the left one.
    cairo_move_to(cr, 560, 280);
    cairo_line_to(cr, 500, 380);
    cairo_line_to(cr, 540, 470);
    setColor(cr, hex(0xff7a2a, 0.8));
    cairo_set_line_width(cr, 6);
    // Preserving the path lets the thin bright stroke run along the middle of the wide one.
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xffd05a));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else if (land.feature == Land::Swamp) {  // murky pools
    for (auto [x, y] : {std::pair{120.0, 320.0}, {500.0, 420.0}}) {
      ellipse(cr, x, y, 70, 22);
      shade(cr, hex(0x4a5a6a), x - 70, y - 22, 140, 44);
      outline(cr, hex(0x6a7a8a), 2);
      cairo_new_path(cr);
    }
  }
}

// The element board under the fence line: rows x 8 cells in two tones of the chapter's
// board colour, framed, and the skill panel's ground below it.
void board(cairo_t* cr, const Land& land, int rows) {
  // With 6 rows the board ends at 1032 and leaves 104 pixels for the panel; with 7 it ends at 1112
  // and leaves 24.
  const int top = kFenceY, bottom = kFenceY + rows * kCell;
  // Painted down to the picture's bottom first, as it shows in the 6 pixel gaps between the cells.
  vgradient(cr, top, kH, darker(land.board, 0.1), darker(land.board, 0.35));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 8; ++c) {
      Color tone = (r + c) % 2 ? land.board : lighter(land.board, 0.12);
      roundedRect(cr, c * kCell + 3, top + r * kCell + 3, kCell - 6, kCell - 6, 12);
      shade(cr, tone, c * kCell, top + r * kCell, kCell, kCell);
      setColor(cr, withAlpha(darker(land.board, 0.5), 0.6));
      cairo_set_line_width(cr, 1.5);
      // Strokes the path of the rounded cell, so it relies on shade leaving that path in place.
      cairo_stroke(cr);
    }
  // the panel ground below the board
  if (bottom < kH) {
    roundedRect(cr, -10, bottom + 4, kW + 20, kH - bottom + 20, 16);
    body(cr, darker(palette::wood, 0.35), 0, bottom, kW, kH - bottom, 3);
    for (int x = 40; x < kW; x += 80) {
      ellipse(cr, x, bottom + 14, 4, 4);
      body(cr, palette::gold, x - 4, bottom + 10, 8, 8, 1);
    }
  }
}

// The random numbers are seeded by chapter, so the same chapter gives the same field. Order
// matters: the row of trees and the water lie on the field, and the board covers what hangs below
// the fence line. The board draws no random numbers, so changing rows leaves the field as it was.
Image background(int chapter, int rows = 6) {
  Image img(kW, kH);
  cairo_t* cr = img.cr();
  const Land land = landOf(chapter);
  Random rnd(1000 + chapter);
  field(cr, land, rnd, 0);
  farEdge(cr, land, rnd);
  riverOrPond(cr, land);
  board(cr, land, rows);
  // shade where the field meets the fence line
  vgradient(cr, kFenceY - 40, kFenceY, withAlpha(darker(land.groundDark, 0.4), 0),
            withAlpha(darker(land.groundDark, 0.4), 0.5));
  return img;
}

// Foliage cluster made of shaded discs.
void bush(cairo_t* cr, double x, double y, double s, const Color& c, Random& rnd) {
  // Offsets reach further up than down, so the clump sits mostly above y. Later discs overlap
  // earlier ones. Each disc takes four draws, so changing their number or order reshapes
  // everything drawn afterwards from the same rnd.
  for (int i = 0; i < 6; ++i) {
    double dx = rnd.range(-1, 1) * 30 * s, dy = rnd.range(-1, 0.3) * 22 * s;
    double r = (18 + rnd.unit() * 14) * s;
    ellipse(cr, x + dx, y + dy, r, r * 0.9);
    body(cr, mix(c, lighter(c, 0.3), rnd.unit() * 0.5), x + dx - r, y + dy - r, 2 * r, 2 * r, 2);
  }
}

// The front picture lies over the battlefield only: the grid below the fence line stays free
// for touches.
Image front(int chapter) {
  Image img(kW, kFieldH);
  cairo_t* cr = img.cr();
  const Land land = landOf(chapter);
  // A seed apart from the background's, so changes to the draws in one picture leave the other
  // alone.
  Random rnd(2000 + chapter);
  // leave the lanes clear: decoration only at the edges and above the field's far edge
  const double side[] = {0, static_cast<double>(kW)};
  for (double x : side) {
    // Points inwards from either edge, so x + dir * n is n pixels into the picture on both sides
    // and one set of shapes serves both.
    const double dir = x == 0 ? 1 : -1;
    switch (land.feature) {
      case Land::Snow:
        for (int i = 0; i < 3; ++i)
          tree(cr, x + dir * (10 + i * 12), 240 + i * 110, 2.0, hex(0x3a6a5a), true, true);
        break;
      case Land::Volcano:
        for (int i = 0; i < 3; ++i) {
          double y = 260 + i * 120;
          polygon(cr, {{x, y - 70}, {x + dir * 34, y - 40}, {x + dir * 22, y + 10}, {x, y + 20}});
          // The box needs its left edge, which std::min finds on either side: 0 for the left rock,
          // 606 for the right one.
          body(cr, hex(0x3a2a2a), std::min(x, x + dir * 34), y - 70, 34, 90, 2.5);
        }
        break;
      case Land::Canyon:
        for (int i = 0; i < 3; ++i) {
          double y = 250 + i * 120;
          polygon(cr, {{x, y - 80}, {x + dir * 44, y - 50}, {x + dir * 30, y + 20}, {x, y + 30}});
          // Works as for the Volcano rocks, but 44 wide. The lowest rock ends at 490 + 30 = 520,
          // above the picture's bottom at 552.
          body(cr, hex(0xb88a5a), std::min(x, x + dir * 44), y - 80, 44, 110, 2.5);
        }
        break;
      case Land::Swamp:
        for (int i = 0; i < 3; ++i) bush(cr, x + dir * 8, 260 + i * 120, 0.9, hex(0x3a4a5a), rnd);
        break;
      default:
        for (int i = 0; i < 3; ++i) bush(cr, x + dir * 8, 260 + i * 120, 0.9, land.near, rnd);
        if (land.feature == Land::Blossom)
          for (int i = 0; i < 8; ++i) {
            ellipse(cr, x + dir * rnd.unit() * 30, 220 + rnd.unit() * 300, 5, 5);
            setColor(cr, hex(0xffc0dc));
            cairo_fill(cr);
          }
        break;
    }
  }
  // overhanging top corners
  for (double x : side) {
    const double dir = x == 0 ? 1 : -1;
    Color c = land.feature == Land::Snow      ? hex(0xeef6ff)
              : land.feature == Land::Volcano ? hex(0x4a2a2a)
              : land.feature == Land::Canyon  ? hex(0xa87a4a)
              : land.feature == Land::Swamp   ? hex(0x4a4a6a)
                                              : darker(land.near, 0.1);
    // Centred close to the corner, so much of the clump falls outside the picture and the rest
    // looks like an overhang.
    bush(cr, x + dir * 20, 10, 1.6, c, rnd);
  }
  if (land.feature == Land::Swamp) {  // cobwebs in the corners
    for (double x : side) {
      const double dir = x == 0 ? 1 : -1;
      for (int i = 1; i <= 4; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, x, 0, i * 18, dir > 0 ? 0 : std::numbers::pi / 2,
                  dir > 0 ? std::numbers::pi / 2 : std::numbers::pi);
      }
      setColor(cr, hex(0xffffff, 0.5));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  }
  return img;
}

Image battleStrip() {
  Image img(kW, 44);
  cairo_t* cr = img.cr();
  // Starts 8 pixels outside and ends 8 beyond, so the rounded ends are cut off and the strip runs
  // from edge to edge.
  roundedRect(cr, -8, 10, kW + 16, 24, 6);
  body(cr, palette::stone, 0, 10, kW, 24, 2.5);
  // Joints stand every 40 pixels, so every second one lies at a column's middle, where the studs
  // drawn later cover part of it.
  for (int x = 0; x < kW; x += 40) {  // stone blocks
    cairo_move_to(cr, x + 0.5, 12);
    cairo_line_to(cr, x + 0.5, 32);
  }
  setColor(cr, withAlpha(darker(palette::stone, 0.5), 0.7));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  roundedRect(cr, -8, 6, kW + 16, 8, 3);
  body(cr, lighter(palette::stone, 0.2), 0, 6, kW, 8, 2);
  for (int c = 0; c < 8; ++c) {  // a gold stud at each column's middle
    double x = c * kCell + kCell / 2.0;
    ellipse(cr, x, 22, 6, 6);
    body(cr, palette::gold, x - 6, 16, 12, 12, 1.5);
  }
  return img;
}

Image splashStill() {
  Image img(kW, kH);
  cairo_t* cr = img.cr();
  vgradient(cr, 0, kH, hex(0x5a3a9a), hex(0x1c1440));
  Random rnd(77);
  for (int i = 0; i < 80; ++i) {
    // The factor 0.7 keeps the stars in the upper part, down to about 795, above the gate's
    // battlements, which start at 790 or so.
    double x = rnd.unit() * kW, y = rnd.unit() * kH * 0.7;
    starPath(cr, x, y, 2 + rnd.unit() * 3, 0.8, 4);
    setColor(cr, hex(0xffffff, 0.5 + rnd.unit() * 0.5));
    cairo_fill(cr);
  }
  glow(cr, 320, 460, 260, hex(0xffd85a, 0.35));
  const Color elems[] = {palette::purple, palette::red, palette::green, palette::white};
  for (int i = 0; i < 4; ++i) {  // the four elements circling the title
    // The extra quarter of pi turns the ring by 45 degrees, so the discs sit at its corners and
    // leave the middle to the title: the first at about (440, 375), the third at about (200, 545).
    double a = -std::numbers::pi / 2 + i * std::numbers::pi / 2 + std::numbers::pi / 4;
    double x = 320 + std::cos(a) * 170, y = 460 + std::sin(a) * 120;
    glow(cr, x, y, 50, withAlpha(lighter(elems[i], 0.3), 0.7));
    ellipse(cr, x, y, 30, 30);
    body(cr, elems[i], x - 30, y - 30, 60, 60, 3);
    gloss(cr, x - 30, y - 30, 60, 60, 0.6);
  }
  text(cr, "marrowick", 92, 320, 490, palette::gold, hex(0x3a1a5a), 7);
  text(cr, "元素守卫", 44, 320, 570, hex(0xffffff), hex(0x3a1a5a), 5);
  // the castle gate the game defends
  roundedRect(cr, 120, 820, 400, 330, 20);
  body(cr, palette::stone, 120, 820, 400, 330, 3);
  // Steps of 84 with 64 wide blocks leave gaps of 20, and the fifth ends at 456 + 64 = 520, flush
  // with the wall. They reach 14 pixels into the wall, so no seam shows.
  for (int i = 0; i < 5; ++i) {
    roundedRect(cr, 120 + i * 84, 790, 64, 44, 6);
    body(cr, palette::stone, 120 + i * 84, 790, 64, 44, 3);
  }
  cairo_new_path(cr);
  // With y pointing down, pi to 2 * pi is the upper half circle, from (240, 990) over the top at
  // 910 to (400, 990). The lines then carry the door to the bottom edge.
  cairo_arc(cr, 320, 990, 80, std::numbers::pi, 2 * std::numbers::pi);
  cairo_line_to(cr, 400, 1136);
  cairo_line_to(cr, 240, 1136);
  cairo_close_path(cr);
  body(cr, palette::wood, 240, 910, 160, 226, 3);
  return img;
}

Image splashLoading() {
  // The same seed as chapter 1, hence the same picture, here dimmed by a translucent cover.
  Image img = background(1);
  cairo_t* cr = img.cr();
  cairo_rectangle(cr, 0, 0, kW, kH);
  setColor(cr, hex(0x1c1440, 0.55));
  cairo_fill(cr);
  // The title, the bar's frame, the bar and the words are layers of their own (Splash.cpp)
  // laid over this ground.
  return img;
}

}  // namespace

// Each picture is delivered twice: encoded as a file, and as an image in set.loosePictures.
// Encoding has to come first, because the std::move hands the image over.
void drawScenes(ArtSet& set) {
  char name[32];
  for (int chapter = 1; chapter <= 7; ++chapter) {
    Image bg = background(chapter);
    std::snprintf(name, sizeof name, "extra/%03d_Bg.jpg", chapter);
    set.addFile(name, bg.jpeg(88));
    set.loosePictures.emplace_back(name, std::move(bg));
    Image fr = front(chapter);
    std::snprintf(name, sizeof name, "extra/%03d_front.png", chapter);
    // PNG keeps the transparency through which the field shows; JPEG, used for the opaque
    // backgrounds, has no alpha channel.
    set.addFile(name, fr.png());
    set.loosePictures.emplace_back(name, std::move(fr));
  }
  Image strip = battleStrip();
  set.addFile("extra/Ui_Battle.png", strip.png());
  set.loosePictures.emplace_back("extra/Ui_Battle.png", std::move(strip));
  // Chapter 1's field again with one more board row, which shrinks the panel to 24 pixels.
  Image tutorial = background(1, 7);
  set.addFile("extra/turorial_bg.jpg", tutorial.jpeg(88));
  set.loosePictures.emplace_back("extra/turorial_bg.jpg", std::move(tutorial));
  Image still = splashStill();
  set.addFile("splash/SplashScreenImg.png", still.png());
  set.loosePictures.emplace_back("splash/SplashScreenImg.png", std::move(still));
  Image loading = splashLoading();
  set.addFile("splash/SplashScreen.png", loading.png());
  set.loosePictures.emplace_back("splash/SplashScreen.png", std::move(loading));
}

}  // namespace art
