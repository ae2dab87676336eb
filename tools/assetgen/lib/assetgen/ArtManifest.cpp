/*
 * Reads a line-based manifest of expected art names and rules, and checks built packages against
 * it. parse turns the text into packages with symbols and children, and libraries with movies.
 * checkArt then opens each package: its data file is inflated and read as JSON, and the atlases
 * supply picture sizes. Each symbol is built out into a flat list of nodes with boxes and frames,
 * on which the rules are measured. That list is in drawing order, parents before children, and
 * both the path search and the cover test depend on it. A broken rule is added to the list of
 * faults and checking goes on.
 */
#include "assetgen/ArtManifest.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

namespace assetgen {

using ManifestJson = nlohmann::json;

namespace {

// An empty string gives no parts and a separator at the end adds none, but one in the middle can
// give an empty part: "a//b" becomes "a", "" and "b".
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  return out;
}

// Takes the remaining words of a line. "within=0,0,10,20" is split at its first '=', and a bare
// word such as "finite" gets an empty value. "height<=40" is tested first because its '=' belongs
// to the key; the general split would file it under "height<". If a key is repeated, the last
// value stays.
std::map<std::string, std::string> readRules(std::istringstream& in) {
  std::map<std::string, std::string> rules;
  for (std::string word; in >> word;) {
    auto eq = word.find('=');
    if (word.rfind("height<=", 0) == 0)
      rules["height<="] = word.substr(8);
    else if (eq == std::string::npos)
      rules[word] = "";
    else
      rules[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return rules;
}

}  // namespace

// Order carries the structure: a symbol belongs to the latest package, a child to the latest
// symbol and a movie to the latest library. The first bad line throws, so no partial manifest is
// returned.
ArtManifest ArtManifest::parse(const std::string& text) {
  ArtManifest m;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // A '#' ends the line wherever it stands. Blank and comment lines are still counted, so the
    // numbers kept in symbols and errors match the text.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    // Always throws. The checks below rely on that: if it returned, back() would be called on an
    // empty vector.
    auto bad = [&](const std::string& why) {
      throw std::runtime_error("names line " + std::to_string(number) + ": " + why);
    };
    if (word == "package") {
      Package p;
      if (!(in >> p.name)) bad("a package needs a name");
      m.packages.push_back(std::move(p));
    } else if (word == "symbol") {
      if (m.packages.empty()) bad("a symbol outside a package");
      Symbol s;
      s.line = number;
      if (!(in >> s.name >> s.kind)) bad("a symbol needs a name and a kind");
      s.rules = readRules(in);
      m.packages.back().symbols.push_back(std::move(s));
    } else if (word == "child" || word == "absent") {
      if (m.packages.empty() || m.packages.back().symbols.empty()) bad("a child outside a symbol");
      Child c;
      c.line = number;
      // An absent child has no kind, so any words after its path are read as rules.
      c.absent = word == "absent";
      if (!(in >> c.path)) bad("a child needs a path");
      if (!c.absent && !(in >> c.kind)) bad("a child needs a kind");
      c.rules = readRules(in);
      m.packages.back().symbols.back().children.push_back(std::move(c));
    } else if (word == "library") {
      Library l;
      if (!(in >> l.file)) bad("a library needs a file");
      m.libraries.push_back(std::move(l));
    } else if (word == "movie") {
      if (m.libraries.empty()) bad("a movie outside a library");
      std::string id;
      if (!(in >> id)) bad("a movie needs an id");
      m.libraries.back().movies.push_back(id);
    } else {
      bad("unknown line '" + word + "'");
    }
  }
  return m;
}

ArtManifest ArtManifest::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

// A child's path is split, so "a/b" adds "a" and "b" separately. Steps of absent children are
// included too; package names and library files are not.
std::set<std::string> ArtManifest::names() const {
  std::set<std::string> out;
  for (const auto& p : packages)
    for (const auto& s : p.symbols) {
      out.insert(s.name);
      for (const auto& c : s.children)
        for (const auto& step : split(c.path, '/')) out.insert(step);
    }
  for (const auto& l : libraries) out.insert(l.movies.begin(), l.movies.end());
  return out;
}

// Inflates in pieces of 64 KiB until zlib reports the end of the stream or an error. Input that
// stops too early makes inflate return an error code, which ends the loop and is thrown below.
std::string inflatePackageData(const std::vector<uint8_t>& bytes) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw std::runtime_error("zlib could not start");
  zs.next_in = const_cast<Bytef*>(bytes.data());
  zs.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buffer[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - zs.avail_out);
    // Caps the output at 64 MiB, so a small input cannot expand without limit. This also replaces
    // an end-of-stream result, so an oversized stream is refused even when it is complete.
    if (out.size() > (64u << 20)) rc = Z_MEM_ERROR;
  }
  // Comes before the throw, so zlib's state is released on failure as well.
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("not a zlib stream");
  return out;
}

