// The enemies, seen from the front as they march down towards the fences. One rig draws
// them all; each kind has its own body shape, head, weapon and colours, so they read apart
// at a glance. Frames: walk (a step cycle), attack (wind-up, swing, and the strike on the
// last frame) and, for the kinds that have one, special.
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/Art.h"
#include "assetgen/Catalog.h"

namespace art {

using namespace assetgen;
namespace cat = assetgen::catalog;

namespace {

// Chooses the body routine in drawFrame and also the motion in walk and attack. Humanoid and Beast
// get their heads from drawHead; Blob and Floating paint their own faces, so a Look's head kind
// has no effect on them.
enum class Shape { Blob, Beast, Humanoid, Floating };
// Plain and Skull add no gear in headGear; Skull differs only in drawHead, which gives it dark
// eyes with glowing dots. Ears and Horns also switch on the fangs.
enum class Head { Plain, Ears, Hood, Horns, Plumes, Helmet, Hat, Rock, Skull };
// Keg and Drum belong to the torso and are painted by drawHumanoid, so weapon() draws nothing for
// them. The kind also steers attack and special, and anything but None turns on the brow strokes
// in drawHead.
enum class Weapon { None, Club, Bow, Keg, Staff, Drum, Chain, Sword, FireStaff, Fists };

// lookOf fills this by position, so changing the order of the fields means changing each row of
// its table as well.
struct Look {
  Shape shape;
  double scale;
  // The body shapes spend these differently: accent is the belt on a humanoid, the droplets on a
  // blob, the scarf on a beast and the eye dots on a floating figure. The blob and the floating
  // figure do not use cloth.
  Color skin, cloth, accent;
  Head head;
  Weapon weapon;
};

// One frame's worth of posture. The defaults are the rest pose, and walk, attack and special start
// from a fresh Pose for each frame, so a value set in one frame can't leak into the next. A body
// routine reads just the fields that suit it: drawBlob, for example, ignores bob, step, arm and
// lean.
struct Pose {
  double bob = 0;     // body up (points)
  double step = 0;    // -1..1, which foot is lifted
  double arm = 0.35;  // weapon arm angle from hanging down (radians, towards raised)
  double lean = 0;    // forward (down the screen) shift of the upper body
  double squash = 1;  // vertical scale of the body
  double mouth = 0;   // 0 closed .. 1 wide open
  double flash = 0;   // impact star on the strike
  double alpha = 1;
  double lift = 0;   // the whole figure off the ground (jumps)
  double spin = -1;  // special: angle of a swung chain, < 0 for none
};

// The rig draws on a 120-point stage with the feet at (60, 112); each frame maps that
// stage onto its own size and foot point.
const double kFootX = 60, kFootY = 112;

// (cx, cy) is the point midway between the eyes, and s is 1 for a head of radius 15. Callers that
// want hollow eyes pass a dark colour as white and paint coloured dots on top afterwards.
void eyes(cairo_t* cr, double cx, double cy, double s, bool angry, const Color& white) {
  // Multiplying a sideways offset by side mirrors it, so -1 gives the left eye on screen and 1 the
  // right. The same idiom serves for limbs, ears and horns below.
  for (int side : {-1, 1}) {
    double x = cx + side * 6.5 * s;
    ellipse(cr, x, cy, 4.6 * s, 5.4 * s);
    setColor(cr, white);
    // Preserving the path lets the stroke below outline the same ellipse without building it
    // again.
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x2a2040));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    ellipse(cr, x + side * 0.6 * s, cy + 1.2 * s, 2.3 * s, 2.8 * s);
    setColor(cr, hex(0x1c1630));
    cairo_fill(cr);
    ellipse(cr, x - 0.6 * s, cy - 0.6 * s, 0.9 * s, 0.9 * s);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    if (angry) {
      cairo_move_to(cr, x - side * 5 * s, cy - 7.5 * s);
      cairo_line_to(cr, x + side * 3 * s, cy - 5 * s);
      setColor(cr, hex(0x2a2040));
      cairo_set_line_width(cr, 2.2 * s);
      cairo_stroke(cr);
    }
  }
}

// An opening below 0.15 becomes a curved line, because an ellipse that flat would hardly show.
// Above that the ellipse grows mostly downwards: with s = 1 and open = 0.9 it reaches 2.25 above
// cy and 4.95 below it.
void mouth(cairo_t* cr, double cx, double cy, double s, double open, bool fangs) {
  if (open < 0.15) {
    cairo_move_to(cr, cx - 4 * s, cy);
    cairo_curve_to(cr, cx - 2 * s, cy + 1.5 * s, cx + 2 * s, cy + 1.5 * s, cx + 4 * s, cy);
    setColor(cr, hex(0x2a2040));
    cairo_set_line_width(cr, 1.6 * s);
    cairo_stroke(cr);
  } else {
    ellipse(cr, cx, cy + 1.5 * s * open, 5 * s, 4 * s * open);
    setColor(cr, hex(0x5a1a2a));
    cairo_fill(cr);
  }
  // The fangs hang from cy whatever the opening, so they show on a closed mouth too.
  if (fangs) {
    for (int side : {-1, 1}) {
      polygon(cr, {{cx + side * 3.5 * s, cy},
                   {cx + side * 1.5 * s, cy},
                   {cx + side * 2.5 * s, cy + 3.5 * s}});
      setColor(cr, hex(0xfffbe8));
      cairo_fill(cr);
    }
  }
}

