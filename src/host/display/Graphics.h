// Vector drawing of a native Shape or Sprite: rectangles and circles, filled
// and outlined. Each figure takes the fill and line style in force when it is
// drawn; figures are painted in drawing order, fill beneath outline.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "host/geom/Matrix.h"
#include "host/geom/Rectangle.h"

namespace host::display {

class NativeCanvas;

class Graphics {
 public:
  // `onChange` is told of every change (the owner redraws).
  explicit Graphics(std::function<void()> onChange = {});

  // Figures drawn from now on are filled with the colour (0xRRGGBB) at the alpha (0 to 1).
  void beginFill(uint32_t color, double alpha = 1.0);
  // Figures drawn from now on are not filled.
  void endFill();
  // Figures drawn from now on are outlined; a NaN thickness turns outlines off, 0 is the
  // thinnest line.
  void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t color = 0,
                 double alpha = 1.0);
  void drawRect(double x, double y, double width, double height);
  void drawCircle(double x, double y, double radius);
  // Removes every figure and the fill and line styles.
  void clear();

  // internal:
  // The figures' extent, outlines included; empty without figures.
  geom::Rectangle bounds() const;
  void draw(NativeCanvas& canvas, const geom::Matrix& toCanvas, double alpha) const;
  bool empty() const { return mFigures.empty(); }

 private:
  struct Paint {
    uint32_t color;
    double alpha;
  };
  struct Line {
    double thickness;
    Paint paint;
  };
  struct Figure {
    enum class Kind : uint8_t { Rect, Circle } kind;
    geom::Rectangle rect;  // the circle's square for circles
    std::optional<Paint> fill;
    std::optional<Line> line;
  };

  void add(Figure figure);
  void changed() const;

  std::function<void()> mOnChange;
  std::optional<Paint> mFill;
  std::optional<Line> mLine;
  std::vector<Figure> mFigures;
};

}  // namespace host::display
