// The timeline-movie libraries: "battle" (the start banner), "fontEffect" (chain words, the
// shoot ring and the lightning columns) and "star" (the new chapter's twinkles). Every
// movie plays once and ends faded out, so it can be removed when it completes.
#include <cmath>
#include <numbers>

#include "art/Art.h"
#include "assetgen/Random.h"

namespace art {

using namespace assetgen;

namespace {

// One scale serves both axes; pivot, skew, label and tweening keep the Keyframe's defaults, and
// callers that need others set them on the key afterwards.
Keyframe key(int index, int duration, const std::string& ref, double x, double y, double scale,
             double alpha) {
  Keyframe k;
  k.index = index;
  k.duration = duration;
  k.ref = ref;
  k.x = x;
  k.y = y;
  k.scaleX = k.scaleY = scale;
  k.alpha = alpha;
  return k;
}

// A word in outlined display letters, with its registration point at the centre.
Image wordPicture(const std::string& words, int size, const Color& fill, const Color& stroke,
                  double* cx, double* cy) {
  // Room for one letter per byte plus one to spare. size() counts bytes, so in UTF-8 the
  // four-character banner at size 72 gets 72 * 12 + 72 = 936 points, far more than it fills; the
  // centre stays right because it is taken from the same width.
  const int w = size * static_cast<int>(words.size()) + size, h = size * 2;
  Image img(w, h);
  cairo_t* cr = img.cr();
  glow(cr, w / 2.0, h / 2.0, h * 0.8, withAlpha(fill, 0.35));
  // The text's y is set 0.36 of the size below the middle to centre the letters by eye around it.
  // The outline is a tenth of the size in whole points (56 gives 5), with 3 as the least.
  text(cr, words, size, w / 2.0, h / 2.0 + size * 0.36, fill, stroke, std::max(3, size / 10));
  *cx = w / 2.0;
  *cy = h / 2.0;
  return img;
}

// Pops in past full size, settles, holds, then rises and fades out quickly, gone well before
// the player can drag the next chain. Every keyframe carries the word's centre as its pivot
// (a keyframe's pivot replaces the texture's registration point), so the word stands centred
// on the movie's origin.
Movie popWord(const std::string& id, const std::string& ref, double cx, double cy) {
  Movie m{id, {{"word", {}}}};
  auto& k = m.layers[0].keyframes;
  // Each key starts where the one before it ends: 0 + 4, 4 + 3, 7 + 10, 17 + 4, so the word lasts
  // 22 frames. A changed duration means moving the later indexes as well. The last key, a single
  // frame at alpha 0, is what the fade runs towards.
  k.push_back(key(0, 4, ref, 0, 0, 0.3, 0.2));
  k.push_back(key(4, 3, ref, 0, 0, 1.25, 1));
  k.push_back(key(7, 10, ref, 0, 0, 1, 1));
  k.push_back(key(17, 4, ref, 0, -10, 1, 1));
  k.push_back(key(21, 1, ref, 0, -40, 1.05, 0));
  // Runs after the last key is added, since a key pushed later would miss the pivot.
  for (Keyframe& f : k) {
    f.pivotX = cx;
    f.pivotY = cy;
  }
  return m;
}

MovieLibrary battleLibrary() {
  MovieLibrary lib("battle", 24);
  double cx = 0, cy = 0;
  // Drawn in a statement of its own, so cx and cy are filled in before they are passed on as the
  // registration point.
  Image banner = wordPicture("战斗开始", 72, hex(0xffd75a), hex(0x7a2a10), &cx, &cy);
  lib.texture("startWord", std::move(banner), cx, cy);
  Image band(560, 120);
  cairo_t* cr = band.cr();
  cairo_rectangle(cr, 0, 20, 560, 80);
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 560, 0);
  // One colour throughout with only the alpha changing, 0 to 0.75 to 0, so the band melts away at
  // both ends instead of stopping at an edge.
  cairo_pattern_add_color_stop_rgba(pat, 0, 0.16, 0.14, 0.31, 0);
  cairo_pattern_add_color_stop_rgba(pat, 0.5, 0.16, 0.14, 0.31, 0.75);
  cairo_pattern_add_color_stop_rgba(pat, 1, 0.16, 0.14, 0.31, 0);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  lib.texture("startBand", std::move(band), 280, 60);
  // Its area spans about x -130 ... 430 and y 0 ... 200 around the banner's centre at
  // (150, 100), where the game's three sparkles land.
  Movie m{"startMc", {{"band", {}}, {"word", {}}}};
  // Band and word share their main beats: in by frame 6, leaving from 36, invisible at 44.
  // Retiming one layer means retiming the other, or the word is left without its band.
  auto& b = m.layers[0].keyframes;
  b.push_back(key(0, 6, "startBand", 150, 100, 0.2, 0));
  b.push_back(key(6, 30, "startBand", 150, 100, 1, 1));
  b.push_back(key(36, 8, "startBand", 150, 100, 1, 1));
  b.push_back(key(44, 1, "startBand", 150, 100, 1.2, 0));
  auto& w = m.layers[1].keyframes;
  w.push_back(key(0, 6, "startWord", 150, 100, 2.2, 0));
  w.push_back(key(6, 4, "startWord", 150, 100, 0.9, 1));
  w.push_back(key(10, 26, "startWord", 150, 100, 1, 1));
  w.push_back(key(36, 8, "startWord", 150, 100, 1, 1));
  w.push_back(key(44, 1, "startWord", 150, 100, 1.4, 0));
  w.front().label = "in";
  // Picks the key at frame 36, where the exit starts, by position: a key inserted before it would
  // shift the label. Both labels are set before the movie is moved into the library, after which
  // `b` and `w` must not be used.
  w[3].label = "out";
  lib.movie(std::move(m));
  return lib;
}

// A lightning column 80 wide standing on its origin (bottom left), up the whole field.
Image lightning(const Color& core, const Color& halo, bool rainbow, uint64_t seed) {
  Image img(80, 552);
  cairo_t* cr = img.cr();
  Random rnd(seed);
  std::vector<std::pair<double, double>> pts;
  // Fourteen points from y 552 up to 32, with x between 18 and 62. The widest stroke reaches 15 to
  // either side, so the bolt stays between 3 and 77 of the 80 points and is not cut off; a larger
  // jitter or pen would use up that margin.
  for (double y = 552; y > 0; y -= 40) pts.push_back({40 + rnd.range(-22, 22), y});
  pts.push_back({40, 0});
  // The same zigzag is stroked three times, from a wide faint halo to a thin core, so that it
  // seems to glow. cairo_stroke empties the path, hence it is rebuilt for each pass.
  for (int pass = 0; pass < 3; ++pass) {
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (const auto& [x, y] : pts) cairo_line_to(cr, x, y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, pass == 0 ? 30 : pass == 1 ? 14 : 5);
    if (rainbow && pass == 1) {
      cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, 552);
      const uint32_t bands[] = {0xf0474c, 0xff8a2a, 0xf7c548, 0x4ccf6a, 0x4fb3e8, 0x9b5de5};
      // Six colours at 0, 0.2 and so on to 1, from the top of the column to its foot. They replace
      // only the middle pass; the outer halo and the core still use the colours passed in.
      for (int i = 0; i < 6; ++i) {
        Color c = hex(bands[i]);
        cairo_pattern_add_color_stop_rgba(pat, i / 5.0, c.r, c.g, c.b, 0.9);
      }
      cairo_set_source(cr, pat);
      cairo_stroke(cr);
      cairo_pattern_destroy(pat);
    } else {
      setColor(cr, pass == 0 ? withAlpha(halo, 0.35) : pass == 1 ? withAlpha(halo, 0.8) : core);
      cairo_stroke(cr);
    }
  }
  return img;
}