// Adds the gear for a head centred at (cx, cy) with radius r. Measures are multiples of r, which
// lets the small figures and the large portrait share them. Whether the gear ends up behind or in
// front of the face depends on when drawHead calls this.
void headGear(cairo_t* cr, const Look& k, double cx, double cy, double r) {
  switch (k.head) {
    case Head::Ears:
      for (int side : {-1, 1}) {
        polygon(cr, {{cx + side * r * 0.35, cy - r * 0.75},
                     {cx + side * r * 1.0, cy - r * 1.45},
                     {cx + side * r * 0.95, cy - r * 0.35}});
        body(cr, k.skin, cx - r, cy - r * 1.5, 2 * r, r, 2);
      }
      break;
    case Head::Horns:
      for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * r * 0.6, cy - r * 0.55);
        cairo_curve_to(cr, cx + side * r * 1.2, cy - r * 0.9, cx + side * r * 1.25, cy - r * 1.4,
                       cx + side * r * 0.95, cy - r * 1.6);
        cairo_curve_to(cr, cx + side * r * 1.0, cy - r * 1.2, cx + side * r * 0.7, cy - r * 0.9,
                       cx + side * r * 0.3, cy - r * 0.8);
        cairo_close_path(cr);
        body(cr, hex(0xf4ead0), cx - r, cy - r * 1.6, 2 * r, r, 2);
      }
      break;
    case Head::Plumes:
      for (int i = -2; i <= 2; ++i) {
        // Restores the transform after each feather; without it the shifts and turns would add up
        // from one feather to the next.
        const SavedState saved(cr);
        cairo_translate(cr, cx + i * r * 0.3, cy - r * 0.7);
        cairo_rotate(cr, i * 0.3);
        ellipse(cr, 0, -r * 0.55, r * 0.18, r * 0.6);
        // For i = -1 the remainder is -1, which still counts as true, so the feathers at -1 and 1
        // take the accent colour and those at -2, 0 and 2 the yellow.
        body(cr, i % 2 ? k.accent : hex(0xf7e27a), -r * 0.2, -r * 1.2, r * 0.4, r * 1.2, 1.5);
      }
      // The headband comes after the feathers to cover their lower ends, which reach down to about
      // 0.65 r above the centre.
      roundedRect(cr, cx - r * 0.9, cy - r * 0.85, r * 1.8, r * 0.35, r * 0.15);
      body(cr, k.cloth, cx - r, cy - r, 2 * r, r * 0.4, 1.8);
      break;
    case Head::Helmet:
      // cairo_arc joins itself to an existing current point with a straight line, so the path has
      // to be empty before the dome starts. With y pointing down, the sweep from pi to 2 pi runs
      // over the top.
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy - r * 0.1, r * 1.05, std::numbers::pi, 2 * std::numbers::pi);
      cairo_line_to(cr, cx + r * 1.05, cy + r * 0.05);
      cairo_line_to(cr, cx - r * 1.05, cy + r * 0.05);
      cairo_close_path(cr);
      body(cr, palette::iron, cx - r, cy - r * 1.2, 2 * r, r * 1.2, 2.2);
      roundedRect(cr, cx - r * 0.12, cy - r * 1.25, r * 0.24, r * 1.2, r * 0.1);
      body(cr, k.accent, cx - r * 0.12, cy - r * 1.25, r * 0.24, r * 1.2, 1.5);
      break;
    case Head::Hood:
      cairo_new_path(cr);
      cairo_move_to(cr, cx - r * 1.1, cy + r * 0.5);
      cairo_curve_to(cr, cx - r * 1.2, cy - r * 0.9, cx - r * 0.4, cy - r * 1.5, cx + r * 0.3,
                     cy - r * 1.6);
      cairo_curve_to(cr, cx + r * 0.5, cy - r * 1.2, cx + r * 1.2, cy - r * 0.8, cx + r * 1.1,
                     cy + r * 0.5);
      // This curve runs back under the outer edge to cut the face opening. Its middle lies 0.25 r
      // above the head's centre, so the face stays visible below it.
      cairo_curve_to(cr, cx + r * 0.8, cy - r * 0.5, cx - r * 0.8, cy - r * 0.5, cx - r * 1.1,
                     cy + r * 0.5);
      cairo_close_path(cr);
      body(cr, k.cloth, cx - r, cy - r * 1.6, 2 * r, 2 * r, 2);
      break;
    case Head::Hat:
      polygon(cr, {{cx - r * 1.35, cy - r * 0.55},
                   {cx + r * 1.35, cy - r * 0.55},
                   {cx + r * 0.5, cy - r * 0.85},
                   {cx + r * 0.2, cy - r * 2.3},
                   {cx - r * 0.55, cy - r * 0.85}});
      body(cr, k.cloth, cx - r * 1.35, cy - r * 2.3, r * 2.7, r * 1.8, 2);
      for (int i = 0; i < 3; ++i) {
        starPath(cr, cx - r * 0.3 + i * r * 0.3, cy - r * 1.0 - i * r * 0.35, r * 0.16, r * 0.06,
                 4);
        setColor(cr, palette::gold);
        cairo_fill(cr);
      }
      break;
    case Head::Rock:
      for (int i = 0; i < 3; ++i) {
        ellipse(cr, cx - r * 0.5 + i * r * 0.5, cy - r * 0.85, r * 0.3, r * 0.18);
        setColor(cr, palette::grass);
        cairo_fill(cr);
      }
      break;
    default:
      break;
  }
}

