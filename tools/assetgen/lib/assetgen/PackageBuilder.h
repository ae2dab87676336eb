#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "assetgen/Atlas.h"
#include "assetgen/Image.h"
#include "assetgen/SymbolPackage.h"

namespace assetgen {

// One placed object: a child of a sprite, button or component, or an object on a frame of a
// clip. `kind` is the table the symbol lives in ("img", "spr", "mc", "bdc", "btn", "s9",
// "shapeImg", "text", "comp", "particle").
struct Placement {
  std::string symbol;
  std::string kind;
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  double skewX = 0, skewY = 0;  // degrees
  double alpha = 1;
  std::string name;  // the instance name the game looks children up by
  // Slice and shape images, text fields: the box.
  double width = 0, height = 0;
  // Text fields.
  std::string font, align = "left", text;
  unsigned color = 0xffffff;
  double size = 20;
  bool italic = false, bold = false;
  // A filter description ({"host.filters::GlowFilter": {...}}) or null; not on clip frames.
  nlohmann::ordered_json filter;
  std::string blend = "normal";
  // Clip frames only: which instance of the symbol's pool shows it.
  int instance = 0;
};

// The data of a clip ("mc" or "bdc"): one list of placements per frame.
struct ClipData {
  std::vector<std::vector<Placement>> frames;
  struct Label {
    std::string name;
    int first, last;
  };
  std::vector<Label> labels{};
  std::map<int, std::string> frameEvents{};  // frame (from 0) -> event type
  // Largest number of instances of each symbol shown at once. Left empty it is counted from
  // the frames; given, every instance index must stay below it.
  std::map<std::string, int> objCount{};
  bool loop = true;
};

// A symbol package: the package's data file (zlib-compressed JSON of the ten kind tables)
// and the atlases holding its images. Symbols are added by kind; `files` checks the whole
// package and returns what goes into its folder, throwing a message that names the package,
// the symbol and the cause for anything the game would read wrongly.
class PackageBuilder {
 public:
  explicit PackageBuilder(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // An image symbol, its region of the atlas having the same name; the pivot in points.
  void image(const std::string& name, Image picture, double pivotX = 0, double pivotY = 0);
  // A nine-slice image: the centre cell (x and y are the left and top border widths).
  void slice9(const std::string& name, Image picture, double x, double y, double w, double h);
  void sprite(const std::string& name, std::vector<Placement> children);
  void button(const std::string& name, std::vector<Placement> skin);
  void clip(const std::string& name, ClipData data, const std::string& kind = "mc");
  void text(const std::string& name);

  bool has(const std::string& symbol) const;
  // The kind table holding the symbol; empty when absent.
  std::string kindOf(const std::string& symbol) const;
  const Image* picture(const std::string& symbol) const;
  const std::vector<NamedImage>& pictures() const { return pictures_; }

  // The inflated JSON document of the data file (all ten tables), after the checks.
  nlohmann::ordered_json document() const;
  using File = PackageFile;
  // "<name>.dat" and the atlas pages "<name>_atlas<N>.png/.xml", as symbolPackageFiles
  // writes them.
  std::vector<File> files() const;

 private:
  [[noreturn]] void fail(const std::string& symbol, const std::string& cause) const;
  void add(const std::string& kind, const std::string& name, nlohmann::ordered_json record);
  void check() const;
  void checkPlacement(const std::string& owner, const Placement& p, bool onFrame) const;
  nlohmann::ordered_json placementJson(const Placement& p, bool onFrame) const;

  std::string name_;
  std::map<std::string, nlohmann::ordered_json> tables_;
  std::map<std::string, std::string> kinds_;             // symbol -> kind
  std::map<std::string, std::vector<Placement>> lists_;  // spr / btn children
  std::map<std::string, ClipData> clips_;
  std::vector<NamedImage> pictures_;
};

}  // namespace assetgen