namespace {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A box without extent in either direction is empty, as is a default one; nodes that draw
  // nothing themselves keep such a box.
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  // The shared area must be more than 0.01 wide and high, so neighbours that merely touch, such as
  // 0 to 10 and 10 to 20, do not overlap despite rounding.
  bool overlaps(const Box& o) const {
    return std::min(x1, o.x1) - std::max(x0, o.x0) > 0.01 &&
           std::min(y1, o.y1) - std::max(y0, o.y0) > 0.01;
  }
};

// One placed object of a symbol built out in full, every frame of every clip included.
struct Node {
  std::string name, kind, symbol;
  // The root has parent -1 and depth 0, and its direct children have depth 1. Links are indices
  // and not pointers, as the vector moves its nodes when it grows.
  int parent = -1, depth = 0;
  Box box;  // its own art (images, slices, text), in the root symbol's points
  // Outermost clip first, so the last pair is the innermost clip around the node.
  std::vector<std::pair<int, int>> frames;  // (clip node, frame) it shows on
  std::vector<int> children;
};

// One package's symbol tables with the picture sizes from its atlases. It is not changed after
// construction; build makes a new node list on each call.
class Package {
 public:
  // Throws if the data file is missing, is not a zlib stream or does not hold JSON. An XML file
  // that cannot be loaded is passed over, and its pictures then count as unknown.
  Package(const std::filesystem::path& folder, const std::string& name) {
    std::ifstream in(folder / (name + ".dat"), std::ios::binary);
    if (!in) throw std::runtime_error("no data file " + name + ".dat");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    doc_ = ManifestJson::parse(inflatePackageData(bytes));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".xml") continue;
      pugi::xml_document xml;
      if (!xml.load_file(entry.path().c_str())) continue;
      for (pugi::xml_node t : xml.document_element().children("SubTexture")) {
        // An atlas may store a picture with its clear border trimmed; frameWidth then holds the
        // full width. A picture stored 40 wide with a frameWidth of 64 counts as 64.
        double w = t.attribute("frameWidth") ? t.attribute("frameWidth").as_double()
                                             : t.attribute("width").as_double();
        double h = t.attribute("frameHeight") ? t.attribute("frameHeight").as_double()
                                              : t.attribute("height").as_double();
        sizes_[t.attribute("name").value()] = {w, h};
      }
    }
  }

  // The table of the symbol ("mc" also finds "bdc"); empty when absent.
  std::string kindOf(const std::string& symbol) const {
    // Tables are visited in key order, so a symbol found in two of them gets the kind that sorts
    // first.
    for (const auto& [kind, table] : doc_.items())
      if (table.is_object() && table.contains(symbol)) return kind;
    return {};
  }
  // Throws if the table or the symbol is absent, so a symbol that may be missing needs kindOf
  // first.
  const ManifestJson& record(const std::string& kind, const std::string& symbol) const {
    return doc_.at(kind).at(symbol);
  }
  bool hasPicture(const std::string& symbol) const { return sizes_.count(symbol) != 0; }

  // Builds the symbol out into `nodes` (index 0 the root), children in drawing order.
  std::vector<Node> build(const std::string& symbol) const {
    std::vector<Node> nodes;
    Node root;
    root.name = symbol;
    root.kind = kindOf(symbol);
    root.symbol = symbol;
    nodes.push_back(root);
    expand(nodes, 0, 0, 0, 1, 1);
    return nodes;
  }

 private:
  // Adds one record as a node, then expands it. `tx`, `ty`, `sx` and `sy` carry the parent's
  // position and scale, so boxes come out in the root's points. In the record, 0 is the symbol, 1
  // the kind, 2 and 3 the position, 4 and 5 the scale and 9 the name.
  void place(std::vector<Node>& nodes, int parent, const ManifestJson& r, double tx, double ty,
             double sx, double sy, const std::vector<std::pair<int, int>>& frames) const {
    Node n;
    n.symbol = r.at(0).get<std::string>();
    n.kind = r.at(1).get<std::string>();
    n.name = r.at(9).is_string() ? r.at(9).get<std::string>() : "";
    n.parent = parent;
    n.depth = nodes[parent].depth + 1;
    n.frames = frames;
    const double x = tx + r.at(2).get<double>() * sx, y = ty + r.at(3).get<double>() * sy;
    const double csx = sx * r.at(4).get<double>(), csy = sy * r.at(5).get<double>();
    // A record lying directly in a clip's frame has its size one place later. Objects deeper down
    // inherit the frames but have another parent, so they use the ordinary place.
    const bool onFrame = !frames.empty() && frames.back().first == parent;
    const size_t sizeAt = onFrame ? 11 : 10;
    if (n.kind == "img") {
      auto it = sizes_.find(n.symbol);
      if (it != sizes_.end() && kindOf(n.symbol) == "img") {
        const ManifestJson& pivot = record("img", n.symbol);
        // The pivot is the point of the picture that lands on x, y. With x 100, scale 2, pivot 10
        // and width 40, the box runs from 80 to 160.
        const double px = pivot.at(0).get<double>(), py = pivot.at(1).get<double>();
        n.box = {x - px * csx, y - py * csy, x + (it->second.first - px) * csx,
                 y + (it->second.second - py) * csy};
      }
    } else if (n.kind == "s9" || n.kind == "shapeImg") {
      // The size here is multiplied by the parent's scale alone, while text below also takes its
      // own: width 50 with own scale 2 under an unscaled parent is 50 here and 100 for text.
      n.box = {x, y, x + r.at(sizeAt).get<double>() * sx, y + r.at(sizeAt + 1).get<double>() * sy};
    } else if (n.kind == "text") {
      n.box = {x, y, x + r.at(sizeAt).get<double>() * csx,
               y + r.at(sizeAt + 1).get<double>() * csy};
    }
    // The index is taken before the push, so it is the new node's own. Expanding right away puts
    // its contents before its next sibling, which keeps the list in drawing order.
    const int id = static_cast<int>(nodes.size());
    nodes.push_back(n);
    nodes[parent].children.push_back(id);
    // The depth limit ends the recursion if a symbol contains itself, directly or through others.
    if (n.depth < 24) expand(nodes, id, x, y, csx, csy);
  }

  void expand(std::vector<Node>& nodes, int id, double tx, double ty, double sx, double sy) const {
    // These are copies, as is `frames` below, because place adds to `nodes` and a reference into
    // the vector could be left dangling.
    const std::string kind = nodes[id].kind, symbol = nodes[id].symbol;
    if (kindOf(symbol) != kind) return;
    const ManifestJson& r = record(kind, symbol);
    const auto frames = nodes[id].frames;
    if ((kind == "spr" || kind == "btn" || kind == "comp") && r.is_array()) {
      for (const ManifestJson& child : r) place(nodes, id, child, tx, ty, sx, sy, frames);
    } else if ((kind == "mc" || kind == "bdc") && r.contains("frames")) {
      int f = 0;
      for (const ManifestJson& frame : r.at("frames")) {
        // Each frame starts from the outer clips' frames and adds its own pair. An object present
        // on three frames becomes three nodes, one for each.
        auto inFrame = frames;
        inFrame.push_back({id, f++});
        for (const ManifestJson& rec : frame) place(nodes, id, rec, tx, ty, sx, sy, inFrame);
      }
    }
  }

  ManifestJson doc_;
  std::map<std::string, std::pair<double, double>> sizes_;
};