// Paint order is the point here. Hoods, plumes and hats go over the finished face; ears and horns
// go behind it so that the skull hides their roots. Eyes, mouth and gloss follow in every case, so
// no gear can cover them.
void drawHead(cairo_t* cr, const Look& k, double cx, double cy, double r, const Pose& p) {
  if (k.head == Head::Hood || k.head == Head::Plumes || k.head == Head::Hat) {
    ellipse(cr, cx, cy, r, r);
    body(cr, k.skin, cx - r, cy - r, 2 * r, 2 * r, 2.4);
    headGear(cr, k, cx, cy, r);
  } else {
    headGear(cr, k, cx, cy, r);
    if (k.head == Head::Helmet) {
      ellipse(cr, cx, cy + r * 0.1, r * 0.95, r * 0.9);
      body(cr, k.skin, cx - r, cy - r, 2 * r, 2 * r, 2.4);
      // The face has just covered the lower part of the dome, so the helmet is painted over it
      // again to sit on the brow. The moss on a rock head below works the same way.
      headGear(cr, k, cx, cy, r);
    } else if (k.head == Head::Rock) {
      polygon(cr, {{cx - r, cy + r * 0.6},
                   {cx - r * 1.05, cy - r * 0.4},
                   {cx - r * 0.4, cy - r},
                   {cx + r * 0.5, cy - r * 0.95},
                   {cx + r * 1.05, cy - r * 0.3},
                   {cx + r * 0.9, cy + r * 0.7}});
      body(cr, k.skin, cx - r, cy - r, 2 * r, 2 * r, 2.4);
      headGear(cr, k, cx, cy, r);
    } else {
      ellipse(cr, cx, cy, r, r * 0.95);
      body(cr, k.skin, cx - r, cy - r, 2 * r, 2 * r, 2.4);
    }
  }
  // Eyes and mouth are proportioned for a head of radius 15. A humanoid of scale 1 has radius 16,
  // giving about 1.07; the portrait's 62 gives about 4.13.
  const double s = r / 15.0;
  const bool skull = k.head == Head::Skull;
  eyes(cr, cx, cy - r * 0.05, s, k.weapon != Weapon::None || skull,
       skull ? hex(0x2a2040) : hex(0xffffff));
  if (skull) {
    // These dots must come after eyes(), which would otherwise paint its dark sockets and pupils
    // over them.
    for (int side : {-1, 1}) {
      ellipse(cr, cx + side * 6.5 * s, cy, 2 * s, 2 * s);
      setColor(cr, hex(0xff6a3a));
      cairo_fill(cr);
    }
  }
  mouth(cr, cx, cy + r * 0.45, s, p.mouth, k.head == Head::Ears || k.head == Head::Horns);
  gloss(cr, cx - r, cy - r, 2 * r, 2 * r, 0.35);
}

// The weapon in the hand at (hx, hy), held along the arm's angle.
void weapon(cairo_t* cr, const Look& k, double hx, double hy, double angle, double s,
            const Pose& p) {
  // After the move and turn below, the hand is the origin and +y carries on along the arm, so the
  // weapons are drawn as if hanging straight down. Restoring on exit keeps the turn away from the
  // hand that arm() paints next.
  const SavedState saved(cr);
  cairo_translate(cr, hx, hy);
  cairo_rotate(cr, angle);
  switch (k.weapon) {
    case Weapon::Club:
      cairo_move_to(cr, 0, 4 * s);
      cairo_line_to(cr, 0, 28 * s);
      setColor(cr, darker(palette::wood, 0.6));
      cairo_set_line_width(cr, 7 * s);
      cairo_stroke(cr);
      ellipse(cr, 0, 30 * s, 8 * s, 13 * s);
      body(cr, palette::wood, -8 * s, 17 * s, 16 * s, 26 * s, 2);
      for (int i = 0; i < 3; ++i) {
        polygon(
            cr,
            {{-8 * s, (24 + i * 7) * s}, {-13 * s, (26 + i * 7) * s}, {-7 * s, (29 + i * 7) * s}});
        setColor(cr, hex(0xe8e0cc));
        cairo_fill(cr);
      }
      break;
    case Weapon::Sword:
      polygon(cr,
              {{-3 * s, 8 * s}, {3 * s, 8 * s}, {3 * s, 38 * s}, {0, 44 * s}, {-3 * s, 38 * s}});
      body(cr, hex(0xdfe6ee), -3 * s, 8 * s, 6 * s, 36 * s, 1.6);
      roundedRect(cr, -8 * s, 4 * s, 16 * s, 4 * s, 1.5);
      body(cr, palette::gold, -8 * s, 4 * s, 16 * s, 4 * s, 1.2);
      break;
    case Weapon::Staff:
    case Weapon::FireStaff: {
      cairo_move_to(cr, 0, -14 * s);
      cairo_line_to(cr, 0, 30 * s);
      setColor(cr, darker(palette::wood, 0.55));
      cairo_set_line_width(cr, 5 * s);
      // The wide dark stroke keeps its path so the narrower light one can run down its middle,
      // leaving a dark rim. The bow, the arms, the tail and the wisps are edged this way as well.
      cairo_stroke_preserve(cr);
      setColor(cr, palette::wood);
      cairo_set_line_width(cr, 2.5 * s);
      cairo_stroke(cr);
      Color orb = k.weapon == Weapon::FireStaff ? palette::fire : hex(0x6fd8ff);
      // The glow goes first so that the solid orb sits on top of it.
      glow(cr, 0, 32 * s, 12 * s, withAlpha(orb, 0.8));
      ellipse(cr, 0, 32 * s, 6 * s, 6 * s);
      body(cr, orb, -6 * s, 26 * s, 12 * s, 12 * s, 1.5);
      break;
    }
    case Weapon::Bow:
      cairo_new_path(cr);
      cairo_arc(cr, -6 * s, 16 * s, 20 * s, -1.1, 1.1);
      setColor(cr, darker(palette::wood, 0.5));
      cairo_set_line_width(cr, 5 * s);
      cairo_stroke_preserve(cr);
      setColor(cr, palette::wood);
      cairo_set_line_width(cr, 2.5 * s);
      cairo_stroke(cr);
      // The string's ends are worked out from the arc's own centre, radius and angle so that they
      // meet the bow's tips: with s = 1 they fall at about (3.1, -1.8) and (3.1, 33.8). Change the
      // arc above and these two points must follow.
      cairo_move_to(cr, -6 * s + 20 * s * std::cos(-1.1), 16 * s + 20 * s * std::sin(-1.1));
      cairo_line_to(cr, -6 * s - 4 * s * p.flash, 16 * s);
      cairo_line_to(cr, -6 * s + 20 * s * std::cos(1.1), 16 * s + 20 * s * std::sin(1.1));
      setColor(cr, hex(0xf4f0e0));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      break;
    case Weapon::Chain: {
      // The chain hangs from the hand only while spin is negative. During a swing drawHumanoid
      // draws it instead, and without this test the figure would have two iron balls.
      if (p.spin < 0) {
        for (int i = 0; i < 4; ++i) {
          ellipse(cr, 0, (6 + i * 6) * s, 2.5 * s, 3.5 * s);
          setColor(cr, palette::iron);
          cairo_set_line_width(cr, 1.8);
          cairo_stroke(cr);
        }
        starPath(cr, 0, 36 * s, 10 * s, 7 * s, 8);
        body(cr, palette::iron, -10 * s, 26 * s, 20 * s, 20 * s, 1.8);
      }
      break;
    }
    case Weapon::Fists:
      ellipse(cr, 0, 6 * s, 7 * s, 7 * s);
      body(cr, k.skin, -7 * s, -1 * s, 14 * s, 14 * s, 2);
      break;
    default:
      break;
  }
}

