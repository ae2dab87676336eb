#pragma once

#include <string>
#include <vector>

#include "assetgen/Atlas.h"

namespace assetgen {

// The textures of one folder the game loads into one asset manager. The game reads them
// by exact name and reads animations as every name that begins with a prefix, in sorted
// order; `validate` makes sure each such prefix selects its own frames and nothing else,
// and that every picture has the size the game places it by.
class TextureStore {
 public:
  explicit TextureStore(std::string label) : label_(std::move(label)) {}

  // A texture read by its exact name. `width`/`height` > 0 pin the size.
  void add(std::string name, Image image, int width = 0, int height = 0);
  // An animation: frame i (from 1) is named prefix + i written with `digits` digits.
  // All frames must share one size; `width`/`height` > 0 pin it.
  void addFrames(const std::string& prefix, std::vector<Image> frames, int digits = 2,
                 int width = 0, int height = 0);

  // Throws with the store's label and the offending name when two textures share a name,
  // a prefix selects a texture that is not one of its frames, an animation has no frame,
  // or a size differs from the one pinned.
  void validate() const;

  const std::string& label() const { return label_; }
  const std::vector<NamedImage>& images() const { return images_; }
  struct FrameSet {
    std::string prefix;
    std::vector<std::string> names;
  };
  const std::vector<FrameSet>& frameSets() const { return frameSets_; }

 private:
  struct SizeRule {
    std::string name;
    int width, height;
  };
  std::string label_;
  std::vector<NamedImage> images_;
  std::vector<FrameSet> frameSets_;
  std::vector<SizeRule> sizes_;
};

}  // namespace assetgen
