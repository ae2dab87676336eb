/*
 * Collects textures and movies and turns them into a zip archive of a JSON description and atlas
 * images. Nothing is checked when a texture or movie is added; the checks run at the start of
 * libraryJson, which archive calls before it packs its images. Texture rectangles in the JSON are
 * read back from the XML that packAtlas returns with each page. libraryJson and archive each pack
 * the atlas, so both must pass the same name, pictures and settings, or rectangles and images
 * would disagree.
 */
#include "assetgen/MovieLibrary.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "assetgen/Atlas.h"
#include "assetgen/ZipWriter.h"

namespace assetgen {

using Json = nlohmann::ordered_json;

namespace {

// The pixel rectangles of each texture in the atlas XML that packAtlas wrote.
struct Region {
  int x, y, w, h, frameX, frameY;
};

std::map<std::string, Region> regionsOf(const std::string& xml) {
  std::map<std::string, Region> out;
  auto attr = [](const std::string& tag, const std::string& key) -> std::string {
    // The leading space keeps a short key from matching the tail of a longer attribute name. For
    // x="12" the match is four characters long (space, x, equals sign, quote), so key.size() + 3
    // lands on the 1.
    auto p = tag.find(" " + key + "=\"");
    if (p == std::string::npos) return {};
    p += key.size() + 3;
    return tag.substr(p, tag.find('"', p) - p);
  };
  for (size_t p = xml.find("<SubTexture"); p != std::string::npos;
       p = xml.find("<SubTexture", p + 1)) {
    std::string tag = xml.substr(p, xml.find("/>", p) - p);
    auto num = [&](const char* key) {
      std::string v = attr(tag, key);
      // An absent attribute counts as 0; text that does not begin with a number makes std::stoi
      // throw.
      return v.empty() ? 0 : std::stoi(v);
    };
    out[attr(tag, "name")] = {num("x"),      num("y"),      num("width"),
                              num("height"), num("frameX"), num("frameY")};
  }
  return out;
}

}  // namespace

void MovieLibrary::fail(const std::string& movie, const std::string& cause) const {
  throw std::runtime_error("movie library '" + name_ + "', movie '" + movie + "': " + cause);
}

void MovieLibrary::texture(const std::string& symbol, Image picture, double originX,
                           double originY) {
  textures_.push_back({symbol, std::move(picture), originX, originY});
}

int MovieLibrary::lastFrame(const Movie& m) const {
  int last = 0;
  // Only the last keyframe of each layer is looked at, which is enough when the keyframes are in
  // order, as check demands. One at index 10 lasting 5 frames ends on frame 14; a movie without
  // keyframes gives 0.
  for (const auto& layer : m.layers)
    if (!layer.keyframes.empty())
      last = std::max(last, layer.keyframes.back().index + layer.keyframes.back().duration - 1);
  return last;
}

void MovieLibrary::check() const {
  if (version_ != "2") fail("", "version is \"" + version_ + "\", the reader takes \"2\" only");
  // The negated comparison refuses NaN as well.
  if (!(frameRate_ > 0)) fail("", "the frame rate must be above 0");
  // Textures and movies share one set of names because a keyframe's ref names either without
  // saying which. The set is complete before the first ref is looked up, so a movie may show one
  // that was added after it.
  std::set<std::string> symbols;
  for (const auto& t : textures_)
    if (!symbols.insert(t.symbol).second) fail(t.symbol, "texture drawn twice");
  for (const auto& m : movies_)
    if (!symbols.insert(m.id).second) fail(m.id, "a second symbol of this name");
  for (const auto& m : movies_) {
    if (m.layers.empty()) fail(m.id, "a movie needs a layer");
    for (const auto& layer : m.layers) {
      const std::string where = "layer '" + layer.name + "'";
      if (layer.flipbook) fail(m.id, where + " has a \"flipbook\" key");
      if (layer.keyframes.empty()) fail(m.id, where + " has no keyframe");
      // The keyframes must cover the layer from frame 0 on: after one at 0 lasting 5 frames, the
      // next must have index 5.
      int expected = 0;
      for (const auto& k : layer.keyframes) {
        if (k.index != expected)
          fail(m.id, where + ": keyframe at " + std::to_string(k.index) + " where " +
                         std::to_string(expected) + " was due (a gap or an overlap)");
        // A duration of 0 would leave the expected index where it was and let two keyframes start
        // on the same frame.
        if (k.duration < 1)
          fail(m.id, where + ": keyframe at " + std::to_string(k.index) + " lasts " +
                         std::to_string(k.duration) + " frames");
        if (!k.ref.empty() && !symbols.count(k.ref))
          fail(m.id, where + " shows '" + k.ref + "', which the library lacks");
        if (k.ref == m.id) fail(m.id, where + " shows the movie itself");
        expected = k.index + k.duration;
      }
    }
  }
}

std::string MovieLibrary::libraryJson() const {
  check();
  std::vector<NamedImage> pictures;
  for (const auto& t : textures_) pictures.push_back({t.symbol, t.picture});
  Json atlases = Json::array();
  if (!pictures.empty()) {
    // Movie atlases carry no frames: regions are kept whole so the origin stays exact.
    for (const AtlasPage& page : packAtlas(name_ + "_atlas", pictures, {2048, 2, false})) {
      auto regions = regionsOf(page.xml);
      Json list = Json::array();
      // Keeps the order in which textures were added. A texture packed on another page has no
      // region here and is skipped, so it is listed under the page that holds it.
      for (const auto& t : textures_) {
        auto it = regions.find(t.symbol);
        if (it == regions.end()) continue;
        const Region& r = it->second;
        list.push_back({{"symbol", t.symbol},
                        {"rect", {r.x, r.y, r.w, r.h}},
                        {"origin", {t.originX, t.originY}}});
      }
      atlases.push_back({{"file", page.imageFile}, {"textures", std::move(list)}});
    }
  }
  Json movies = Json::array();
  for (const auto& m : movies_) {
    Json layers = Json::array();
    for (const auto& layer : m.layers) {
      Json keys = Json::array();
      for (const auto& k : layer.keyframes) {
        Json o = {{"index", k.index}, {"duration", k.duration}};
        if (!k.ref.empty()) o["ref"] = k.ref;
        o["loc"] = {k.x, k.y};
        // Pairs at their default are left out, and one differing axis brings both: a scale of 2 by
        // 1 is written as [2, 1].
        if (k.scaleX != 1 || k.scaleY != 1) o["scale"] = {k.scaleX, k.scaleY};
        if (k.skewX != 0 || k.skewY != 0) o["skew"] = {k.skewX, k.skewY};
        if (k.pivotX != 0 || k.pivotY != 0) o["pivot"] = {k.pivotX, k.pivotY};
        o["alpha"] = k.alpha;
        if (!k.visible) o["visible"] = false;
        if (!k.tweened) o["tweened"] = false;
        if (k.ease != 0) o["ease"] = k.ease;
        if (!k.label.empty()) o["label"] = k.label;
        keys.push_back(std::move(o));
      }
      layers.push_back({{"name", layer.name}, {"keyframes", std::move(keys)}});
    }
    movies.push_back({{"id", m.id}, {"layers", std::move(layers)}});
  }
  // The "md5" value is the library's name, the same text that archive stores in its "md5" entry.
  Json lib = {{"frameRate", frameRate_},
              {"md5", name_},
              {"textureFormat", "png"},
              {"isNamespaced", false},
              {"movies", std::move(movies)},
              {"textureGroups", Json::array({{{"scaleFactor", 1}, {"atlases", atlases}}})}};
  return lib.dump();
}

std::vector<uint8_t> MovieLibrary::archive() const {
  ZipWriter zip;
  zip.add("library.json", libraryJson());
  zip.add("version", version_);
  zip.add("md5", name_);
  std::vector<NamedImage> pictures;
  for (const auto& t : textures_) pictures.push_back({t.symbol, t.picture});
  if (!pictures.empty())
    for (const AtlasPage& page : packAtlas(name_ + "_atlas", pictures, {2048, 2, false}))
      zip.add(page.imageFile, page.image.png());
  return zip.bytes();
}

}  // namespace assetgen