void arm(cairo_t* cr, const Look& k, double sx, double sy, double angle, double len, double w,
         bool withWeapon, const Pose& p, double s) {
  // Angle 0 hangs straight down and positive angles swing towards the left of the screen, so the
  // right arm is raised with negative ones. With angle -1.4 and length 22 the hand lands about
  // 21.7 to the right of the shoulder and 3.7 below it. The same angle turns the weapon in
  // weapon().
  const double hx = sx - std::sin(angle) * len, hy = sy + std::cos(angle) * len;
  cairo_move_to(cr, sx, sy);
  cairo_line_to(cr, hx, hy);
  setColor(cr, darker(k.skin, 0.6));
  cairo_set_line_width(cr, w + 3);
  // The cap stays set after the arm is stroked, so the club's handle and the staff drawn by
  // weapon() get round ends too.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
  setColor(cr, k.skin);
  cairo_set_line_width(cr, w);
  cairo_stroke(cr);
  // The weapon comes before the hand, so the fist closes over the grip.
  if (withWeapon) weapon(cr, k, hx, hy, angle, s, p);
  ellipse(cr, hx, hy, w * 0.62, w * 0.62);
  body(cr, k.skin, hx - w * 0.6, hy - w * 0.6, w * 1.2, w * 1.2, 1.5);
}

// Paints from back to front: legs, torso with its drum or keg, off arm, head, then the right arm.
// The feet stay where lift puts them, while bob, squash and lean move what stands above them.
void drawHumanoid(cairo_t* cr, const Look& k, const Pose& p) {
  const double s = k.scale;
  const double footY = kFootY - p.lift;
  // Squashing lowers the hips as well as shortening the torso. At scale 1 with no bob, squash 0.8
  // moves the hips from 88 to 90 and the torso's top from 54 to 62.8, which reads as a crouch.
  const double hipY = footY - 24 * s + (1 - p.squash) * 10;
  const double bodyH = 34 * s * p.squash, bodyW = 40 * s;
  const double bodyTop = hipY - bodyH - p.bob;
  const double cx = kFootX;
  // legs
  for (int side : {-1, 1}) {
    // Clamping at zero lifts one foot at a time: step = 1 raises the right foot by 7 s and leaves
    // the left on the ground, and step = -1 does the reverse.
    double lift = std::max(0.0, side * p.step) * 7 * s;
    double x = cx + side * 9 * s;
    // The leg starts above the hips, inside the torso that is painted later, so no gap opens at
    // the waist as the body bobs.
    roundedRect(cr, x - 6 * s, hipY - 6 * s - p.bob * 0.5, 12 * s, footY - hipY + 6 * s - lift,
                5 * s);
    body(cr, darker(k.cloth, 0.2), x - 6 * s, hipY - 6, 12 * s, 30 * s, 2);
    ellipse(cr, x, footY - lift - 2 * s, 8 * s, 4.5 * s);
    body(cr, darker(k.accent, 0.35), x - 8 * s, footY - lift - 7 * s, 16 * s, 9 * s, 1.8);
  }
  // the arm behind the body (off hand)
  const double shoulderY = bodyTop + 8 * s + p.lean * 0.3;
  // body
  {
    const SavedState saved(cr);
    // Lean is shared out unevenly to suggest bending: a lean of 6 moves the torso 3 down, the
    // shoulders 1.8 and the head 3.6. The belt, drum and keg are inside this block, so they travel
    // with the torso.
    cairo_translate(cr, 0, p.lean * 0.5);
    roundedRect(cr, cx - bodyW / 2, bodyTop, bodyW, bodyH + 8 * s, 14 * s);
    body(cr, k.cloth, cx - bodyW / 2, bodyTop, bodyW, bodyH, 2.6);
    roundedRect(cr, cx - bodyW / 2 + 2, bodyTop + bodyH * 0.62, bodyW - 4, 6 * s, 2);
    body(cr, k.accent, cx - bodyW / 2, bodyTop + bodyH * 0.62, bodyW, 6 * s, 1.5);
    ellipse(cr, cx, bodyTop + bodyH * 0.62 + 3 * s, 4 * s, 3.5 * s);
    body(cr, palette::gold, cx - 4 * s, bodyTop + bodyH * 0.6, 8 * s, 7 * s, 1.2);
    if (k.weapon == Weapon::Drum) {
      ellipse(cr, cx, bodyTop + bodyH * 0.55, 19 * s, 13 * s);
      body(cr, hex(0xc0503a), cx - 19 * s, bodyTop + bodyH * 0.4, 38 * s, 26 * s, 2.2);
      ellipse(cr, cx, bodyTop + bodyH * 0.48, 17 * s, 7 * s);
      body(cr, hex(0xf4e8cc), cx - 17 * s, bodyTop + bodyH * 0.4, 34 * s, 14 * s, 1.6);
    }
    if (k.weapon == Weapon::Keg) {  // the keg on its back shows above the shoulders
      roundedRect(cr, cx - 14 * s, bodyTop - 26 * s, 28 * s, 30 * s, 6 * s);
      body(cr, palette::wood, cx - 14 * s, bodyTop - 26 * s, 28 * s, 30 * s, 2);
    }
  }
  // arms: left is the off hand, right carries the weapon
  const double armLen = 22 * s, armW = 8 * s;
  // A negative angle brings the left arm in across the body. The drummer's -0.95 puts the hand
  // over the drum, and the archer's -1.25 holds the bow out in front, which is why the bow is the
  // one weapon given to this arm.
  arm(cr, k, cx - bodyW / 2 + 2, shoulderY,
      -0.35 - (k.weapon == Weapon::Drum ? 0.6 : 0) + (k.weapon == Weapon::Bow ? -0.9 : 0), armLen,
      armW, k.weapon == Weapon::Bow, p, s);
  // head
  const double headR = 16 * s;
  drawHead(cr, k, cx, bodyTop - headR * 0.55 + p.lean * 0.6, headR, p);
  if (k.weapon != Weapon::Bow)
    arm(cr, k, cx + bodyW / 2 - 2, shoulderY, -p.arm, armLen, armW, true, p, s);
  else
    arm(cr, k, cx + bodyW / 2 - 2, shoulderY, 0.4 - p.arm * 0.3, armLen * 0.8, armW, false, p, s);
  if (p.spin >= 0) {  // a chain swung round overhead
    // Repeats the formula from arm() with the same angle and length, since arm() doesn't return
    // the hand's position. The two must change together, or the chain comes loose from the hand.
    const double hx = cx + bodyW / 2 - 2 - std::sin(-p.arm) * armLen;
    const double hy = shoulderY + std::cos(-p.arm) * armLen;
    // The ball follows a flat ellipse, 30 s wide to each side but 12 s up and down, centred above
    // the hand, so the circle looks tilted away from the viewer.
    const double bx = hx + std::cos(p.spin) * 30 * s, by = hy - 14 * s + std::sin(p.spin) * 12 * s;
    cairo_move_to(cr, hx, hy);
    cairo_line_to(cr, bx, by);
    setColor(cr, palette::iron);
    cairo_set_line_width(cr, 2.5);
    // Four points drawn and two skipped make a plain line look like links.
    const double dash[] = {4, 2};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash pattern stays on the context until it is cleared, and would break up the outline of
    // the ball drawn next.
    cairo_set_dash(cr, nullptr, 0, 0);
    starPath(cr, bx, by, 10 * s, 7 * s, 8);
    body(cr, palette::iron, bx - 10 * s, by - 10 * s, 20 * s, 20 * s, 1.8);
  }
}

