/*
 * Collects named pictures together with the demands placed on them, and checks those demands later
 * in one pass. The adding methods only append to shared lists, so a clash of names or a wrong size
 * comes to light when validation runs. Validation builds one index by name and uses it for the
 * duplicate, animation and size checks in turn.
 */
#include "assetgen/TextureStore.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace assetgen {

void TextureStore::add(std::string name, Image image, int width, int height) {
  // A width or height of 0 leaves that side free. The name is copied here because the next line
  // moves it away.
  if (width > 0 || height > 0) sizes_.push_back({name, width, height});
  images_.push_back({std::move(name), std::move(image)});
}

void TextureStore::addFrames(const std::string& prefix, std::vector<Image> frames, int digits,
                             int width, int height) {
  FrameSet set{prefix, {}};
  int index = 1;
  for (Image& frame : frames) {
    std::string number = std::to_string(index++);
    // Pads but never cuts: with 2 digits, frame 3 becomes "03" and frame 100 stays "100".
    if (static_cast<int>(number.size()) < digits)
      number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
    std::string name = prefix + number;
    set.names.push_back(name);
    if (width > 0 || height > 0) sizes_.push_back({name, width, height});
    images_.push_back({std::move(name), std::move(frame)});
  }
  frameSets_.push_back(std::move(set));
}

void TextureStore::validate() const {
  auto fail = [&](const std::string& what) { throw std::runtime_error(label_ + ": " + what); };
  // Every name in a frame set or size rule was also put into images_, so the at() calls below find
  // their entry.
  std::map<std::string, const Image*> byName;
  for (const NamedImage& img : images_)
    if (!byName.emplace(img.name, &img.image).second)
      fail("texture '" + img.name + "' is drawn twice");

  for (const FrameSet& set : frameSets_) {
    if (set.names.empty()) fail("animation '" + set.prefix + "' has no frame");
    const Image* first = byName.at(set.names.front());
    for (const std::string& n : set.names) {
      const Image* f = byName.at(n);
      if (f->width() != first->width() || f->height() != first->height())
        fail("frame '" + n + "' differs in size from '" + set.names.front() + "'");
    }
    // The map is sorted, so names sharing a prefix sit side by side and the walk can end at the
    // first mismatch. With prefix "run" and frames "run01" and "run02", a texture "runner01" is
    // reached too and fails.
    for (auto it = byName.lower_bound(set.prefix);
         it != byName.end() && it->first.compare(0, set.prefix.size(), set.prefix) == 0; ++it) {
      if (std::find(set.names.begin(), set.names.end(), it->first) == set.names.end())
        fail("prefix '" + set.prefix + "' also selects texture '" + it->first + "'");
    }
  }
  for (const SizeRule& rule : sizes_) {
    const Image* img = byName.at(rule.name);
    if ((rule.width > 0 && img->width() != rule.width) ||
        (rule.height > 0 && img->height() != rule.height))
      fail("texture '" + rule.name + "' is " + std::to_string(img->width()) + " x " +
           std::to_string(img->height()) + ", the game places it as " +
           (rule.width > 0 ? std::to_string(rule.width) : "any") + " x " +
           (rule.height > 0 ? std::to_string(rule.height) : "any"));
  }
}

}  // namespace assetgen