MovieLibrary fontEffectLibrary() {
  MovieLibrary lib("fontEffect", 30);
  const std::pair<const char*, const char*> words[] = {
      {"okMc", "OK!"}, {"goodMc", "Good!"}, {"coolMc", "Cool!"}, {"peMc", "Perfect!"}};
  const uint32_t fills[] = {0x8fd3f5, 0x4ccf6a, 0xf7c548, 0xff8ac0};
  // `words` and `fills` are matched by position and must keep the same length. The letters grow
  // with the praise: 56, 60, 64, 68.
  for (int i = 0; i < 4; ++i) {
    double cx = 0, cy = 0;
    const std::string ref = std::string(words[i].first) + "_word";
    lib.texture(ref,
                wordPicture(words[i].second, 56 + i * 4, hex(fills[i]), hex(0x2a2350), &cx, &cy),
                cx, cy);
    lib.movie(popWord(words[i].first, ref, cx, cy));
  }
  // The ring round the shoot cell, widening and fading.
  Image ring(120, 120);
  cairo_t* cr = ring.cr();
  // Radius 52 plus half of the 8-wide pen reaches 56, inside the picture's half width of 60.
  ellipse(cr, 60, 60, 52, 52);
  cairo_set_line_width(cr, 8);
  setColor(cr, hex(0xfff4c0, 0.9));
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 3);
  setColor(cr, hex(0xffffff));
  cairo_stroke(cr);
  lib.texture("ringTex", std::move(ring), 60, 60);
  Movie ringMovie{"mc_guanghuan", {{"ring", {}}}};
  ringMovie.layers[0].keyframes = {key(0, 10, "ringTex", 0, 0, 0.5, 1),
                                   key(10, 1, "ringTex", 0, 0, 1.6, 0)};
  lib.movie(std::move(ringMovie));
  struct Bolt {
    const char* id;
    Color core, halo;
    bool rainbow;
  };
  const Bolt bolts[] = {{"mc_shandian_caise", hex(0xffffff), hex(0xffffff), true},
                        {"mc_shandian_purple", hex(0xf2e6ff), palette::purple, false},
                        {"mc_shandian_red", hex(0xfff0e8), palette::red, false},
                        {"mc_shandian_green", hex(0xf0fff0), palette::green, false},
                        {"mc_shandian_white", hex(0xffffff), palette::ice, false}};
  // Each bolt takes two seeds, one for each of its shapes, so the five use 31 to 40. A bolt
  // inserted in the middle of the list changes the shapes of those after it.
  uint64_t seed = 31;
  for (const Bolt& b : bolts) {
    const std::string a = std::string(b.id) + "_a", c = std::string(b.id) + "_b";
    lib.texture(a, lightning(b.core, b.halo, b.rainbow, seed++), 0, 552);
    lib.texture(c, lightning(b.core, b.halo, b.rainbow, seed++), 0, 552);
    Movie m{b.id, {{"bolt", {}}}};
    auto& k = m.layers[0].keyframes;
    // Strikes, flickers between two shapes, then fades.
    k.push_back(key(0, 2, a, 0, 0, 1, 1));
    // Without tweening a key holds its picture and then cuts to the next, which gives the flicker
    // its hard edge. Only the key at 6 stays tweened, to fade out over six frames.
    k.back().tweened = false;
    k.push_back(key(2, 2, c, 0, 0, 1, 1));
    k.back().tweened = false;
    k.push_back(key(4, 2, a, 0, 0, 1, 0.9));
    k.back().tweened = false;
    k.push_back(key(6, 6, c, 0, 0, 1, 1));
    k.push_back(key(12, 1, c, 0, 0, 1, 0));
    lib.movie(std::move(m));
  }
  return lib;
}