void drawBlob(cairo_t* cr, const Look& k, const Pose& p) {
  const double s = k.scale;
  // Width shrinks with the square root of the height's growth, so w * w * h stays constant and the
  // jelly seems to keep its volume. At scale 1, squash 0.75 gives a width of about 41.6 instead of
  // 36 and a height of 25.5 instead of 34. Squash must stay above zero.
  const double w = 36 * s / std::sqrt(p.squash), h = 34 * s * p.squash;
  const double cx = kFootX, base = kFootY - p.lift;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w, base);
  cairo_curve_to(cr, cx - w * 1.1, base - h * 1.1, cx - w * 0.5, base - h * 1.7, cx,
                 base - h * 1.7);
  cairo_curve_to(cr, cx + w * 0.5, base - h * 1.7, cx + w * 1.1, base - h * 1.1, cx + w, base);
  cairo_close_path(cr);
  shade(cr, withAlpha(k.skin, 0.95), cx - w, base - h * 1.7, 2 * w, h * 1.7);
  outline(cr, k.skin, 2.8);
  // Drops whatever path is left from the body, so the droplets' ellipses don't join it.
  cairo_new_path(cr);
  // droplets on top
  for (int i = -1; i <= 1; ++i) {
    ellipse(cr, cx + i * 9 * s, base - h * 1.62 - (i == 0 ? 6 : 2) * s, 4 * s, 5 * s);
    body(cr, k.accent, cx + i * 9 * s - 4 * s, base - h * 1.7 - 8 * s, 8 * s, 10 * s, 1.5);
  }
  const double s2 = s * 1.1;
  // The face's height follows h, so it sinks when the blob flattens, but its size depends on the
  // scale alone and is not distorted.
  eyes(cr, cx, base - h * 0.95, s2, false, hex(0xffffff));
  mouth(cr, cx, base - h * 0.55, s2, p.mouth, false);
  gloss(cr, cx - w, base - h * 1.7, 2 * w, h * 1.7, 0.55);
}

