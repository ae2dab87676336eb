// Libraries for movie tests, built from "library.json" text: each movie of
// the document gets a movie creator (labels filled), each name in `boxes` an
// image-like symbol drawn as a coloured quad of 10 × 10 points, so no atlas is
// needed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/JSON.h"
#include "reel/display/LibraryImpl.h"
#include "reel/display/Movie.h"
#include "reel/display/MovieCreator.h"
#include "reel/mold/LibraryMold.h"

namespace reeltest {

class BoxCreator : public reel::display::SymbolCreator {
 public:
  BoxCreator(std::string name, uint32_t color) : mName(std::move(name)), mColor(color) {}
  host::Ref<engine::display::DisplayObject> create(reel::display::Library&) override {
    auto quad = host::make<engine::display::Quad>(10, 10, mColor);
    quad->setName(mName);
    return quad;
  }

 private:
  std::string mName;
  uint32_t mColor;
};

// `movies` is the JSON array of movie objects.
inline host::Ref<reel::display::LibraryImpl> libraryOf(
    std::string_view movies, const std::map<std::string, uint32_t>& boxes = {{"box", 0xFF0000}},
    double frameRate = 30) {
  reel::display::LibraryImpl::Creators creators;
  for (const auto& [name, color] : boxes) creators[name] = host::make<BoxCreator>(name, color);
  auto doc = host::JSON::parse(std::string(R"({"frameRate": 30, "md5": "", "textureGroups": [],
      "movies": )") + std::string(movies) +
                               "}");
  auto mold = reel::mold::LibraryMold::fromJSON(doc);
  for (const auto& movie : mold->movies) {
    movie->fillLabels();
    creators[*movie->id] = host::make<reel::display::MovieCreator>(movie, frameRate);
  }
  return host::make<reel::display::LibraryImpl>(std::vector<host::Ref<engine::textures::Texture>>{},
                                                std::move(creators), false);
}

// A movie of one layer showing "box" for `frames` frames, with the labels
// given as (frame, label) on keyframes of a second, empty layer.
inline std::string simpleMovie(const std::string& id, int frames,
                               const std::vector<std::pair<int, std::string>>& labels = {}) {
  std::string kfs;
  int at = 0;
  for (const auto& [frame, label] : labels) {
    if (frame > at)
      kfs += R"({"index": )" + std::to_string(at) + R"(, "duration": )" +
             std::to_string(frame - at) + "},";
    kfs +=
        R"({"index": )" + std::to_string(frame) + R"(, "duration": 1, "label": ")" + label + "\"},";
    at = frame + 1;
  }
  if (at < frames)
    kfs += R"({"index": )" + std::to_string(at) + R"(, "duration": )" +
           std::to_string(frames - at) + "},";
  if (!kfs.empty()) kfs.pop_back();
  return R"({"id": ")" + id +
         R"(", "layers": [{"name": "art", "keyframes": [{"index": 0, "duration": )" +
         std::to_string(frames) + R"(, "ref": "box"}]}, {"name": "labels", "keyframes": [)" + kfs +
         "]}]}";
}

}  // namespace reeltest
