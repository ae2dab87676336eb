// tour_sheet: the contact sheet of a screenshot tour, every picture on a few pages, each
// captioned with its stop and its picture's name, in the order given.
//
//   tour_sheet <tour folder> <stop>/<picture>.png ...
//
// Reads each picture from the tour folder and writes <tour folder>/contact-sheet-<n>.png,
// eighteen screens a page (six across, three down), printing each page's path. A picture that
// cannot be read is named on standard error and left out; none at all is a failure (status 1).
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assetgen/ContactSheet.h"
#include "assetgen/Image.h"

namespace {

constexpr int kColumns = 6, kRows = 3, kCellWidth = 216, kCellHeight = 384;

// The PNG file as a picture; false when it cannot be read.
bool readPng(const std::string& path, std::unique_ptr<assetgen::Image>& out) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  const bool ok = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    out = std::make_unique<assetgen::Image>(cairo_image_surface_get_width(png),
                                            cairo_image_surface_get_height(png));
    cairo_t* cr = out->cr();
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
  }
  cairo_surface_destroy(png);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tour_sheet <tour folder> <stop>/<picture>.png ...\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<std::unique_ptr<assetgen::Image>> pictures;
  std::vector<assetgen::SheetEntry> entries;
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    std::unique_ptr<assetgen::Image> picture;
    if (!readPng(folder + "/" + name, picture)) {
      std::fprintf(stderr, "tour_sheet: cannot read %s/%s\n", folder.c_str(), name.c_str());
      continue;
    }
    const size_t slash = name.rfind('/');
    std::string label =
        slash == std::string::npos ? name : name.substr(0, slash) + "\n" + name.substr(slash + 1);
    if (label.size() > 4 && label.compare(label.size() - 4, 4, ".png") == 0)
      label.resize(label.size() - 4);
    entries.push_back({label, picture.get()});
    pictures.push_back(std::move(picture));
  }
  if (entries.empty()) {
    std::fprintf(stderr, "tour_sheet: no picture to show\n");
    return 1;
  }
  const size_t perPage = kColumns * kRows;
  const size_t pages = (entries.size() + perPage - 1) / perPage;
  for (size_t page = 0; page < pages; ++page) {
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(page * perPage);
    const auto last = entries.begin() +
                      static_cast<std::ptrdiff_t>(std::min(entries.size(), (page + 1) * perPage));
    const std::string title =
        "The tour, page " + std::to_string(page + 1) + " of " + std::to_string(pages);
    const std::vector<uint8_t> png =
        assetgen::contactSheet(title, {first, last}, kCellWidth, kColumns, kCellHeight).png();
    const std::string path = folder + "/contact-sheet-" + std::to_string(page + 1) + ".png";
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file.flush()) {
      std::fprintf(stderr, "tour_sheet: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