void drawBeast(cairo_t* cr, const Look& k, const Pose& p) {
  const double s = k.scale, cx = kFootX, base = kFootY - p.lift;
  // back and flanks behind the head
  ellipse(cr, cx, base - 26 * s - p.bob, 34 * s, 20 * s);
  body(cr, darker(k.skin, 0.1), cx - 34 * s, base - 46 * s, 68 * s, 40 * s, 2.5);
  // tail
  cairo_move_to(cr, cx + 26 * s, base - 34 * s);
  cairo_curve_to(cr, cx + 44 * s, base - 46 * s, cx + 44 * s, base - 62 * s, cx + 36 * s,
                 base - 66 * s + p.step * 4);
  setColor(cr, darker(k.skin, 0.5));
  cairo_set_line_width(cr, 8 * s);
  cairo_stroke_preserve(cr);
  setColor(cr, k.skin);
  cairo_set_line_width(cr, 5 * s);
  cairo_stroke(cr);
  // legs
  for (int i = 0; i < 4; ++i) {
    double x = cx + (-24 + i * 16) * s;
    // Odd legs lift while step is positive and even ones while it is negative, so two alternate
    // legs are raised together as the other two stand.
    double lift = std::max(0.0, ((i % 2) ? 1 : -1) * p.step) * 6 * s;
    roundedRect(cr, x - 5 * s, base - 18 * s - lift, 10 * s, 18 * s, 4 * s);
    body(cr, darker(k.skin, 0.15), x - 5 * s, base - 18 * s, 10 * s, 18 * s, 2);
    ellipse(cr, x, base - 1.5 * s - lift, 6 * s, 3 * s);
    body(cr, k.cloth, x - 6 * s, base - 5 * s, 12 * s, 6 * s, 1.5);
  }
  // head in front, low, with a snout
  const double hy = base - 44 * s - p.bob + p.lean;
  // The head hides part of the back. The snout below then covers the mouth that drawHead painted,
  // which is why mouth() is called once more on top of the snout.
  drawHead(cr, k, cx, hy, 17 * s, p);
  ellipse(cr, cx, hy + 9 * s, 9 * s, 7 * s);
  body(cr, lighter(k.skin, 0.35), cx - 9 * s, hy + 2 * s, 18 * s, 14 * s, 2);
  ellipse(cr, cx, hy + 5.5 * s, 3.5 * s, 2.5 * s);
  setColor(cr, hex(0x2a2040));
  cairo_fill(cr);
  mouth(cr, cx, hy + 11 * s, s, p.mouth, true);
  // a red scarf
  roundedRect(cr, cx - 16 * s, hy + 15 * s, 32 * s, 6 * s, 3 * s);
  body(cr, k.accent, cx - 16 * s, hy + 15 * s, 32 * s, 6 * s, 1.5);
}

void drawFloating(cairo_t* cr, const Look& k, const Pose& p) {
  const double s = k.scale, cx = kFootX;
  const double base = kFootY - 16 - p.bob - p.lift;
  // The shadow is tied to the ground rather than to base, so it stays put while the figure hovers,
  // and shrinks with lift: at 36 it keeps 0.55 of its width. It lies outside the group below, so
  // it needs its own share of alpha.
  groundShadow(cr, cx, kFootY - 2, 22 * s * (1 - p.lift / 80), 5 * s, 0.3 * p.alpha);
  // The figure is assembled opaquely in a group and faded once at the end. Fading the parts
  // separately would let the body show through the arms and face.
  cairo_push_group(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 26 * s, base);
  cairo_curve_to(cr, cx - 32 * s, base - 50 * s, cx - 18 * s, base - 78 * s, cx, base - 78 * s);
  cairo_curve_to(cr, cx + 18 * s, base - 78 * s, cx + 32 * s, base - 50 * s, cx + 26 * s, base);
  // Four scallops of 13 s run from right to left, from +26 s back to -26 s where the outline
  // began. Using bob in the sine makes the hem ripple as the figure floats.
  for (int i = 0; i < 4; ++i) {
    double x0 = cx + 26 * s - (i + 1) * 13 * s;
    cairo_curve_to(cr, x0 + 9 * s, base + (8 + 4 * std::sin(p.bob + i)) * s, x0 + 4 * s,
                   base - 6 * s, x0, base + 2 * s);
  }
  cairo_close_path(cr);
  body(cr, k.skin, cx - 30 * s, base - 78 * s, 60 * s, 80 * s, 2.5);
  // arms: wisps
  for (int side : {-1, 1}) {
    // The left wisp is fixed and the right one follows the pose. A larger value raises the tip:
    // 1.4 lifts it by 36.4 points.
    double a = side < 0 ? 0.5 : p.arm;
    cairo_move_to(cr, cx + side * 22 * s, base - 46 * s);
    cairo_curve_to(cr, cx + side * 34 * s, base - 40 * s - a * 12, cx + side * 40 * s,
                   base - 30 * s - a * 20, cx + side * 38 * s, base - 24 * s - a * 26);
    setColor(cr, darker(k.skin, 0.4));
    cairo_set_line_width(cr, 9 * s);
    cairo_stroke_preserve(cr);
    setColor(cr, k.skin);
    cairo_set_line_width(cr, 6 * s);
    cairo_stroke(cr);
  }
  eyes(cr, cx, base - 52 * s, s * 1.1, true, hex(0x2a2350));
  for (int side : {-1, 1}) {
    ellipse(cr, cx + side * 7 * s, base - 52 * s, 2.2 * s, 2.2 * s);
    setColor(cr, k.accent);
    cairo_fill(cr);
  }
  mouth(cr, cx, base - 38 * s, s, p.mouth, false);
  gloss(cr, cx - 30 * s, base - 78 * s, 60 * s, 80 * s, 0.5);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.88 * p.alpha);
}

// Renders one pose into a new square image of the soldier's frame size. The shadow lies beneath
// the figure and the strike's flash above it, both outside the group that fades.
Image drawFrame(const cat::Soldier& soldier, const Look& k, const Pose& p) {
  Image img(soldier.frameSize, soldier.frameSize);
  cairo_t* cr = img.cr();
  // The extra point leaves a margin: stage height -1 lands on the image's top edge and 112 exactly
  // on footY. With footY 226 the zoom is 2. A footY of zero would give a scale of zero, which
  // cairo can't draw with.
  const double zoom = soldier.footY / (kFootY + 1.0);
  cairo_translate(cr, soldier.footX - kFootX * zoom, soldier.footY - kFootY * zoom);
  cairo_scale(cr, zoom, zoom);
  if (k.shape != Shape::Floating)
    groundShadow(cr, kFootX, kFootY - 1, 30 * k.scale * (1 - p.lift / 100), 7 * k.scale, 0.4);
  {
    const SavedState saved(cr);
    cairo_push_group(cr);
    switch (k.shape) {
      case Shape::Blob:
        drawBlob(cr, k, p);
        break;
      case Shape::Beast:
        drawBeast(cr, k, p);
        break;
      case Shape::Humanoid:
        drawHumanoid(cr, k, p);
        break;
      case Shape::Floating:
        drawFloating(cr, k, p);
        break;
    }
    cairo_pop_group_to_source(cr);
    // drawFloating has already applied alpha to itself and its shadow. Applying it again would
    // turn 0.25 into about 0.06.
    cairo_paint_with_alpha(cr, k.shape == Shape::Floating ? 1.0 : p.alpha);
  }
  if (p.flash > 0) {  // the strike lands in front of the feet, where the fence is
    const double fx = kFootX + 12, fy = kFootY - 10;
    glow(cr, fx, fy, 22, hex(0xfff0a0, 0.8 * p.flash));
    starPath(cr, fx, fy, 16 * p.flash, 5, 6, 0.3);
    setColor(cr, hex(0xffffff, p.flash));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xff8a3a, p.flash));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  return img;
}

