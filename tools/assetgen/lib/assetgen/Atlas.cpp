/*
 * Packs named pictures into atlas pages and writes the XML that tells where each one landed. Every
 * picture is first reduced to the rectangle to be stored, then pages are filled in rounds: one
 * round offers all remaining pictures to the rectangle packer, draws and describes those that were
 * placed, and hands the others to the next round. A region's XML and its pixels come from the same
 * packed rectangle, so they agree.
 */
#include "assetgen/Atlas.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

#include "assetgen/Paint.h"

namespace assetgen {

// Looks at each input character once and appends to a separate string, so the ampersand of an
// inserted entity is not escaped again.
std::string xmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// Points into the caller's vector, which must stay unchanged while packing runs.
struct Item {
  const NamedImage* source;
  PixelRect trim;  // the part of the source that is stored
};

}  // namespace

std::vector<AtlasPage> packAtlas(const std::string& baseName, const std::vector<NamedImage>& images,
                                 const AtlasOptions& options) {
  const int pad = options.padding;
  std::vector<Item> items;
  std::set<std::string> seen;
  for (const NamedImage& img : images) {
    if (!seen.insert(img.name).second)
      throw std::runtime_error("texture '" + img.name + "' is drawn twice");
    PixelRect r = options.trim ? img.image.opaqueBounds()
                               : PixelRect{0, 0, img.image.width(), img.image.height()};
    // The limit applies to the stored part plus padding. With a 2048 page and padding 2 the
    // longest side that passes is 2046, and a 3000 pixel wide picture passes if only 500 of its
    // columns are kept.
    if (r.width + pad > options.maxSize || r.height + pad > options.maxSize)
      throw std::runtime_error("texture '" + img.name + "' is larger than an atlas page");
    items.push_back({&img, r});
  }
  // Names are unique by now, so this order does not depend on the order of the input.
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.source->name < b.source->name; });

  std::vector<AtlasPage> pages;
  std::vector<Item> left = std::move(items);
  while (!left.empty()) {
    std::vector<stbrp_node> nodes(options.maxSize);
    stbrp_context ctx;
    stbrp_init_target(&ctx, options.maxSize, options.maxSize, nodes.data(),
                      static_cast<int>(nodes.size()));
    std::vector<stbrp_rect> rects(left.size());
    for (size_t i = 0; i < left.size(); ++i) {
      rects[i].id = static_cast<int>(i);
      rects[i].w = left[i].trim.width + pad;
      rects[i].h = left[i].trim.height + pad;
    }
    stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
    std::sort(rects.begin(), rects.end(),
              [](const stbrp_rect& a, const stbrp_rect& b) { return a.id < b.id; });

    // The extents include the padding: a single 60 x 40 region with padding 2 makes a 62 x 42
    // page. They start at 1 because Image refuses a zero side.
    int usedW = 1, usedH = 1;
    for (const stbrp_rect& r : rects) {
      if (!r.was_packed) continue;
      usedW = std::max(usedW, r.x + r.w);
      usedH = std::max(usedH, r.y + r.h);
    }
    AtlasPage page{baseName + std::to_string(pages.size()) + ".png", Image(usedW, usedH), {}};
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" +
                      xmlEscape(page.imageFile) + "\">\n";
    std::vector<Item> rest;
    for (const stbrp_rect& r : rects) {
      const Item& item = left[r.id];
      if (!r.was_packed) {
        rest.push_back(item);
        continue;
      }
      const Image& src = item.source->image;
      cairo_t* c = page.image.cr();
      {
        const SavedState saved(c);
        // The shift puts the trimmed corner of the source at (r.x, r.y). The clip keeps the rest
        // of the source off neighbouring regions.
        cairo_rectangle(c, r.x, r.y, item.trim.width, item.trim.height);
        cairo_clip(c);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c, src.surface(), r.x - item.trim.x, r.y - item.trim.y);
        cairo_paint(c);
      }
      xml += "  <SubTexture name=\"" + xmlEscape(item.source->name) + "\" x=\"" +
             std::to_string(r.x) + "\" y=\"" + std::to_string(r.y) + "\" width=\"" +
             std::to_string(item.trim.width) + "\" height=\"" + std::to_string(item.trim.height) +
             "\"";
      // The frame offsets are negative: a 100 x 80 picture stored from (10, 5) gets frameX -10,
      // frameY -5, frameWidth 100 and frameHeight 80.
      const bool trimmed = item.trim.x != 0 || item.trim.y != 0 || item.trim.width != src.width() ||
                           item.trim.height != src.height();
      if (trimmed)
        xml += " frameX=\"" + std::to_string(-item.trim.x) + "\" frameY=\"" +
               std::to_string(-item.trim.y) + "\" frameWidth=\"" + std::to_string(src.width()) +
               "\" frameHeight=\"" + std::to_string(src.height()) + "\"";
      xml += "/>\n";
    }
    // A round that places nothing would repeat with the same input forever.
    if (rest.size() == left.size())
      throw std::runtime_error("texture '" + left.front().source->name + "' does not fit a page");
    xml += "</TextureAtlas>\n";
    page.xml = std::move(xml);
    pages.push_back(std::move(page));
    left = std::move(rest);
  }
  return pages;
}

}  // namespace assetgen
