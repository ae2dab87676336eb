#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assetgen/Image.h"

namespace assetgen {

// One keyframe of a movie layer: from `index`, for `duration` frames, `ref` (a texture or
// another movie; empty for an empty keyframe) placed by its pivot at `loc`, tweened
// towards the next keyframe unless `tweened` is false. Skew is in radians.
struct Keyframe {
  int index = 0, duration = 1;
  std::string ref;
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  double skewX = 0, skewY = 0;
  double pivotX = 0, pivotY = 0;
  double alpha = 1;
  bool visible = true, tweened = true;
  double ease = 0;  // -1 (ease out) ... 1 (ease in)
  std::string label;
};

struct MovieLayer {
  std::string name;
  std::vector<Keyframe> keyframes;
  // Written as the "flipbook" key when set; the reader takes any presence of the key as a
  // flipbook, so the writer refuses it (the game's movies are all tweened).
  bool flipbook = false;
};

struct Movie {
  std::string id;
  std::vector<MovieLayer> layers;
};

// A timeline-movie library archive: "library.json", "version", "md5" and one atlas
// ("<name>_atlas0.png", scale 1) of the textures the movies show. `archive` checks the
// library and throws a message naming the library, the movie and the cause.
class MovieLibrary {
 public:
  MovieLibrary(std::string name, double frameRate)
      : name_(std::move(name)), frameRate_(frameRate) {}

  // A texture symbol with its registration point in pixels.
  void texture(const std::string& symbol, Image picture, double originX, double originY);
  void movie(Movie m) { movies_.push_back(std::move(m)); }
  // The content of the "version" entry; the reader takes "2" only.
  void setVersion(std::string v) { version_ = std::move(v); }

  const std::string& name() const { return name_; }
  const std::vector<Movie>& movies() const { return movies_; }
  // The last frame of a movie (the largest index + duration - 1 of its layers).
  int lastFrame(const Movie& m) const;

  std::string libraryJson() const;
  std::vector<uint8_t> archive() const;

 private:
  [[noreturn]] void fail(const std::string& movie, const std::string& cause) const;
  void check() const;

  std::string name_;
  double frameRate_;
  std::string version_ = "2";
  struct Texture {
    std::string symbol;
    Image picture;
    double originX, originY;
  };
  std::vector<Texture> textures_;
  std::vector<Movie> movies_;
};

}  // namespace assetgen
