/*
 * Draws a labelled grid of pictures onto one new Image. All measures are settled first, because
 * the sheet's size depends on the label with the most lines; then each cell gets its checkered
 * ground, its picture and its label lines, in that order. The entries' pictures are only read and
 * must live until the call returns.
 */
#include "assetgen/ContactSheet.h"

#include <algorithm>

#include "assetgen/Paint.h"

namespace assetgen {

Image contactSheet(const std::string& title, const std::vector<SheetEntry>& entries, int cell,
                   int columns, int cellHeight) {
  const int high = cellHeight > 0 ? cellHeight : cell, lineHeight = 18, header = 48;
  int lines = 1;
  for (const auto& entry : entries)
    lines = std::max<int>(
        lines, 1 + static_cast<int>(std::count(entry.label.begin(), entry.label.end(), '\n')));
  const int label = lines * lineHeight;
  // As many characters as the cell's width takes at the label's size.
  const size_t longest = static_cast<size_t>(cell) * 22 / 150;
  // Rounds up, so 25 entries in 12 columns take 3 rows, and no entries still take one. Image
  // refuses sides above 8192: square 150 pixel cells with one label line allow 48 rows.
  const int rows = std::max<int>(1, (static_cast<int>(entries.size()) + columns - 1) / columns);
  Image sheet(columns * cell, header + rows * (high + label));
  cairo_t* cr = sheet.cr();
  setColor(cr, hex(0x2b2838));
  cairo_paint(cr);
  text(cr, title, 26, sheet.width() / 2.0, 34, hex(0xffffff), hex(0), 0, false);
  for (size_t i = 0; i < entries.size(); ++i) {
    const int cx = static_cast<int>(i % columns) * cell;
    const int cy = header + static_cast<int>(i / columns) * (high + label);
    for (int y = 0; y < high; y += 10)
      for (int x = 0; x < cell; x += 10) {
        setColor(cr, ((x + y) / 10) % 2 ? hex(0x9a98a8) : hex(0xc4c2cf));
        cairo_rectangle(cr, cx + x, cy + y, std::min(10, cell - x), std::min(10, high - y));
        cairo_fill(cr);
      }
    const Image& img = *entries[i].image;
    // Never enlarges, and leaves at least 3 pixels on each side: a 300 x 150 picture in a 150
    // pixel square cell is scaled by 0.48 to 144 x 72.
    const double fit = std::min({1.0, (cell - 6.0) / img.width(), (high - 6.0) / img.height()});
    {
      const SavedState saved(cr);
      cairo_translate(cr, cx + (cell - img.width() * fit) / 2,
                      cy + (high - img.height() * fit) / 2);
      cairo_scale(cr, fit, fit);
      cairo_set_source_surface(cr, img.surface(), 0, 0);
      cairo_paint(cr);
    }
    const std::string& all = entries[i].label;
    int line = 0;
    // Using <= lets an empty label or a trailing line break give one empty last line, which
    // matches the line count above.
    for (size_t start = 0; start <= all.size(); ++line) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      std::string name = all.substr(start, end - start);
      if (name.size() > longest) name = name.substr(0, longest - 1) + "~";
      text(cr, name, 12, cx + cell / 2.0, cy + high + 14 + line * lineHeight, hex(0xf0f0f0), hex(0),
           0, false);
      start = end + 1;
    }
  }
  return sheet;
}

}  // namespace assetgen