std::vector<Image> walk(const cat::Soldier& s, const Look& k) {
  std::vector<Image> frames;
  for (int f = 0; f < cat::kWalkFrames; ++f) {
    // The cycle is divided so that the frame after the last would equal frame 0, which makes the
    // walk loop without a repeated frame.
    const double ph = f * 2 * std::numbers::pi / cat::kWalkFrames;
    Pose p;
    p.step = std::sin(ph);
    // The absolute value gives two bounces per cycle, one for each step. The body is highest as
    // the feet pass each other and lowest when a foot is fully lifted.
    p.bob = std::abs(std::cos(ph)) * 3;
    p.arm = 0.3 + 0.2 * std::sin(ph);
    if (k.shape == Shape::Blob) {
      // The blob hops instead of stepping: it starts stretched to 1.12 and 6 points up, then
      // spends the half of the cycle where the cosine is negative on the ground, flattening down
      // to 0.88.
      p.squash = 1 + 0.12 * std::cos(ph);
      p.lift = std::max(0.0, std::cos(ph)) * 6;
      p.bob = 0;
    }
    if (k.shape == Shape::Floating) p.bob = 3 + 3 * std::sin(ph);
    frames.push_back(drawFrame(s, k, p));
  }
  return frames;
}

std::vector<Image> attack(const cat::Soldier& s, const Look& k) {
  // Indexed by frame, like leans below, so kAttackFrames must not exceed six. The arm winds up to
  // 2.7 as the body leans back, then both come forward. The tests in the loop overwrite these
  // values for some shapes and weapons, so their order matters.
  static const double arms[] = {0.4, 1.4, 2.4, 2.7, 1.2, -0.2};
  static const double leans[] = {0, -1, -3, -4, 3, 6};
  std::vector<Image> frames;
  for (int f = 0; f < cat::kAttackFrames; ++f) {
    Pose p;
    p.arm = arms[f];
    p.lean = leans[f];
    p.mouth = f >= 3 ? 0.9 : 0.2;
    if (k.shape == Shape::Blob) {  // rise and slam
      // Stretches through 1, 1.15 and 1.3, then flattens to 0.75 at the top of the jump, 15 points
      // up, before dropping to the ground on frame 4.
      p.squash = f < 3 ? 1 + 0.15 * f : 0.75;
      p.lift = f < 4 ? f * 5 : 0;
      p.mouth = f >= 2 ? 1 : 0;
    }
    if (k.shape == Shape::Beast) p.lean = f < 3 ? -f * 2 : 6;  // a bite forwards
    if (k.weapon == Weapon::Keg) {  // the imp swells and blinks before it bursts
      p.squash = 1 + 0.06 * f;
      p.arm = 2.6;
    }
    if (k.weapon == Weapon::Bow || k.weapon == Weapon::Staff || k.weapon == Weapon::FireStaff) {
      p.arm = f < 5 ? 0.4 + f * 0.45 : 0.6;  // draw or raise, then release
      p.lean = 0;
    }
    if (f == cat::kAttackFrames - 1) p.flash = 1;
    frames.push_back(drawFrame(s, k, p));
  }
  return frames;
}

// Two different moves share this function, and the weapon decides: a chain is swung, and any other
// kind gets the leap.
std::vector<Image> special(const cat::Soldier& s, const Look& k) {
  std::vector<Image> frames;
  for (int f = 0; f < cat::kSpecialFrames; ++f) {
    Pose p;
    if (k.weapon == Weapon::Chain) {  // swing the chain round overhead, then throw
      p.arm = 2.7;
      // A step of 72 degrees per frame, so a full turn takes five frames. The last frame sets spin
      // back to -1, which returns the chain to the hand.
      p.spin = f * std::numbers::pi / 2.5;
      p.mouth = 0.5;
      if (f == cat::kSpecialFrames - 1) {
        p.spin = -1;
        p.arm = 0.8;
        p.lean = 5;
      }
    } else {  // crouch, leap away and fade, land elsewhere
      // Six entries, so kSpecialFrames must not exceed six. The figure is faintest, at 0.25, where
      // it is highest, at 36, and is back on the ground and fully opaque in the sixth entry.
      static const double lifts[] = {0, 0, 18, 36, 20, 0};
      static const double alphas[] = {1, 1, 0.7, 0.25, 0.6, 1};
      p.squash = f == 1 ? 0.8 : 1;
      p.lift = lifts[f];
      p.alpha = alphas[f];
      p.arm = 1.5;
    }
    frames.push_back(drawFrame(s, k, p));
  }
  return frames;
}