// Climbs the parent links, so a node is not its own descendant.
bool isDescendant(const std::vector<Node>& nodes, int node, int ancestor) {
  for (int p = nodes[node].parent; p >= 0; p = nodes[p].parent)
    if (p == ancestor) return true;
  return false;
}

// Two objects can be on screen together unless they sit in different frames of one clip.
bool together(const Node& a, const Node& b) {
  // Nodes with (5, 0) and (5, 1) are on different frames of clip 5 and never meet. Nodes that
  // share no clip are taken to be able to meet, whatever their frames.
  for (const auto& [clip, frame] : a.frames)
    for (const auto& [otherClip, otherFrame] : b.frames)
      if (clip == otherClip && frame != otherFrame) return false;
  return true;
}

// Each step takes the first node of that name at any depth below the previous match, so a path may
// skip levels. The choice is not revisited: if the first "a" holds no "b", "a/b" gives -1 even
// when a later "a" does. An empty path gives the root.
int find(const std::vector<Node>& nodes, const std::string& path) {
  int at = 0;
  for (const std::string& step : split(path, '/')) {
    int found = -1;
    for (size_t i = 1; i < nodes.size() && found < 0; ++i)
      if (nodes[i].name == step && isDescendant(nodes, static_cast<int>(i), at))
        found = static_cast<int>(i);
    if (found < 0) return -1;
    at = found;
  }
  return at;
}

