#include "assetgen/ContactSheet.h"

#include <algorithm>

#include "assetgen/Paint.h"

namespace assetgen {

Image contactSheet(const std::string& title, const std::vector<SheetEntry>& entries, int cell,
                   int columns) {
  const int label = 18, header = 48;
  const int rows = std::max<int>(1, (static_cast<int>(entries.size()) + columns - 1) / columns);
  Image sheet(columns * cell, header + rows * (cell + label));
  cairo_t* cr = sheet.cr();
  setColor(cr, hex(0x2b2838));
  cairo_paint(cr);
  text(cr, title, 26, sheet.width() / 2.0, 34, hex(0xffffff), hex(0), 0, false);
  for (size_t i = 0; i < entries.size(); ++i) {
    const int cx = static_cast<int>(i % columns) * cell;
    const int cy = header + static_cast<int>(i / columns) * (cell + label);
    for (int y = 0; y < cell; y += 10)
      for (int x = 0; x < cell; x += 10) {
        setColor(cr, ((x + y) / 10) % 2 ? hex(0x9a98a8) : hex(0xc4c2cf));
        cairo_rectangle(cr, cx + x, cy + y, 10, 10);
        cairo_fill(cr);
      }
    const Image& img = *entries[i].image;
    const double fit = std::min(1.0, (cell - 6.0) / std::max(img.width(), img.height()));
    cairo_save(cr);
    cairo_translate(cr, cx + (cell - img.width() * fit) / 2, cy + (cell - img.height() * fit) / 2);
    cairo_scale(cr, fit, fit);
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    std::string name = entries[i].label;
    if (name.size() > 22) name = name.substr(0, 21) + "~";
    text(cr, name, 12, cx + cell / 2.0, cy + cell + 14, hex(0xf0f0f0), hex(0), 0, false);
  }
  return sheet;
}

}  // namespace assetgen
