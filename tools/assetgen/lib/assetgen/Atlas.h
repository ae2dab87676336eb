#pragma once

#include <string>
#include <vector>

#include "assetgen/Image.h"

namespace assetgen {

// A picture with the name it is looked up by.
struct NamedImage {
  std::string name;
  Image image;
};

// One atlas texture and its description: `imageFile` is the PNG's file name, `xml` the
// atlas document whose imagePath names it.
struct AtlasPage {
  std::string imageFile;
  Image image;
  std::string xml;
};

struct AtlasOptions {
  int maxSize = 2048;  // largest page side; pages are cropped to what they use
  int padding = 2;     // transparent pixels between regions
  bool trim = true;    // cut transparent borders, keeping the full size as the frame
};

// Packs the pictures into as few pages as fit (`baseName` + page number + ".png"), in name
// order, so the same input gives the same pages. A picture larger than a page, or two
// pictures of one name, is refused with an exception naming it.
std::vector<AtlasPage> packAtlas(const std::string& baseName, const std::vector<NamedImage>& images,
                                 const AtlasOptions& options = {});

// Escapes the five XML special characters of an attribute value.
std::string xmlEscape(const std::string& text);

}  // namespace assetgen