MovieLibrary starLibrary() {
  MovieLibrary lib("star", 24);
  Image star(64, 64);
  cairo_t* cr = star.cr();
  glow(cr, 32, 32, 32, hex(0xffe27a, 0.8));
  starPath(cr, 32, 32, 28, 7, 4);
  setColor(cr, hex(0xffffff));
  cairo_fill(cr);
  lib.texture("twinkle", std::move(star), 32, 32);
  // Made once, outside the loop, so each star draws a different drift; with a fresh generator
  // inside, all five would fly the same way.
  Random rnd(5);
  for (int i = 1; i <= 5; ++i) {
    Movie m{"star0" + std::to_string(i), {{"star", {}}}};
    auto& k = m.layers[0].keyframes;
    const double dx = rnd.range(-30, 30), dy = rnd.range(-50, -20), s = 0.6 + i * 0.12;
    // Later stars are larger and slower: star 1 grows for 6 frames and holds for 10, 27 in all
    // with the fade, while star 5 takes 10 and 18, 39 in all.
    const int grow = 5 + i, hold = 8 + 2 * i;
    k.push_back(key(0, grow, "twinkle", 0, 0, 0.1, 0));
    k.push_back(key(grow, hold, "twinkle", dx * 0.3, dy * 0.3, s, 1));
    k.back().skewX = k.back().skewY = 0;
    k.push_back(key(grow + hold, 10, "twinkle", dx, dy, s * 0.8, 0.8));
    // Equal skews on both axes amount to a plain rotation, here an eighth of a turn while the star
    // drifts.
    k.back().skewX = k.back().skewY = std::numbers::pi / 4;
    k.push_back(key(grow + hold + 10, 1, "twinkle", dx, dy, s * 0.5, 0));
    lib.movie(std::move(m));
  }
  return lib;
}

}  // namespace

// Builds the three libraries independently of one another and stores each with the path of its
// archive.
void buildMovieLibraries(ArtSet& set) {
  set.libraries.emplace_back("zips/battle.zip", battleLibrary());
  set.libraries.emplace_back("zips/fontEffect.zip", fontEffectLibrary());
  set.libraries.emplace_back("ani/newChapterPopup/star.zip", starLibrary());
}

}  // namespace art