Box artOf(const std::vector<Node>& nodes, int root) {
  // Starts inside out, so the first real box replaces it. A symbol without art keeps these values,
  // and they pass the limits on position and height.
  Box all{1e9, 1e9, -1e9, -1e9};
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].box.empty()) continue;
    if (static_cast<int>(i) != root && !isDescendant(nodes, static_cast<int>(i), root)) continue;
    all = {std::min(all.x0, nodes[i].box.x0), std::min(all.y0, nodes[i].box.y0),
           std::max(all.x1, nodes[i].box.x1), std::max(all.y1, nodes[i].box.y1)};
  }
  return all;
}

// Prints 12.5 as "12.5", where std::to_string would give "12.500000".
std::string fmt(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

std::vector<ArtFault> checkArt(const ArtManifest& manifest, const std::filesystem::path& assets) {
  std::vector<ArtFault> faults;
  for (const auto& pm : manifest.packages) {
    const auto folder = assets / "art_ios" / "1x" / pm.name;
    std::unique_ptr<Package> pkg;
    // A package that cannot be opened costs one fault, and the others are still checked.
    try {
      pkg = std::make_unique<Package>(folder, pm.name);
    } catch (const std::exception& e) {
      faults.push_back({pm.name, e.what()});
      continue;
    }
    for (const auto& sm : pm.symbols) {
      const std::string where = pm.name + " " + sm.name;
      auto fault = [&](const std::string& sub, const std::string& cause) {
        faults.push_back({sub.empty() ? where : where + " " + sub, cause});
      };
      std::string kind = pkg->kindOf(sm.name);
      if (kind.empty()) {
        fault("", "missing");
        continue;
      }
      // A manifest "mc" also accepts a "bdc", but not the other way round.
      if (kind != sm.kind && !(sm.kind == "mc" && kind == "bdc")) {
        fault("", "is of kind " + kind + ", not " + sm.kind);
        continue;
      }
      if ((kind == "img" || kind == "s9") && !pkg->hasPicture(sm.name))
        fault("", "has no picture in the atlases");
      const std::vector<Node> nodes = pkg->build(sm.name);
      // Rules a clip answers (the symbol's own or a child's symbol).
      auto clipRules = [&](const std::string& sub, const std::string& symbol,
                           const std::map<std::string, std::string>& rules) {
        const std::string k = pkg->kindOf(symbol);
        // Symbols that are not clips are passed over without a fault.
        if (k != "mc" && k != "bdc") return;
        const ManifestJson& r = pkg->record(k, symbol);
        const int frames = static_cast<int>(r.at("frames").size());
        if (rules.count("frames") && std::to_string(frames) != rules.at("frames"))
          fault(sub, "has " + std::to_string(frames) + " frames, not " + rules.at("frames"));
        // A clip that does not state `loop` counts as looping.
        if (rules.count("finite") && r.value("loop", true)) fault(sub, "loops, but plays once");
        if (rules.count("event")) {
          bool found = false;
          const ManifestJson events = r.value("frameEvents", ManifestJson::object());
          // One matching value is enough, whichever key it is stored under.
          for (const auto& e : events.items()) found = found || e.value() == rules.at("event");
          if (!found) fault(sub, "has no frame event " + rules.at("event"));
        }
        if (rules.count("labels")) {
          std::vector<std::string> have;
          const ManifestJson labels = r.value("labels", ManifestJson::array());
          for (const ManifestJson& l : labels) have.push_back(l.at(0).get<std::string>());
          // The clip may have further labels; the wanted ones must be among them, in any order.
          for (const auto& want : split(rules.at("labels"), ','))
            if (std::find(have.begin(), have.end(), want) == have.end())
              fault(sub, "has no label " + want);
        }
      };
      // Nothing drawn after the image may lie over any part of it, but the object named
      // `over` (a badge the game keeps untouchable) and what it holds.
      auto within = [&](size_t j, const std::string& name) {
        // Starts at the node itself, so both the named object and its contents qualify.
        for (int k = static_cast<int>(j); k >= 0; k = nodes[k].parent)
          if (nodes[k].name == name) return true;
        return false;
      };
      auto checkAction = [&](const std::string& sub, int id, const std::string& over) {
        if (nodes[id].kind != "img") {
          fault(sub, "is touched, so it must be an image");
          return;
        }
        // Nodes after `id` are drawn later and so lie above it; earlier ones are beneath and
        // cannot cover it. Objects on other frames of the same clip are left out, as they are not
        // shown with it.
        for (size_t j = id + 1; j < nodes.size(); ++j)
          if (!nodes[j].box.empty() && together(nodes[id], nodes[j]) &&
              nodes[j].box.overlaps(nodes[id].box) && (over.empty() || !within(j, over)))
            fault(sub, "is covered by '" + nodes[j].name + "' (" + nodes[j].symbol + ")");
      };
      clipRules("", sm.name, sm.rules);
      // Spans the art of all frames together, so the limits below hold for the largest reach of an
      // animation.
      const Box art = artOf(nodes, 0);
      if (sm.rules.count("above") && art.y1 > 0.01)
        fault("", "reaches " + fmt(art.y1) + " below its origin; its art must stand above it");
      if (sm.rules.count("within")) {
        // Four numbers: left, top, right and bottom. A missing or unreadable one throws out of
        // checkArt and is not reported as a fault.
        auto v = split(sm.rules.at("within"), ',');
        Box limit{std::stod(v.at(0)), std::stod(v.at(1)), std::stod(v.at(2)), std::stod(v.at(3))};
        if (art.x0 < limit.x0 - 0.01 || art.y0 < limit.y0 - 0.01 || art.x1 > limit.x1 + 0.01 ||
            art.y1 > limit.y1 + 0.01)
          fault("", "spans " + fmt(art.x0) + "," + fmt(art.y0) + " to " + fmt(art.x1) + "," +
                        fmt(art.y1) + ", outside " + sm.rules.at("within"));
      }
      if (sm.rules.count("height<=") && art.y1 - art.y0 > std::stod(sm.rules.at("height<=")) + 0.01)
        fault("", "is " + fmt(art.y1 - art.y0) + " high, more than " + sm.rules.at("height<="));
      // Names c1 to c7 pass; "c8", "c10" and "cloud" are faults.
      if (sm.rules.count("only-c-images"))
        for (const Node& n : nodes)
          if (n.kind == "img" && !n.name.empty() && n.name[0] == 'c' &&
              !(n.name.size() == 2 && n.name[1] >= '1' && n.name[1] <= '7'))
            fault(n.name, "an image name beginning with \"c\" opens a chapter");
      for (const auto& cm : sm.children) {
        const int id = find(nodes, cm.path);
        // Finding nothing is the good result here, and the remaining checks do not apply.
        if (cm.absent) {
          if (id >= 0) fault(cm.path, "must not be there");
          continue;
        }
        if (id < 0) {
          fault(cm.path, "missing");
          continue;
        }
        const Node& n = nodes[id];
        if (n.kind != cm.kind && !(cm.kind == "mc" && n.kind == "bdc")) {
          fault(cm.path, "is of kind " + n.kind + ", not " + cm.kind);
          continue;
        }
        clipRules(cm.path, n.symbol, cm.rules);
        // Compared as text with the levels below the root: a direct child is "1", its own child
        // "2".
        if (cm.rules.count("depth") && std::to_string(n.depth) != cm.rules.at("depth"))
          fault(cm.path,
                "lies " + std::to_string(n.depth) + " levels down, not " + cm.rules.at("depth"));
        // Written as levels and name: "2:panel" means the parent's parent must be called "panel".
        // Climbing past the root leaves -1, which is a fault too.
        if (cm.rules.count("ancestor")) {
          auto v = split(cm.rules.at("ancestor"), ':');
          int up = id;
          for (int k = 0; k < std::stoi(v.at(0)) && up >= 0; ++k) up = nodes[up].parent;
          if (up < 0 || nodes[up].name != v.at(1))
            fault(cm.path, "parent " + v.at(0) + " levels up is not " + v.at(1));
        }
        // The rule's value names the object that may lie over the image; a bare "action" permits
        // none.
        if (cm.rules.count("action")) checkAction(cm.path, id, cm.rules.at("action"));
        if (cm.rules.count("clip-frames")) {
          const ManifestJson& r = pkg->record(pkg->kindOf(n.symbol), n.symbol);
          const size_t frames = r.at("frames").size();
          for (size_t f = 0; f < frames; ++f) {
            // Looks at direct children, whose last frame pair belongs to this clip. If a frame
            // holds several images, the last one wins, which is the topmost, and nothing may cover
            // it.
            int image = -1;
            for (int c : n.children)
              if (nodes[c].kind == "img" && nodes[c].frames.back().second == static_cast<int>(f))
                image = c;
            if (image < 0)
              fault(cm.path, "frame " + std::to_string(f) + " holds no image to touch");
            else
              checkAction(cm.path + "/" + nodes[image].name, image, "");
          }
        }
      }
    }
  }
  return faults;
}

}  // namespace assetgen