// Each enemy kind's look, by the kind's source id (catalog::soldiers()).
Look lookOf(const std::string& id) {
  // Built on the first call and then shared. The function returns a copy, so hordeChiefPortrait
  // can recolour its Look without changing the small figures.
  static const std::map<std::string, Look> looks = {
      {"mon01",
       {Shape::Blob, 1.0, hex(0x6ad36a), hex(0x3e9a4a), hex(0xa8f07a), Head::Plain, Weapon::None}},
      {"mon02",
       {Shape::Humanoid, 1.0, hex(0x9cc850), hex(0x4a6a8a), hex(0x6a4a2a), Head::Helmet,
        Weapon::Sword}},
      {"mon03",
       {Shape::Humanoid, 0.95, hex(0xb4cf56), hex(0xa0443a), hex(0x6a4a2a), Head::Hood,
        Weapon::Bow}},
      {"mon04",
       {Shape::Beast, 1.05, hex(0x9a9cb4), hex(0x5a5a70), hex(0xd84a4a), Head::Ears, Weapon::None}},
      {"mon05",
       {Shape::Humanoid, 0.9, hex(0xe8604a), hex(0x5a4a6a), hex(0x3a2a3a), Head::Horns,
        Weapon::Keg}},
      {"mon06",
       {Shape::Humanoid, 1.0, hex(0x6a9ee0), hex(0x3a6a5a), hex(0xe04a6a), Head::Plumes,
        Weapon::Staff}},
      {"mon07",
       {Shape::Humanoid, 1.05, hex(0xe0a060), hex(0x7a3a2a), hex(0xf0c048), Head::Plain,
        Weapon::Drum}},
      {"mon08",
       {Shape::Humanoid, 1.0, hex(0xf2c49b), hex(0x5a3a7a), hex(0xf0c048), Head::Hat,
        Weapon::Chain}},
      {"mon09",
       {Shape::Floating, 1.0, hex(0xbfeef4), hex(0x7ac0d0), hex(0x4ad8ff), Head::Plain,
        Weapon::None}},
      {"mon10",
       {Shape::Humanoid, 1.15, hex(0x93b04e), hex(0x8a5a3a), hex(0x5a3a28), Head::Horns,
        Weapon::Club}},
      {"mon11",
       {Shape::Humanoid, 1.15, hex(0xb89ad0), hex(0x6a5a4a), hex(0x4a3a30), Head::Ears,
        Weapon::Fists}},
      {"mon12",
       {Shape::Humanoid, 1.2, hex(0x9c8e7a), hex(0x7a6e5e), hex(0x4ac08a), Head::Rock,
        Weapon::Fists}},
      {"mon13",
       {Shape::Humanoid, 1.05, hex(0xeee6d0), hex(0x6a7080), hex(0xc04040), Head::Skull,
        Weapon::Sword}},
      {"mon14",
       {Shape::Humanoid, 1.2, hex(0x8a8aa8), hex(0x2a2a3a), hex(0xd03a4a), Head::Helmet,
        Weapon::Sword}},
  };
  const auto found = looks.find(id);
  // A kind that is in the catalogue but not in this table stops the drawing with its id in the
  // message, instead of getting some default look.
  if (found == looks.end()) throw std::runtime_error("no look for the enemy kind '" + id + "'");
  return found->second;
}

}  // namespace

Image hordeChiefPortrait() {
  // A horned warlord of the horde's own rig, drawn large: dark war cloak, iron shoulder
  // guards with spikes, a gold torc, and a scowl with bared fangs.
  Look k = lookOf("mon10");
  k.cloth = hex(0x4a2230);
  k.weapon = Weapon::None;  // no small-figure brows: the bust draws its own scowl
  Image img(220, 250);
  cairo_t* cr = img.cr();
  // The centre lies below the image's bottom edge at 250, so just the upper part of the ellipse
  // shows, as a shoulder line peaking at 168.
  ellipse(cr, 110, 252, 100, 84);  // shoulders under the cloak
  body(cr, k.cloth, 10, 168, 200, 168, 3);
  gloss(cr, 10, 168, 200, 70, 0.25);
  for (int side : {-1, 1}) {  // shoulder guards
    const double gx = 110 + side * 74;
    // Three spikes per guard, the middle one 10 points taller and the outer two leaning outwards.
    // Their bases at 196 are hidden by the iron pad painted after them.
    for (int s = -1; s <= 1; ++s) {
      polygon(
          cr,
          {{gx + s * 18 - 7, 196}, {gx + s * 22, 158 - (s == 0 ? 10 : 0)}, {gx + s * 18 + 7, 196}});
      body(cr, hex(0xe8e0c8), gx - 30, 150, 60, 46, 2);
    }
    ellipse(cr, gx, 206, 36, 24);
    body(cr, palette::iron, gx - 36, 182, 72, 48, 2.5);
    gloss(cr, gx - 36, 182, 72, 24, 0.4);
  }
  roundedRect(cr, 68, 176, 84, 16, 8);  // torc
  body(cr, palette::gold, 68, 176, 84, 16, 2);
  Pose scowl;
  scowl.mouth = 0.55;
  // The horns reach 1.6 radii above the centre, so their tips are at about 13. A larger or higher
  // head would soon push them out of the image.
  drawHead(cr, k, 110, 112, 62, scowl);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int side : {-1, 1}) {
    cairo_move_to(cr, 110 + side * 8, 88);  // brows pulled down towards the nose
    cairo_line_to(cr, 110 + side * 46, 74);
    setColor(cr, hex(0x2a2040));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    for (int k2 = 0; k2 < 2; ++k2) {  // war paint: two dark stripes down each cheek
      const double x = 110 + side * (34 + k2 * 9);
      cairo_move_to(cr, x, 132);
      cairo_line_to(cr, x + side * 3, 150);
    }
    setColor(cr, hex(0x7a1a2a, 0.9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  return img;
}

// Files the frames under the kind's id plus a digit: 1 for walk, 2 for attack, 3 for special, so
// "mon02" yields "mon021" and "mon022". The third set exists only for kinds flagged special, so
// whoever looks it up must check that flag.
void drawSoldiers(ArtSet& set) {
  for (const cat::Soldier& s : cat::soldiers()) {
    Look k = lookOf(s.sourceId);
    set.map.addFrames(s.sourceId + "1", walk(s, k), 2, s.frameSize, s.frameSize);
    set.map.addFrames(s.sourceId + "2", attack(s, k), 2, s.frameSize, s.frameSize);
    if (s.special) set.map.addFrames(s.sourceId + "3", special(s, k), 2, s.frameSize, s.frameSize);
  }
}

}  // namespace art
