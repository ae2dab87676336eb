/*
 * Gathers the symbols of a package, checks that they fit together and writes them out as one JSON
 * document plus pictures. Each symbol is registered once through add, which notes its kind and a
 * first record; the children of sprites and buttons, the frames of clips and the pictures are kept
 * apart under the same name. Symbols may be added in any order, since references between them are
 * resolved only in check. files calls document, which runs check before it builds anything.
 */
#include "assetgen/PackageBuilder.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>

#include "assetgen/Paint.h"

namespace assetgen {

using Json = nlohmann::ordered_json;

void PackageBuilder::fail(const std::string& symbol, const std::string& cause) const {
  throw std::runtime_error("package '" + name_ + "', symbol '" + symbol + "': " + cause);
}

// All kinds share one set of names, so an image and a sprite cannot both be called "a". The tests
// come before the tables are touched, so a refused symbol leaves no trace in them.
void PackageBuilder::add(const std::string& kind, const std::string& name, Json record) {
  if (name.empty()) fail(name, "a symbol needs a name");
  if (auto it = kinds_.find(name); it != kinds_.end())
    fail(name, "already a symbol of kind '" + it->second + "'");
  kinds_[name] = kind;
  tables_[kind][name] = std::move(record);
}

void PackageBuilder::image(const std::string& name, Image picture, double pivotX, double pivotY) {
  add("img", name, Json::array({pivotX, pivotY}));
  pictures_.push_back({name, std::move(picture)});
}

void PackageBuilder::slice9(const std::string& name, Image picture, double x, double y, double w,
                            double h) {
  // The cell may touch the picture's edges: in a picture 30 wide, x 10 with w 20 passes and w 21
  // is refused.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > picture.width() || y + h > picture.height())
    fail(name, "the centre cell lies outside the picture");
  add("s9", name, Json::array({x, y, w, h}));
  pictures_.push_back({name, std::move(picture)});
}

void PackageBuilder::sprite(const std::string& name, std::vector<Placement> children) {
  // The null record only reserves the name and kind; document replaces it with the list of
  // children kept here.
  add("spr", name, nullptr);
  lists_[name] = std::move(children);
}

void PackageBuilder::button(const std::string& name, std::vector<Placement> skin) {
  add("btn", name, nullptr);
  lists_[name] = std::move(skin);
}

void PackageBuilder::clip(const std::string& name, ClipData data, const std::string& kind) {
  if (kind != "mc" && kind != "bdc") fail(name, "a clip is of kind 'mc' or 'bdc'");
  add(kind, name, nullptr);
  clips_[name] = std::move(data);
}

void PackageBuilder::text(const std::string& name) { add("text", name, Json::array()); }

bool PackageBuilder::has(const std::string& symbol) const { return kinds_.count(symbol) != 0; }

std::string PackageBuilder::kindOf(const std::string& symbol) const {
  auto it = kinds_.find(symbol);
  return it == kinds_.end() ? std::string() : it->second;
}

// The pointer leads into the builder's own pictures, so do not rely on it after image or slice9
// has added another. Null means that the symbol has no picture.
const Image* PackageBuilder::picture(const std::string& symbol) const {
  for (const auto& p : pictures_)
    if (p.name == symbol) return &p.image;
  return nullptr;
}

void PackageBuilder::checkPlacement(const std::string& owner, const Placement& p,
                                    bool onFrame) const {
  static const std::set<std::string> known(std::begin(kSymbolKinds), std::end(kSymbolKinds));
  if (!known.count(p.kind)) fail(owner, "child '" + p.name + "' has the unknown kind " + p.kind);
  // A text child carries its own string, so its characters are checked and its symbol is not
  // looked up. For other kinds the symbol must be registered under exactly the kind the placement
  // states.
  if (p.kind == "text") {
    if (std::string missing = missingGlyph(p.text); !missing.empty())
      fail(owner, "text '" + p.name + "' has the character '" + missing +
                      "' that the embedded font lacks");
  } else if (kindOf(p.symbol) != p.kind) {
    fail(owner, "child '" + p.name + "' shows '" + p.symbol + "' as " + p.kind +
                    (has(p.symbol) ? ", but it is of kind " + kindOf(p.symbol)
                                   : ", which the package lacks"));
  }
  if ((p.kind == "s9" || p.kind == "shapeImg" || p.kind == "text") &&
      (p.width <= 0 || p.height <= 0))
    fail(owner, "child '" + p.name + "' needs a width and a height");
  if (p.alpha < 0 || p.alpha > 1) fail(owner, "child '" + p.name + "' has an alpha outside 0-1");
  // Records on clip frames have no slot for a filter (see placementJson), so one given here would
  // be lost silently.
  if (onFrame && !p.filter.is_null()) fail(owner, "clip frames carry no filter");
}

void PackageBuilder::check() const {
  for (const auto& [symbol, kind] : kinds_) {
    // The frame driver plays and stops every pooled object whose name begins with "mc" as
    // a clip.
    if (symbol.rfind("mc", 0) == 0 && kind != "mc" && kind != "bdc")
      fail(symbol, "a name beginning with \"mc\" must be a clip, not of kind " + kind);
  }
  for (const auto& [owner, children] : lists_)
    for (const auto& p : children) checkPlacement(owner, p, false);
  for (const auto& [owner, clip] : clips_) {
    if (clip.frames.empty()) fail(owner, "a clip needs at least one frame");
    // Labels count from 0 and include their last frame: with 10 frames, 0-9 is allowed and 0-10 is
    // not.
    const int frames = static_cast<int>(clip.frames.size());
    for (const auto& l : clip.labels)
      if (l.first < 0 || l.last < l.first || l.last >= frames)
        fail(owner, "label '" + l.name + "' (" + std::to_string(l.first) + "-" +
                        std::to_string(l.last) + ") lies outside its " + std::to_string(frames) +
                        " frames");
    for (const auto& [frame, type] : clip.frameEvents)
      if (frame < 0 || frame >= frames || type.empty())
        fail(owner, "frame event on frame " + std::to_string(frame) + " lies outside the frames");
    for (const auto& frame : clip.frames) {
      // One pooled object shows once a frame: a second placement would move it away.
      std::set<std::pair<std::string, int>> shown;
      for (const auto& p : frame) {
        checkPlacement(owner, p, true);
        // The same symbol may appear several times in a frame as long as each placement uses
        // another instance.
        if (!shown.insert({p.symbol, p.instance}).second)
          fail(owner, "'" + p.name + "' shows pool object " + std::to_string(p.instance) + " of '" +
                          p.symbol + "' a second time in one frame");
        // Without given counts, document derives them from the instances used. Once one count is
        // given, every symbol shown needs its own: a missing entry counts as 0 and refuses any
        // instance, while a count of 3 allows 0 to 2.
        if (clip.objCount.empty()) continue;
        auto it = clip.objCount.find(p.symbol);
        int count = it == clip.objCount.end() ? 0 : it->second;
        if (p.instance < 0 || p.instance >= count)
          fail(owner, "'" + p.symbol + "' uses pool index " + std::to_string(p.instance) +
                          ", not below its objCount " + std::to_string(count));
      }
    }
  }
  for (const auto& [kind, table] : tables_)
    if (kind == "img" || kind == "s9")
      for (const auto& item : table.items())
        if (!picture(item.key())) fail(item.key(), "no picture was drawn for it");
}

// Builds a record whose fields are known by position alone, so their order and number must stay as
// they are for each kind. Ten common fields come first, then the instance on clip frames, the
// fields of the kind, the filter outside frames, and the blend. An "s9" has 14 fields either way:
// a frame adds the instance and drops the filter.
Json PackageBuilder::placementJson(const Placement& p, bool onFrame) const {
  Json r = Json::array(
      {p.symbol, p.kind, p.x, p.y, p.scaleX, p.scaleY, p.skewX, p.skewY, p.alpha, p.name});
  if (onFrame) r.push_back(p.instance);
  const Json filter = onFrame ? Json() : p.filter;
  if (p.kind == "s9" || p.kind == "shapeImg") {
    r.push_back(p.width);
    r.push_back(p.height);
    // Pushed even when null, because leaving it out would shift the blend into its place.
    if (!onFrame) r.push_back(filter);
  } else if (p.kind == "text") {
    for (Json v : {Json(p.width), Json(p.height), Json(p.font), Json(p.color), Json(p.size),
                   Json(p.align), Json(p.italic), Json(p.bold), Json(p.text)})
      r.push_back(std::move(v));
    if (!onFrame) r.push_back(filter);
  } else if (p.kind == "comp") {
    if (!onFrame) {
      r.push_back(nullptr);
      r.push_back(filter);
    }
  } else if (p.kind != "particle") {
    if (!onFrame) r.push_back(filter);
  }
  // A particle outside a clip frame ends after the ten common fields; on a frame it gets the
  // instance and the blend.
  if (p.kind != "particle" || onFrame) r.push_back(p.blend);
  return r;
}

Json PackageBuilder::document() const {
  check();
  Json doc = emptySymbolData();
  // Copies the first records, including the null ones of sprites, buttons and clips, which the two
  // loops below overwrite.
  for (const auto& [kind, table] : tables_)
    for (const auto& item : table.items()) doc[kind][item.key()] = item.value();
  for (const auto& [owner, children] : lists_) {
    Json list = Json::array();
    for (const auto& p : children) list.push_back(placementJson(p, false));
    doc[kindOf(owner)][owner] = std::move(list);
  }
  for (const auto& [owner, clip] : clips_) {
    Json frames = Json::array();
    // For each symbol, its kind and the highest instance used plus one: instances 0 and 2 give a
    // count of 3, as the pool must reach index 2.
    std::map<std::string, std::pair<std::string, int>> counted;
    for (const auto& frame : clip.frames) {
      Json records = Json::array();
      for (const auto& p : frame) {
        records.push_back(placementJson(p, true));
        auto& c = counted[p.symbol];
        c.first = p.kind;
        c.second = std::max(c.second, p.instance + 1);
      }
      frames.push_back(std::move(records));
    }
    Json labels = Json::array();
    for (const auto& l : clip.labels) labels.push_back(Json::array({l.name, l.first, l.last}));
    Json events = Json::object();
    // JSON object keys are strings, so the frame number is written as text.
    for (const auto& [frame, type] : clip.frameEvents) events[std::to_string(frame)] = type;
    Json counts = Json::object();
    // A given count wins over the derived one. Only symbols that appear on a frame are written, so
    // an objCount entry for a symbol never shown is dropped.
    for (const auto& [symbol, c] : counted) {
      auto given = clip.objCount.find(symbol);
      counts[symbol] =
          Json::array({c.first, given == clip.objCount.end() ? c.second : given->second});
    }
    doc[kindOf(owner)][owner] = Json{{"frames", std::move(frames)},
                                     {"labels", std::move(labels)},
                                     {"frameEvents", std::move(events)},
                                     {"objCount", std::move(counts)},
                                     {"loop", clip.loop}};
  }
  return doc;
}

std::vector<PackageBuilder::File> PackageBuilder::files() const {
  return symbolPackageFiles(name_, document(), pictures_);
}

}  // namespace assetgen
