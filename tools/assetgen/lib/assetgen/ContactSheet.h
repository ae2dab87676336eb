#pragma once

#include <string>
#include <vector>

#include "assetgen/Image.h"

namespace assetgen {

// One cell of a contact sheet: a picture (shown whole, scaled down to fit the cell when it
// is larger) and its label.
struct SheetEntry {
  std::string label;
  const Image* image;
};

// Lays the entries out in a grid under a title, each labelled, on a checkered ground so
// transparency shows. Cells are `cell` wide and `cellHeight` high (square when 0); a label may
// hold several lines, parted by '\n'.
Image contactSheet(const std::string& title, const std::vector<SheetEntry>& entries, int cell = 150,
                   int columns = 12, int cellHeight = 0);

}  // namespace assetgen
