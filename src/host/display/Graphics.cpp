/*
 * Records rectangles and circles as figures and replays them onto a canvas on request. Each
 * drawing call copies the current fill and line style into its figure, so a later style change
 * leaves earlier figures as they were. Storing a figure or clearing stored ones notifies the
 * owner; a change of style alone does not. The extent and the painting share one rule for the
 * outline's width, so they agree.
 */
#include "host/display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "host/display/NativeCanvas.h"

namespace host::display {

namespace {

// NaN is tested first because std::clamp would hand it back unchanged.
double clampAlpha(double alpha) { return std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0); }

// The width outlines are drawn with: the thinnest line is still a pixel wide.
double lineWidth(double thickness) { return std::max(thickness, 1.0); }

}  // namespace

Graphics::Graphics(std::function<void()> onChange) : mOnChange(std::move(onChange)) {}

void Graphics::changed() const {
  if (mOnChange) mOnChange();
}

void Graphics::beginFill(uint32_t color, double alpha) {
  // The mask drops bits above the colour: 0xFF336699 is stored as 0x336699.
  mFill = Paint{color & 0xFFFFFF, clampAlpha(alpha)};
}

void Graphics::endFill() { mFill.reset(); }

void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
  if (std::isnan(thickness))
    mLine.reset();
  else
    mLine = Line{std::clamp(thickness, 0.0, 255.0), Paint{color & 0xFFFFFF, clampAlpha(alpha)}};
}

void Graphics::drawRect(double x, double y, double width, double height) {
  // A negative size reaches the other way.
  if (width < 0) {
    // The left edge moves by the negative width: x 10 with width -4 becomes x 6 with width 4.
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  add({Figure::Kind::Rect, geom::Rectangle(x, y, width, height), mFill, mLine});
}

void Graphics::drawCircle(double x, double y, double radius) {
  add({Figure::Kind::Circle, geom::Rectangle(x - radius, y - radius, 2 * radius, 2 * radius), mFill,
       mLine});
}

// The size test is written as a negation so that NaN fails it too. The sum is finite only when its
// four terms are, so one test covers them.
void Graphics::add(Figure figure) {
  const geom::Rectangle& r = figure.rect;
  // Figures with no area, or of sizes that are not numbers, draw nothing.
  if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.x + r.y + r.width + r.height)) return;
  if (!figure.fill && !figure.line) return;
  mFigures.push_back(figure);
  changed();
}

void Graphics::clear() {
  mFill.reset();
  mLine.reset();
  // The styles are reset even without figures, but the owner hears only of figures that vanish.
  if (mFigures.empty()) return;
  mFigures.clear();
  changed();
}

geom::Rectangle Graphics::bounds() const {
  geom::Rectangle all;
  for (const Figure& f : mFigures) {
    geom::Rectangle r = f.rect;
    // The outline straddles the edge, so half its width lies outside: thickness 0 is drawn 1 wide
    // and adds 0.5 on each side.
    if (f.line) r.inflate(lineWidth(f.line->thickness) / 2, lineWidth(f.line->thickness) / 2);
    all = all.isEmpty() ? r : all.union_(r);
  }
  return all;
}

void Graphics::draw(NativeCanvas& canvas, const geom::Matrix& toCanvas, double alpha) const {
  for (const Figure& f : mFigures) {
    const geom::Rectangle& r = f.rect;
    if (f.kind == Figure::Kind::Rect) {
      if (f.fill) {
        // The right and bottom edges are left out, so rectangles that touch do not both claim the
        // shared edge.
        canvas.paint(r, toCanvas, f.fill->color, f.fill->alpha * alpha, [&](double x, double y) {
          return x >= r.left() && x < r.right() && y >= r.top() && y < r.bottom();
        });
      }
      if (f.line) {
        const double h = lineWidth(f.line->thickness) / 2;
        geom::Rectangle outer = r;
        outer.inflate(h, h);
        canvas.paint(outer, toCanvas, f.line->paint.color, f.line->paint.alpha * alpha,
                     [&](double x, double y) {
                       // For a side from 0 to 10 and thickness 2, h is 1: the outer box spans -1
                       // to 11 and the hole 1 to 9. A line as thick as the rectangle leaves no
                       // hole.
                       const bool inOuter = x >= outer.left() && x < outer.right() &&
                                            y >= outer.top() && y < outer.bottom();
                       const bool inInner = x >= r.left() + h && x < r.right() - h &&
                                            y >= r.top() + h && y < r.bottom() - h;
                       return inOuter && !inInner;
                     });
      }
    } else {
      const double cx = r.x + r.width / 2, cy = r.y + r.height / 2, radius = r.width / 2;
      if (f.fill) {
        canvas.paint(r, toCanvas, f.fill->color, f.fill->alpha * alpha, [&](double x, double y) {
          return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
        });
      }
      if (f.line) {
        const double h = lineWidth(f.line->thickness) / 2;
        geom::Rectangle outer = r;
        outer.inflate(h, h);
        canvas.paint(outer, toCanvas, f.line->paint.color, f.line->paint.alpha * alpha,
                     [&](double x, double y) {
                       const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                       // A ring around the edge: radius 5 and thickness 2 cover distances 4 to 6.
                       return std::fabs(d - radius) <= h;
                     });
      }
    }
  }
}

}  // namespace host::display
